// A host file written as a whole new version: the bytes go into a temporary
// file beside the target (its name starts with a dot, so the load list never
// shows it), which Commit syncs and renames over the target in one step, then
// syncs the folder. Until then the target is untouched; a version that is
// never committed leaves no trace. A target that is a device or a pipe
// (/dev/stdout) is written straight into instead. Used by the DOS file writer
// (the maps) and by the hosts' dumps and pictures; a command that writes many
// files (zebmap) holds a FolderSyncs, so that each folder is synced once.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

#include "platform/host_system.h"

namespace platform {

class ReplacingFile {
 public:
  // Opens the temporary file. `mode` is the new file's permission bits
  // (before the umask); an existing target's own bits win over it.
  explicit ReplacingFile(std::string target, unsigned mode = 0666);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Appends the bytes; false once any step has failed.
  bool Write(std::string_view bytes);
  // Syncs, closes and renames the file over the target. False when this or an
  // earlier step failed; then the temporary file is gone and the target is as
  // it was.
  bool Commit();

  const std::string& Target() const { return target_; }
  // The system's reason of the first step that failed.
  std::string FailureReason() const;

 private:
  bool Fail();
  void Discard();

  std::string target_;
  std::string temporary_;
  host_system::File file_;
  host_system::ErrorCode error_ = 0;  // of the first failure, 0 while none
  bool folder_unsynced_ = false;      // the rename is done, its folder's sync failed
};

// While one lives, a commit leaves the sync of its folder to Finish, which
// syncs each folder once: files written one after another into one folder
// cost one sync of each file and one of the folder. The files are durable
// when Finish has returned true. At most one lives at a time.
class FolderSyncs {
 public:
  FolderSyncs();
  // Syncs what Finish has not, its failures unreported: for leaving early.
  ~FolderSyncs();
  FolderSyncs(const FolderSyncs&) = delete;
  FolderSyncs& operator=(const FolderSyncs&) = delete;

  // Syncs every folder a file was committed into since it began or since the
  // last Finish. False when one could not be synced, with `failure` naming
  // the folder and the system's reason.
  bool Finish(std::string& failure);

 private:
  friend class ReplacingFile;
  std::set<std::string> folders_;
};

}  // namespace platform
