// A host file written as a whole new version: the bytes go into a temporary
// file beside the target (its name starts with a dot, so the load list never
// shows it), which Commit syncs and renames over the target in one step, then
// syncs the folder. Until then the target is untouched; a version that is
// never committed leaves no trace. The target's folder is held open from the
// start to the rename, so the temporary file and the rename land in the
// folder that was checked, whatever its path leads to meanwhile. Used by the
// DOS file writer (the maps, kept inside their folder) and by the hosts'
// dumps and pictures and zebmap's outputs (host files the user named, where a
// device or a pipe such as /dev/stdout is written straight into); a command
// that writes many files (zebmap) holds a FolderSyncs, so that each folder is
// synced once.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

#include "platform/host_system.h"

namespace platform {

// The folder that a replacing file and the folder it lies in must stay
// within (host path, links followed): the drive folder for a map.
struct WithinFolder {
  std::string folder;
};

class ReplacingFile {
 public:
  // A host file the user named. Opens the temporary file; `mode` is the new
  // file's permission bits (before the umask), an existing target's own
  // bits win over it. A device or a pipe there is written into instead,
  // never replaced by a file of ours; a pipe that no one reads fails at once
  // rather than waiting.
  explicit ReplacingFile(std::string target, unsigned mode = 0666);
  // A file whose folder must be `within` or lie under it once opened: only a
  // file is replaced there, the way DOS writes a file. A folder, a read-only
  // file, a device or a pipe of that name, or a folder that turns out to lie
  // elsewhere, fails the write without touching anything.
  ReplacingFile(std::string target, const WithinFolder& within);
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
  // The reason of the first step that failed, in the system's words where
  // the system said no.
  std::string FailureReason() const;

 private:
  bool OpenFolder();
  void CreateTemporary(unsigned mode, const host_system::Entry& existing);
  bool Fail();
  void Discard();

  std::string target_;
  std::string name_;  // the target's name in folder_
  host_system::Folder folder_;
  std::string temporary_;  // its name in folder_, empty while there is none
  host_system::File file_;
  host_system::ErrorCode error_ = 0;  // of the first failure, 0 while none
  bool folder_unsynced_ = false;      // the rename is done, its folder's sync failed
  std::string refusal_;               // why the target may not be written, if so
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
