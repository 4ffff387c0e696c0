#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/host_system.h"

namespace platform::host_system {
namespace {

namespace fs = std::filesystem;

constexpr mode_t WriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// A folder is held by a descriptor that only names it (O_PATH), which needs
// no permission to read the folder's list; where the system has none (the
// web page's file system), by one open for reading.
#if defined(O_PATH) && !defined(__EMSCRIPTEN__)
constexpr int FolderAccess = O_PATH;
#else
constexpr int FolderAccess = O_RDONLY;
#endif
constexpr int FolderFlags = FolderAccess | O_DIRECTORY | O_CLOEXEC;

// The file that stands for a drive folder in its lock where the folder's
// list may not be read (a dot name: the load list never shows it).
constexpr char LockFileName[] = ".zeb-editor.lock";
// As many links one after the other as the system follows in a path.
constexpr int MostLinksFollowed = 40;

int Descriptor(std::intptr_t handle) {
  return static_cast<int>(handle);
}

Entry EntryOf(const struct stat& status) {
  Entry entry;
  entry.kind = S_ISREG(status.st_mode)   ? EntryKind::File
               : S_ISDIR(status.st_mode) ? EntryKind::Folder
                                         : EntryKind::Device;
  entry.read_only = (status.st_mode & WriteBits) == 0;
  entry.permissions = status.st_mode & 07777;
  return entry;
}

bool SameEntry(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opened (relative to the folder's descriptor, or AT_FDCWD) without waiting
// for the other end of a pipe, then made blocking again for its reads or
// writes; closed when `refusal` names a reason (an errno) against what was
// opened. The descriptor, or -1 with errno telling why.
int OpenWithoutWaiting(int folder, const std::string& path, int flags, int (*refusal)(mode_t)) {
  const int fd = ::openat(folder, path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fd;
  struct stat opened {};
  int error = 0;
  if (::fstat(fd, &opened) != 0)
    error = errno;
  else if (const int refused = refusal(opened.st_mode))
    error = refused;
  else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    error = errno;
  if (error == 0) return fd;
  ::close(fd);
  errno = error;
  return -1;
}

}  // namespace

fs::path PathOf(std::string_view utf8) {
  return fs::path(utf8);
}

std::string Utf8Of(const fs::path& path) {
  return path.string();
}

ErrorCode LastError() {
  return static_cast<ErrorCode>(errno);
}

std::string ErrorText(ErrorCode code) {
  return std::strerror(static_cast<int>(code));
}

Entry EntryAt(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  return EntryOf(status);
}

void Folder::Release(std::intptr_t handle) {
  ::close(Descriptor(handle));
}

Folder OpenFolder(const std::string& path) {
  Folder folder;
  folder.handle_ = ::open(path.empty() ? "." : path.c_str(), FolderFlags);
  return folder;
}

bool FolderWithin(const Folder& folder, const Folder& outer) {
  struct stat outer_status {};
  if (!folder.IsOpen() || ::fstat(Descriptor(outer.handle_), &outer_status) != 0) return false;
  // Up through "..", each step relative to the folder held, until the outer
  // folder or the root (its own "..").
  int current = ::openat(Descriptor(folder.handle_), ".", FolderFlags);
  bool within = false;
  while (current >= 0) {
    struct stat status {};
    struct stat parent_status {};
    if (::fstat(current, &status) != 0) break;
    if (SameEntry(status, outer_status)) {
      within = true;
      break;
    }
    const int parent = ::openat(current, "..", FolderFlags);
    const bool top =
        parent < 0 || ::fstat(parent, &parent_status) != 0 || SameEntry(parent_status, status);
    ::close(current);
    current = parent;
    if (top) break;
  }
  if (current >= 0) ::close(current);
  return within;
}

Entry EntryIn(const Folder& folder, const std::string& name) {
  struct stat status {};
  if (::fstatat(Descriptor(folder.handle_), name.c_str(), &status, 0) != 0) return {};
  return EntryOf(status);
}

std::ptrdiff_t File::Read(void* bytes, std::size_t size) {
  ssize_t n;
  do n = ::read(Descriptor(handle_), bytes, size);
  while (n < 0 && errno == EINTR);
  return n;
}

bool File::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(Descriptor(handle_), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool File::Sync() {
  return ::fsync(Descriptor(handle_)) == 0;
}

bool File::Close() {
  if (!IsOpen()) return true;
  return ::close(Descriptor(std::exchange(handle_, Closed))) == 0;
}

void File::SetPermissions(unsigned permissions) {
  ::fchmod(Descriptor(handle_), static_cast<mode_t>(permissions));
}

// Why what was opened is no file to read: DOS opens files only, not a
// folder, a device or a pipe of that name.
int NoFileToRead(mode_t mode) {
  return S_ISREG(mode) ? 0 : S_ISDIR(mode) ? EISDIR : EINVAL;
}

File OpenForReading(const std::string& path) {
  return File(OpenWithoutWaiting(AT_FDCWD, path, O_RDONLY, NoFileToRead));
}

File OpenForReadingWithin(const std::string& path, const Folder& within) {
  // Each link at the end is read and where it leads checked again, so that
  // the file opened is the one in a folder found within.
  fs::path next(path);
  for (int hop = 0; hop < MostLinksFollowed; ++hop) {
    const Folder folder = OpenFolder(next.parent_path().string());
    if (!folder.IsOpen()) return File();
    if (!FolderWithin(folder, within)) {
      errno = EACCES;
      return File();
    }
    const int fd_folder = Descriptor(folder.handle_);
    const std::string name = next.filename().string();
    const int fd = OpenWithoutWaiting(fd_folder, name, O_RDONLY | O_NOFOLLOW, NoFileToRead);
    if (fd >= 0 || errno != ELOOP) return File(fd);
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(fd_folder, name.c_str(), target.data(), target.size());
    if (length < 0) return File();
    target.resize(static_cast<std::size_t>(length));
    next = fs::path(target).is_absolute() ? fs::path(target) : next.parent_path() / target;
  }
  errno = ELOOP;
  return File();
}

File CreateNewIn(const Folder& folder, const std::string& name, unsigned permissions) {
  return File(::openat(Descriptor(folder.handle_), name.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       static_cast<mode_t>(permissions)));
}

bool NameTaken() {
  return errno == EEXIST;
}

File OpenForOverwriting(const std::string& path) {
  // A file or folder there now is not written into: only what is replaced
  // in one step may hold the name of a file.
  return File(OpenWithoutWaiting(AT_FDCWD, path, O_WRONLY, [](mode_t mode) {
    return S_ISDIR(mode) ? EISDIR : S_ISREG(mode) ? EBUSY : 0;
  }));
}

bool PutInPlaceIn(const Folder& folder, const std::string& from, const std::string& to) {
  const int fd = Descriptor(folder.handle_);
  return ::renameat(fd, from.c_str(), fd, to.c_str()) == 0;
}

namespace {

// Syncs the folder opened for reading (a descriptor, or -1 with errno set).
bool SyncOpenedFolder(int readable) {
  if (readable < 0) return errno == EACCES;
  const bool synced = ::fsync(readable) == 0;
  const int sync_error = errno;
  ::close(readable);
  errno = sync_error;
  return synced;
}

}  // namespace

bool SyncFolderIn(const Folder& folder) {
  return SyncOpenedFolder(
      ::openat(Descriptor(folder.handle_), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool SyncFolder(const std::string& folder) {
  return SyncOpenedFolder(
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

void RemoveFileIn(const Folder& folder, const std::string& name) {
  ::unlinkat(Descriptor(folder.handle_), name.c_str(), 0);
}

void RemoveFile(const std::string& path) {
  ::unlink(path.c_str());
}

std::uint32_t ProcessId() {
  return static_cast<std::uint32_t>(::getpid());
}

std::FILE* OpenStdio(const std::string& path, const char* mode) {
  if (std::string_view(mode) != "rb" && std::string_view(mode) != "r")
    return std::fopen(path.c_str(), mode);
  const int fd = OpenWithoutWaiting(AT_FDCWD, path, O_RDONLY, [](mode_t) { return 0; });
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, mode);
  if (!stream) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return stream;
}

bool IsFileStream(std::FILE* stream) {
  struct stat status {};
  return ::fstat(::fileno(stream), &status) == 0 && S_ISREG(status.st_mode);
}

FolderLock LockFolder(const std::string& folder) {
  // Kept open for the rest of the process: closing it would give the lock up.
  static int lock_fd = -1;
  if (lock_fd >= 0) ::close(lock_fd);
  lock_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Opening a folder for the lock needs the permission to read its list; a
  // folder without it is locked through a file in it, which every editor
  // on that folder takes the same way.
  if (lock_fd < 0 && errno == EACCES) {
    const int held = ::open(folder.c_str(), FolderFlags);
    if (held >= 0) {
      lock_fd = ::openat(held, LockFileName, O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
      const int error = errno;
      ::close(held);
      errno = error;
    }
  }
  if (lock_fd < 0) return {LockOutcome::Impossible, LastError()};
  if (::flock(lock_fd, LOCK_EX | LOCK_NB) == 0) return {LockOutcome::Held, 0};
  if (errno == EWOULDBLOCK) return {LockOutcome::TakenByAnother, 0};
  return {LockOutcome::Impossible, LastError()};
}

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return value;
}

std::string DefaultDriveFolder() {
  const std::string home = Environment("HOME").value_or(".");
  return Environment("XDG_DATA_HOME").value_or(home + "/.local/share") + "/zeb/drive_c";
}

std::string DefaultHistoryFolder() {
  const std::string home = Environment("HOME").value_or(".");
  return Environment("XDG_STATE_HOME").value_or(home + "/.local/state") + "/zeb-editor/history";
}

std::string HomeFolder() {
  return Environment("HOME").value_or("");
}

std::string HomeAbbreviated(const std::string& path) {
  const std::string home = HomeFolder();
  if (home.empty()) return path;
  const std::string prefix = home + "/";
  return path.starts_with(prefix) ? "~/" + path.substr(prefix.size()) : path;
}

std::vector<fs::path> EmulatorConfigFolders(const std::string& home) {
  std::vector<fs::path> folders;
  if (!home.empty()) folders.push_back(fs::path(home) / ".dosbox");
  if (const auto xdg = Environment("XDG_CONFIG_HOME"))
    folders.push_back(fs::path(*xdg) / "dosbox");
  else if (!home.empty())
    folders.push_back(fs::path(home) / ".config" / "dosbox");
  return folders;
}

bool IsAbsoluteHostPath(std::string_view path) {
  return path.starts_with('/');
}

std::vector<std::string> Utf8Arguments(int argc, const char* const* argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void ConnectStandardStreams() {}

bool StandardErrorShown() {
  return true;
}

bool StandardErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

bool ShowSystemMessageBox(const std::string&, const std::string&) {
  return false;
}

}  // namespace platform::host_system
