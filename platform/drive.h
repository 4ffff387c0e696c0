// Drive C: the host folder that stands for the DOS drive on which the maps
// folder and the driver folder live. The DOS file operations (dos_files.h)
// resolve their paths under it; this file only keeps it.
#pragma once

#include <string>

namespace platform {

// The folder of the map files on drive C, ending in a backslash. The file
// menu and the load list build their DOS paths from it.
inline constexpr char MapsFolder[] = "c:\\zeb\\zeb\\eigene\\";

// --drive-c, else $ZEB_DRIVE_C, else ${XDG_DATA_HOME:-$HOME/.local/share}/zeb/drive_c.
std::string DefaultDriveFolder();
void SetDriveFolder(const std::string& folder);
const std::string& DriveFolder();

}  // namespace platform
