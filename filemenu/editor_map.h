// The map being edited and its files: MapGrid saved to and loaded from a
// map file at a DOS path. Called by the file menu, the load list and the web
// page's map tools.
#pragma once

#include <string>

namespace filemenu {

// Writes MapGrid to the file (mapformat::WriteMapFile). A failure also gets
// one line on standard error naming the DOS path, the host path and the
// reason.
bool SaveMapFile(const std::string& path);

// Reads the file into MapGrid (mapformat::ReadMapFile). Draws nothing.
void LoadMapFile(const std::string& path);

// The map file the editor starts with (platform::StartMapFile) read into
// MapGrid, before anything is drawn. A file that cannot be read, or whose
// numbers do not fill the whole map, ends the process with exit code 2 and
// one line: the editor opens only what the load list would show as a map.
// Nothing without a start map; load_list.h's ShowStartMap shows it.
void ReadStartMap();

}  // namespace filemenu
