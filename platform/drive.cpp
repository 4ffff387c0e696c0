/*
 * Keeps two process-wide strings, empty until set, whose getters return references that show later
 * changes too.
 */
#include "platform/drive.h"

namespace platform {
namespace {

std::string drive_folder;
std::string start_map_file;

}  // namespace

void SetDriveFolder(const std::string& folder) {
  drive_folder = folder;
}

const std::string& DriveFolder() {
  return drive_folder;
}

void SetStartMapFile(const std::string& host_path) {
  start_map_file = host_path;
}

const std::string& StartMapFile() {
  return start_map_file;
}

}  // namespace platform
