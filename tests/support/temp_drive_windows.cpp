// The test drive on Windows: the folder in Windows' temporary folder, made
// with a name of its own; temp_drive_posix.cpp is the POSIX one.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/dos_files.h"
#include "platform/drive.h"
#include "platform/host_system.h"
#include "tests/support/temp_drive.h"

namespace testing_support {

namespace fs = std::filesystem;
namespace hs = platform::host_system;

namespace {

constexpr int MaxAttempts = 100;

fs::path NewFolder() {
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
    const fs::path candidate =
        base / ("zeb-drive-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(GetTickCount64()) + "-" + std::to_string(attempt));
    if (CreateDirectoryW(candidate.c_str(), nullptr)) return candidate;
  }
  ADD_FAILURE() << "cannot make a temporary drive folder";
  return base;
}

}  // namespace

TempDrive::TempDrive() : previous_drive_(platform::DriveFolder()) {
  root_ = NewFolder();
  platform::SetDriveFolder(hs::Utf8Of(root_));
  platform::CreateMapsFolder();
}

TempDrive::~TempDrive() {
  platform::SetDriveFolder(previous_drive_);
  std::error_code error;
  // Read-only files are removed too.
  for (auto it = fs::recursive_directory_iterator(root_, error); !error && it != fs::end(it);
       it.increment(error))
    SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
  fs::remove_all(root_, error);
}

// Windows limits no process's file size: a test that needs a full disk is
// one of Linux's.
FileSizeLimit::FileSizeLimit(std::uint64_t /*bytes*/) {
  ADD_FAILURE() << "Windows has no file size limit for a process";
}

FileSizeLimit::~FileSizeLimit() = default;

}  // namespace testing_support
