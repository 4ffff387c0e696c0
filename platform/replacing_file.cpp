#include "platform/replacing_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace platform {

namespace {
namespace fs = std::filesystem;
namespace hs = host_system;

FolderSyncs* pending_syncs = nullptr;  // the FolderSyncs that lives, if any

}  // namespace

ReplacingFile::ReplacingFile(std::string target, unsigned mode) : target_(std::move(target)) {
  const hs::Entry existing = hs::EntryAt(target_);
  // A device or a pipe (/dev/stdout, /dev/null) is written into, never
  // replaced by a file of ours.
  if (existing.kind == hs::EntryKind::Device) {
    file_ = hs::OpenForOverwriting(target_);
    if (!file_.IsOpen()) error_ = hs::LastError();
    return;
  }
  // The temporary is ".NAME.PID.N.tmp" beside the target; the web page's
  // folder drive (hosts/web/zeb-folder.js) knows a save by that name.
  const fs::path target_path = hs::PathOf(target_);
  std::string stem(1, '.');
  stem += hs::Utf8Of(target_path.filename());
  stem += '.';
  stem += std::to_string(hs::ProcessId());
  const std::string folder = hs::Utf8Of(target_path.parent_path());
  for (int attempt = 0; !file_.IsOpen(); ++attempt) {
    temporary_ =
        hs::Utf8Of(hs::PathOf(folder) / hs::PathOf(stem + "." + std::to_string(attempt) + ".tmp"));
    file_ = hs::CreateNew(temporary_, mode);
    if (!file_.IsOpen() && !hs::NameTaken()) break;
  }
  if (!file_.IsOpen()) {
    error_ = hs::LastError();
    temporary_.clear();
    return;
  }
  if (existing.kind == hs::EntryKind::File) file_.SetPermissions(existing.permissions);
}

ReplacingFile::~ReplacingFile() {
  Discard();
}

bool ReplacingFile::Write(std::string_view bytes) {
  if (file_.IsOpen() && !file_.Write(bytes)) return Fail();
  return file_.IsOpen();
}

bool ReplacingFile::Commit() {
  if (!file_.IsOpen()) return Fail();
  if (temporary_.empty()) return file_.Close() || Fail();
  if (!file_.Sync()) return Fail();
  if (!file_.Close() || !hs::PutInPlace(temporary_, target_)) return Fail();
  temporary_.clear();
  const std::string folder = hs::Utf8Of(hs::PathOf(target_).parent_path());
  if (pending_syncs) {
    pending_syncs->folders_.insert(folder);
    return true;
  }
  if (hs::SyncFolder(folder)) return true;
  // The new version is in place, but might not outlast a crash.
  folder_unsynced_ = true;
  return Fail();
}

std::string ReplacingFile::FailureReason() const {
  const std::string reason = error_ ? hs::ErrorText(error_) : std::strerror(EIO);
  return folder_unsynced_ ? "its folder could not be synced: " + reason : reason;
}

bool ReplacingFile::Fail() {
  if (!error_) error_ = hs::LastError();
  Discard();
  return false;
}

void ReplacingFile::Discard() {
  file_.Close();
  if (!temporary_.empty()) hs::RemoveFile(temporary_);
  temporary_.clear();
}

FolderSyncs::FolderSyncs() {
  pending_syncs = this;
}

FolderSyncs::~FolderSyncs() {
  pending_syncs = nullptr;
  for (const std::string& folder : folders_) hs::SyncFolder(folder);
}

bool FolderSyncs::Finish(std::string& failure) {
  bool synced = true;
  for (const std::string& folder : folders_) {
    if (hs::SyncFolder(folder) || !synced) continue;
    synced = false;
    failure = "cannot sync the folder " + (folder.empty() ? std::string(".") : folder) + ": " +
              hs::ErrorText(hs::LastError());
  }
  folders_.clear();
  return synced;
}

}  // namespace platform
