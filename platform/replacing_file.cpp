#include "platform/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace platform {
namespace {

namespace fs = std::filesystem;

}  // namespace

ReplacingFile::ReplacingFile(std::string target, unsigned mode) : target_(std::move(target)) {
  struct stat existing {};
  const bool replaces = ::stat(target_.c_str(), &existing) == 0;
  // A device or a pipe (/dev/stdout, /dev/null) is written into, never
  // replaced by a file of ours.
  if (replaces && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) error_ = errno;
    return;
  }
  const fs::path target_path(target_);
  std::string stem(1, '.');
  stem += target_path.filename().string();
  stem += '.';
  stem += std::to_string(::getpid());
  for (int attempt = 0; fd_ < 0; ++attempt) {
    temporary_ =
        (target_path.parent_path() / (stem + "." + std::to_string(attempt) + ".tmp")).string();
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    error_ = errno;
    temporary_.clear();
    return;
  }
  if (replaces) ::fchmod(fd_, existing.st_mode & 07777);
}

ReplacingFile::~ReplacingFile() {
  Discard();
}

bool ReplacingFile::Write(std::string_view bytes) {
  while (fd_ >= 0 && !bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail();
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return fd_ >= 0;
}

bool ReplacingFile::Commit() {
  if (fd_ < 0) return Fail();
  if (temporary_.empty()) {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 || Fail();
  }
  if (::fsync(fd_) != 0) return Fail();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 || ::rename(temporary_.c_str(), target_.c_str()) != 0) return Fail();
  temporary_.clear();
  // The rename is in place; syncing the folder makes it last through a crash.
  const int folder =
      ::open(fs::path(target_).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

std::string ReplacingFile::FailureReason() const {
  return std::strerror(error_ ? error_ : EIO);
}

bool ReplacingFile::Fail() {
  if (!error_) error_ = errno;
  Discard();
  return false;
}

void ReplacingFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace platform
