// The map file: the 1920 cells of MapGrid in CellIndex order as decimal
// numbers, each followed by one blank, with no line break, header or end
// marker. Written by the save and quit commands of the file menu, read by its
// autosave load and by the load list. Paths are DOS paths (platform/dos_files.h).
#pragma once

#include <string>

namespace mapfiles {

// Writes MapGrid to the file, replacing an existing file of that name in one
// step. False when the file could not be written; then an existing file of
// that name is left exactly as it was.
bool SaveMapFile(const std::string& path);

// Sets every cell of MapGrid to 0 and reads the file's numbers into cells 0,
// 1, ... 1919. The end of the file or a Ctrl-Z leaves the later cells 0; a run
// of characters that is no number makes its cell and every later cell 0. A
// missing or unreadable file gives an empty map. Draws nothing.
void LoadMapFile(const std::string& path);

}  // namespace mapfiles
