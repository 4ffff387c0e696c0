#include "platform/drive.h"

#include <cstdlib>

namespace platform {
namespace {

std::string drive_folder;

}  // namespace

std::string DefaultDriveFolder() {
  if (const char* env = std::getenv("ZEB_DRIVE_C"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/zeb/drive_c";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/zeb/drive_c";
}

void SetDriveFolder(const std::string& folder) {
  drive_folder = folder;
}

const std::string& DriveFolder() {
  return drive_folder;
}

}  // namespace platform
