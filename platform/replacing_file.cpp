/*
 * Carries a new version of a file from its first byte to the rename. A constructor opens file_,
 * either on a temporary beside the target or directly on a device; Write appends to it, and Commit
 * syncs, closes and renames. Failure is held as state: once file_ is closed, later calls of Write
 * and Commit return false, and error_ or refusal_ keeps the reason for FailureReason. Commit also
 * looks at pending_syncs, through which a living FolderSyncs takes over the folder syncs.
 */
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
  if (existing.kind == hs::EntryKind::Device) {
    file_ = hs::OpenForOverwriting(target_);
    if (!file_.IsOpen()) error_ = hs::LastError();
    return;
  }
  if (OpenFolder()) CreateTemporary(mode, existing);
}

ReplacingFile::ReplacingFile(std::string target, const WithinFolder& within)
    : target_(std::move(target)) {
  if (!OpenFolder()) return;
  const hs::Folder outer = hs::OpenFolder(within.folder);
  // The test compares the two opened folders, not the text of their paths, so a link in the
  // target's path does not hide where its folder lies.
  if (!hs::FolderWithin(folder_, outer)) {
    refusal_ = "it leads outside the drive folder";
    return;
  }
  // What the name is now decides only whether to go on: the write itself
  // is the rename in the folder held, which never follows a link there.
  const hs::Entry existing = hs::EntryIn(folder_, name_);
  if (existing.kind == hs::EntryKind::Folder)
    refusal_ = std::strerror(EISDIR);
  else if (existing.kind == hs::EntryKind::Device)
    refusal_ = "it is a device or a pipe, not a file";
  else if (existing.kind == hs::EntryKind::File && existing.read_only)
    refusal_ = "the file is read-only";
  else
    CreateTemporary(0666, existing);
}

ReplacingFile::~ReplacingFile() {
  Discard();
}

bool ReplacingFile::OpenFolder() {
  const fs::path target_path = hs::PathOf(target_);
  name_ = hs::Utf8Of(target_path.filename());
  folder_ = hs::OpenFolder(hs::Utf8Of(target_path.parent_path()));
  if (!folder_.IsOpen()) error_ = hs::LastError();
  return folder_.IsOpen();
}

void ReplacingFile::CreateTemporary(unsigned mode, const hs::Entry& existing) {
  // The temporary is ".NAME.PID.N.tmp" beside the target; the web page's
  // folder drive (hosts/web/zeb-folder.js) knows a save by that name.
  const std::string stem = "." + name_ + "." + std::to_string(hs::ProcessId()) + ".";
  // Only a taken name leads to another try: with .A.MAP.42.0.tmp in use, the next is
  // .A.MAP.42.1.tmp. Any other failure ends the loop, which might otherwise never finish.
  for (int attempt = 0; !file_.IsOpen(); ++attempt) {
    temporary_ = stem + std::to_string(attempt) + ".tmp";
    file_ = hs::CreateNewIn(folder_, temporary_, mode);
    if (!file_.IsOpen() && !hs::NameTaken()) break;
  }
  if (!file_.IsOpen()) {
    error_ = hs::LastError();
    temporary_.clear();
    return;
  }
  if (existing.kind == hs::EntryKind::File) file_.SetPermissions(existing.permissions);
}

bool ReplacingFile::Write(std::string_view bytes) {
  if (file_.IsOpen() && !file_.Write(bytes)) return Fail();
  return file_.IsOpen();
}

bool ReplacingFile::Commit() {
  if (!file_.IsOpen()) return Fail();
  // An open file without a temporary name is a device written into directly, so there is nothing
  // to rename.
  if (temporary_.empty()) return file_.Close() || Fail();
  if (!file_.Sync()) return Fail();
  if (!file_.Close() || !hs::PutInPlaceIn(folder_, temporary_, name_)) return Fail();
  // The temporary name is gone after the rename; left set, it would make Fail or the destructor
  // try to remove it.
  temporary_.clear();
  const std::string folder = hs::Utf8Of(hs::PathOf(target_).parent_path());
  if (pending_syncs) {
    pending_syncs->folders_.insert(folder);
    return true;
  }
  if (hs::SyncFolderIn(folder_)) return true;
  // The new version is in place, but might not outlast a crash.
  folder_unsynced_ = true;
  return Fail();
}

std::string ReplacingFile::FailureReason() const {
  if (!refusal_.empty()) return refusal_;
  const std::string reason = error_ ? hs::ErrorText(error_) : std::strerror(EIO);
  return folder_unsynced_ ? "its folder could not be synced: " + reason : reason;
}

bool ReplacingFile::Fail() {
  // Keeps the first error, and reads it before Discard, whose calls could change the system's last
  // error.
  if (!error_) error_ = hs::LastError();
  Discard();
  return false;
}

void ReplacingFile::Discard() {
  file_.Close();
  if (!temporary_.empty()) hs::RemoveFileIn(folder_, temporary_);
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
    // The sync comes first in the test, so the remaining folders are still synced after a failure;
    // only the first failure is reported.
    if (hs::SyncFolder(folder) || !synced) continue;
    synced = false;
    failure = "cannot sync the folder " + (folder.empty() ? std::string(".") : folder) + ": " +
              hs::ErrorText(hs::LastError());
  }
  folders_.clear();
  return synced;
}

}  // namespace platform
