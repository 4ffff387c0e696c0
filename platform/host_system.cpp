// The host file's ownership, the same on every system; opening, reading,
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

}  // namespace platform::host_system
