// Drive C: the host folder that stands for the DOS drive on which the maps
// folder and the driver folder live. The DOS file operations (dos_files.h)
// resolve their paths under it; this file only keeps it. Set once by the
// start-up, which chooses it (startup/drive_choice.h natively, the page's own
// drive in the web page).
#pragma once

#include <string>

namespace platform {

// The folder of the map files on drive C, ending in a backslash. The file
// menu and the load list build their DOS paths from it.
inline constexpr char MapsFolder[] = "c:\\zeb\\zeb\\eigene\\";

void SetDriveFolder(const std::string& folder);
const std::string& DriveFolder();

// The map file the editor starts with (the command line's MAP-FILE, a host
// path), empty for none. Set by the native start-up, read by the program's
// entry (filemenu/editor_map.h).
void SetStartMapFile(const std::string& host_path);
const std::string& StartMapFile();

}  // namespace platform
