/*
 * Settles which host folder serves as drive C, words that choice for messages and locks the
 * folder. ChooseDriveFolder tries its sources in a fixed order and records the winner in the
 * choice's origin; the other functions branch on that origin instead of consulting the sources
 * again. Choosing does not test a folder given by option or environment; that is left to
 * DriveFolderProblem.
 */
#include "startup/drive_choice.h"

#include <filesystem>
#include <system_error>

#include "platform/ascii_case.h"
#include "platform/host_system.h"

namespace startup {
namespace {

namespace fs = std::filesystem;
namespace host_system = platform::host_system;

}  // namespace

std::string DriveOfMapFile(const std::string& map_file) {
  if (map_file.empty()) return "";
  std::error_code error;
  const fs::path file = fs::absolute(host_system::PathOf(map_file), error).lexically_normal();
  if (error) return "";
  fs::path folder = file.parent_path();
  for (const char* name : {"eigene", "zeb", "zeb"}) {
    if (!platform::SameIgnoringCase(host_system::Utf8Of(folder.filename()), name)) return "";
    folder = folder.parent_path();
  }
  return host_system::Utf8Of(folder);
}

DriveChoice ChooseDriveFolder(const std::string& option, const std::string& map_file) {
  if (!option.empty()) return {option, DriveOrigin::CommandLine, "", {}};
  if (const auto env = host_system::Environment("ZEB_DRIVE_C"))
    return {*env, DriveOrigin::Environment, "", {}};
  if (std::string map_drive = DriveOfMapFile(map_file); !map_drive.empty())
    return {std::move(map_drive), DriveOrigin::MapFile, "", {}};
  // Comes after the cheaper sources because it reads files and folders. Both results below carry
  // passed_over, so a fall back to the default can still be explained.
  EmulatorSearch search = SearchEmulatorDrive();
  if (search.drive)
    return {search.drive->folder, DriveOrigin::Emulator, search.drive->config_file,
            std::move(search.passed_over)};
  return {host_system::DefaultDriveFolder(), DriveOrigin::Default, "",
          std::move(search.passed_over)};
}

std::string OriginName(const DriveChoice& choice) {
  switch (choice.origin) {
    case DriveOrigin::CommandLine:
      return "--drive-c";
    case DriveOrigin::Environment:
      return "$ZEB_DRIVE_C";
    case DriveOrigin::MapFile:
      return "the map's drive";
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
  if (choice.origin != DriveOrigin::CommandLine && choice.origin != DriveOrigin::Environment)
    return "";
  std::error_code error;
  const auto status = std::filesystem::status(host_system::PathOf(choice.folder), error);
  // The messages below use this same status, and the system's error text appears only when the
  // status shows neither a missing folder nor something else in its place.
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
  // A folder from another origin is never created here. The error of the creation is not examined;
  // the lock's outcome decides what is reported.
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
