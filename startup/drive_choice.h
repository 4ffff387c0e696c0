// Drive C's choice: the host folder that stands for the DOS drive on which the
// maps folder and the driver folder live, where it comes from, whether it can
// be used, and its lock against a second editor. Chosen once by the starts
// (hosts/start.cpp); the platform's drive (platform/drive.h) then keeps it.
#pragma once

#include <string>

namespace startup {

enum class DriveOrigin { CommandLine, Environment, Emulator, Default };

struct DriveChoice {
  std::string folder;
  DriveOrigin origin = DriveOrigin::Default;
  std::string config_file;  // for Emulator: the configuration that mounts it
};

// `option` (--drive-c) when not empty, else $ZEB_DRIVE_C when set and not
// empty, else the drive C of the DOS emulator when it holds the game
// (emulator_drive.h), else ${XDG_DATA_HOME:-$HOME/.local/share}/zeb/drive_c
// (on Windows %LOCALAPPDATA%\zeb\drive_c).
DriveChoice ChooseDriveFolder(const std::string& option);
// Where the folder comes from, for --help and error lines: "--drive-c",
// "$ZEB_DRIVE_C", "from ~/.dosbox/dosbox-0.74-3.conf" or "the default".
std::string OriginName(const DriveChoice& choice);
// "drive C folder DIR (ORIGIN)", as error lines name it.
std::string DriveFolderName(const DriveChoice& choice);
// Why the chosen folder cannot be drive C, or empty when it can: a folder
// given explicitly must exist and be a folder (nothing is made for it); the
// default folder is made when missing and is always taken; the emulator's was
// found as an existing folder.
std::string DriveFolderProblem(const DriveChoice& choice);

// Takes the drive folder for this process, so that a second editor on this
// machine cannot write the same maps (the last autosave silently winning). The
// lock is the system's (host_system::LockFolder) and goes with the process
// however it ends. Empty when it is held, else the line that says why the
// drive cannot be used: another editor holds it, or it cannot be locked at
// all. The default folder is made first when missing. Called once, by the
// native start.
std::string LockDriveFolder(const DriveChoice& choice);

}  // namespace startup
