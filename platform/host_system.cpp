// The ownership of host files and folders, the same on every system; opening, reading,
// writing and closing are in host_system_posix.cpp and host_system_windows.cpp.
#include "platform/host_system.h"

#include <utility>

namespace platform::host_system {

File::~File() {
  Close();
}

File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, Closed)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, Closed);
  }
  return *this;
}

Folder::~Folder() {
  if (IsOpen()) Release(handle_);
}

Folder::Folder(Folder&& other) noexcept
    : handle_(std::exchange(other.handle_, Closed)), path_(std::move(other.path_)) {}

Folder& Folder::operator=(Folder&& other) noexcept {
  if (this != &other) {
    if (IsOpen()) Release(handle_);
    handle_ = std::exchange(other.handle_, Closed);
    path_ = std::move(other.path_);
  }
  return *this;
}

}  // namespace platform::host_system
