#include "startup/drive_choice.h"

#include <filesystem>
#include <system_error>

#include "platform/host_system.h"
#include "startup/emulator_drive.h"

namespace startup {
namespace {

namespace host_system = platform::host_system;

}  // namespace

DriveChoice ChooseDriveFolder(const std::string& option) {
  if (!option.empty()) return {option, DriveOrigin::CommandLine, ""};
  if (const auto env = host_system::Environment("ZEB_DRIVE_C"))
    return {*env, DriveOrigin::Environment, ""};
  if (const auto emulator = FindEmulatorDrive())
    return {emulator->folder, DriveOrigin::Emulator, emulator->config_file};
  return {host_system::DefaultDriveFolder(), DriveOrigin::Default, ""};
}

std::string OriginName(const DriveChoice& choice) {
  switch (choice.origin) {
    case DriveOrigin::CommandLine:
      return "--drive-c";
    case DriveOrigin::Environment:
      return "$ZEB_DRIVE_C";
    case DriveOrigin::Emulator:
      return "from " + host_system::HomeAbbreviated(choice.config_file);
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
  const auto status = std::filesystem::status(host_system::PathOf(choice.folder), error);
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

std::string LockDriveFolder(const DriveChoice& choice) {
  std::error_code error;
  if (choice.origin == DriveOrigin::Default)
    std::filesystem::create_directories(host_system::PathOf(choice.folder), error);
  const host_system::FolderLock lock = host_system::LockFolder(choice.folder);
  switch (lock.outcome) {
    case host_system::LockOutcome::Held:
      break;
    case host_system::LockOutcome::TakenByAnother:
      return DriveFolderName(choice) + " is in use by another zeb-editor";
    case host_system::LockOutcome::Impossible:
      return DriveFolderName(choice) +
             " cannot be locked against a second zeb-editor: " + host_system::ErrorText(lock.error);
  }
  return "";
}

}  // namespace startup
