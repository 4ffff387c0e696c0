// Drive C of the web page: a folder of the page's own file system that the
// browser host keeps in the browser's storage, and the map files in it as
// the page's download and upload buttons see them. Browser-free, so that it
// can be tested.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The host folder of drive C in the page's file system.
inline constexpr char BrowserDriveFolder[] = "/drive_c";

// A text that changes whenever a file or folder under the drive folder is
// added, removed, renamed or rewritten: the browser host stores the drive in
// the browser's storage when it has changed since the last time.
std::string DriveState();

// One map file of the maps folder, as the load list shows it.
struct MapFileEntry {
  std::string name;  // UTF-8
  std::string path;  // host path
};
// The map files of the maps folder in the load list's order.
std::vector<MapFileEntry> ListMapFiles();

// The host path in the maps folder for an uploaded file of this name (UTF-8):
// none unless it is a name a DOS path can hold (code page 437, no character
// DOS rejects, no folder) ending in ".map" in either case. An existing map of that name
// ignoring case is the one replaced.
std::optional<std::string> UploadedMapPath(std::string_view utf8_name);

}  // namespace platform
