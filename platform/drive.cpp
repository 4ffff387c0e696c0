#include "platform/drive.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/emulator_drive.h"

namespace platform {
namespace {

std::string drive_folder;

std::string DefaultDriveFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/zeb/drive_c";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/zeb/drive_c";
}

// The path with the home folder written as "~".
std::string HomeAbbreviated(const std::string& path) {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return path;
  const std::string prefix = std::string(home) + "/";
  return path.starts_with(prefix) ? "~/" + path.substr(prefix.size()) : path;
}

}  // namespace

DriveChoice ChooseDriveFolder(const std::string& option) {
  if (!option.empty()) return {option, DriveOrigin::CommandLine, ""};
  if (const char* env = std::getenv("ZEB_DRIVE_C"); env && *env)
    return {env, DriveOrigin::Environment, ""};
  if (const auto emulator = FindEmulatorDrive())
    return {emulator->folder, DriveOrigin::Emulator, emulator->config_file};
  return {DefaultDriveFolder(), DriveOrigin::Default, ""};
}

std::string OriginName(const DriveChoice& choice) {
  switch (choice.origin) {
    case DriveOrigin::CommandLine:
      return "--drive-c";
    case DriveOrigin::Environment:
      return "$ZEB_DRIVE_C";
    case DriveOrigin::Emulator:
      return "from " + HomeAbbreviated(choice.config_file);
    case DriveOrigin::Default:
      break;
  }
  return "the default";
}

std::string DriveFolderName(const DriveChoice& choice) {
  return "drive C folder " + choice.folder + " (" + OriginName(choice) + ")";
}

std::string DriveFolderProblem(const DriveChoice& choice) {
  if (choice.origin == DriveOrigin::Default || choice.origin == DriveOrigin::Emulator) return "";
  std::error_code error;
  const auto status = std::filesystem::status(choice.folder, error);
  if (std::filesystem::is_directory(status)) return "";
  std::string problem = DriveFolderName(choice) + " ";
  if (status.type() == std::filesystem::file_type::not_found)
    problem += "does not exist";
  else if (std::filesystem::exists(status))
    problem += "is not a folder";
  else
    problem += "cannot be used: " + error.message();
  // A shell leaves ~ alone after "=" and in quotes.
  if (choice.folder.starts_with('~')) problem += " (~ is not your home folder here)";
  return problem;
}

bool LockDriveFolder(const DriveChoice& choice) {
  std::error_code error;
  if (choice.origin == DriveOrigin::Default)
    std::filesystem::create_directories(choice.folder, error);
  // Kept open for the rest of the process: closing it would give the lock up.
  static int lock_fd = -1;
  if (lock_fd >= 0) ::close(lock_fd);
  lock_fd = ::open(choice.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock_fd < 0) return true;
  return ::flock(lock_fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

void SetDriveFolder(const std::string& folder) {
  drive_folder = folder;
}

const std::string& DriveFolder() {
  return drive_folder;
}

}  // namespace platform
