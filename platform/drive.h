// Drive C: the host folder that stands for the DOS drive on which the maps
// folder and the driver folder live.
#pragma once

#include <string>

namespace platform {

// --drive-c, else $ZEB_DRIVE_C, else ${XDG_DATA_HOME:-$HOME/.local/share}/zeb/drive_c.
std::string DefaultDriveFolder();
void SetDriveFolder(const std::string& folder);
const std::string& DriveFolder();

}  // namespace platform
