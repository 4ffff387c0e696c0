// Drive C of the web page: a folder of the page's own file system that the
// browser host keeps in the browser's storage, the map files in it as the
// page's download and upload buttons see them, and the drive's files as the
// page puts them back when it comes back after it was left. Browser-free, so
// that it can be tested.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace hosts {

// The host folder of drive C in the page's file system.
inline constexpr char BrowserDriveFolder[] = "/drive_c";
// The map history (history/history.h) of the page: in the browser's storage
// with the drive, whichever drive C is in use, and in a folder DOS cannot
// name, so that neither the load list nor the game ever sees it.
inline constexpr char BrowserHistoryFolder[] = "/drive_c/.history";

// A text that changes whenever a file or folder under `folder` is added,
// removed, renamed or rewritten: the browser host stores the drive in the
// browser's storage when it has changed since the last time.
std::string DriveState(const std::string& folder);

// One map file of the maps folder, as the load list shows it.
struct MapFileEntry {
  std::string name;  // UTF-8
  std::string path;  // host path
};
// The map files of the maps folder in the load list's order.
std::vector<MapFileEntry> ListMapFiles();

// The largest file the page takes as an uploaded map: far more than the
// longest map file the editor writes (every cell "-32768 ", 13440 bytes),
// little enough to be read whole at once.
inline constexpr std::size_t LargestUpload = 64 * 1024;

// Where an uploaded file goes in the maps folder, or why it goes nowhere.
struct UploadTarget {
  // Why the upload is refused, to follow "NAME was not uploaded: "; empty
  // when it is taken.
  std::string refusal;
  std::string path;  // host path of the file to write
  // Its name in the maps folder (UTF-8): the uploaded name, or the name of
  // the existing map that it replaces.
  std::string name;
  bool replaces = false;  // that map exists and the upload would replace it
};

// The target of an uploaded file of this name (UTF-8): an 8.3 DOS name, a
// base of 1 to 8 characters and the extension "map" in either case, that the
// drive accepts (code page 437, no character DOS rejects, no device's name).
// A name that matches an existing map ignoring case targets that map.
UploadTarget UploadTargetFor(std::string_view utf8_name);

// The map reader the upload check reads with: how many cells of a map it
// fills from the file at a DOS path (mapformat::MapCellsRead).
struct MapCellReader {
  std::size_t (*cells_read)(const std::string& dos_path);
  std::size_t map_cells;  // the cells of a whole map
};

// UploadTargetFor, then the file of `size` bytes: refused when it has more
// than LargestUpload, or when the reader stops before it has filled every
// cell of a map from `bytes`, the file's content (looked at only within that
// size). The reader reads the bytes from a file that the check makes in the
// drive folder and removes again before it returns.
UploadTarget CheckUpload(std::string_view utf8_name, std::size_t size, std::string_view bytes,
                         const MapCellReader& reader);

// The ordinary files under the drive folder and their bytes, by host path.
using DriveFiles = std::map<std::string, std::string>;
DriveFiles ReadDriveFiles();

// Undoes the change of the drive from `before` to `after`, file by file,
// where the file is still as the change left it: a file it rewrote gets its
// old bytes back, a file it made is removed. Files changed since are left as
// they are.
void UndoDriveChange(const DriveFiles& before, const DriveFiles& after);

}  // namespace hosts
