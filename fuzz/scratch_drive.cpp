/*
 * Makes a uniquely named folder, registers its subfolder c as the drive, then creates the maps
 * folder there; the destructor deletes the whole tree.
 */
#include "fuzz/scratch_drive.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "platform/dos_files.h"
#include "platform/drive.h"

namespace fuzzing {
namespace {

std::filesystem::path TemporaryFolder() {
  if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) return tmp;
  std::error_code error;
  if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

}  // namespace

ScratchDrive::ScratchDrive(const std::string& purpose) {
  std::string pattern = (TemporaryFolder() / ("zeb-fuzz-" + purpose + "-XXXXXX")).string();
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
  if (!::mkdtemp(pattern.data())) {
    std::perror("zeb fuzzer: cannot make a scratch folder");
    std::exit(1);
  }
  root_ = pattern;
  drive_ = root_ / "c";
  platform::SetDriveFolder(drive_.string());
  platform::CreateMapsFolder();
}

ScratchDrive::~ScratchDrive() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code error;
  std::filesystem::remove_all(root_, error);
}

}  // namespace fuzzing
