#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/host_system.h"

namespace platform::host_system {
namespace {

namespace fs = std::filesystem;

constexpr mode_t WriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

int Descriptor(std::intptr_t handle) {
  return static_cast<int>(handle);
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
  Entry entry;
  entry.kind = S_ISREG(status.st_mode)   ? EntryKind::File
               : S_ISDIR(status.st_mode) ? EntryKind::Folder
                                         : EntryKind::Device;
  entry.read_only = (status.st_mode & WriteBits) == 0;
  entry.permissions = status.st_mode & 07777;
  return entry;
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

File OpenForReading(const std::string& path) {
  File file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  // DOS opens files only: a folder of that name is no file to read.
  struct stat opened {};
  if (file.IsOpen() && (::fstat(Descriptor(file.handle_), &opened) != 0 || S_ISDIR(opened.st_mode)))
    file.Close();
  return file;
}

File CreateNew(const std::string& path, unsigned permissions) {
  return File(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                     static_cast<mode_t>(permissions)));
}

bool NameTaken() {
  return errno == EEXIST;
}

File OpenForOverwriting(const std::string& path) {
  return File(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
}

bool PutInPlace(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool SyncFolder(const std::string& folder) {
  const int descriptor =
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool synced = ::fsync(descriptor) == 0;
  const int sync_error = errno;
  ::close(descriptor);
  errno = sync_error;
  return synced;
}

void RemoveFile(const std::string& path) {
  ::unlink(path.c_str());
}

std::uint32_t ProcessId() {
  return static_cast<std::uint32_t>(::getpid());
}

std::FILE* OpenStdio(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

bool LockFolder(const std::string& folder) {
  // Kept open for the rest of the process: closing it would give the lock up.
  static int lock_fd = -1;
  if (lock_fd >= 0) ::close(lock_fd);
  lock_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock_fd < 0) return true;
  return ::flock(lock_fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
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
