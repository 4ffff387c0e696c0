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

}  // namespace filemenu
