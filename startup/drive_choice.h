// Drive C's choice: the host folder that stands for the DOS drive on which the
// maps folder and the driver folder live, where it comes from, whether it can
// be used, and its lock against a second editor. Chosen once by the starts
// (hosts/start.cpp); the platform's drive (platform/drive.h) then keeps it.
#pragma once

#include <string>
#include <vector>

#include "startup/emulator_drive.h"

namespace startup {

enum class DriveOrigin { CommandLine, Environment, MapFile, Emulator, Default };

struct DriveChoice {
  std::string folder;
  DriveOrigin origin = DriveOrigin::Default;
  std::string config_file;  // for Emulator: the configuration that mounts it
  // The emulator configurations read and not taken, newest first, when the
  // emulator's drive C was looked for.
  std::vector<PassedOver> passed_over;
};

// `option` (--drive-c) when not empty, else $ZEB_DRIVE_C when set and not
// empty, else the folder holding the zeb/zeb/eigene folder (any case) that
// `map_file` (the MAP-FILE argument, may be empty) lies in, else the drive C
// of the DOS emulator when it holds the game (emulator_drive.h), else
// ${XDG_DATA_HOME:-$HOME/.local/share}/zeb/drive_c (on Windows
// %LOCALAPPDATA%\zeb\drive_c).
DriveChoice ChooseDriveFolder(const std::string& option, const std::string& map_file = "");
// The folder holding the zeb/zeb/eigene folder the file lies in (its folder
// three levels up), or empty when it lies in none.
std::string DriveOfMapFile(const std::string& map_file);
// Where the folder comes from, for --help and error lines: "--drive-c",
// "$ZEB_DRIVE_C", "the map's drive", "from ~/.dosbox/dosbox-0.74-3.conf" or
// "the default".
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
