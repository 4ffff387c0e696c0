#include "platform/drive.h"

namespace platform {
namespace {

std::string drive_folder;

}  // namespace

void SetDriveFolder(const std::string& folder) {
  drive_folder = folder;
}

const std::string& DriveFolder() {
  return drive_folder;
}

}  // namespace platform
