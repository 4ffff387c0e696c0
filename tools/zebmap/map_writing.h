// Writing a grid to a map file on the host with the editor's own writer
// (mapformat/map_file.h): the file is replaced in one step, as the editor
// saves, and a failed write leaves an existing file exactly as it was. The
// file is named as the editor's drive would find it were its folder drive C,
// so that the game can open it by its DOS name. The map a replaced file held
// goes into the map history (history/history.h). Called by fmt and import.
#pragma once

#include <string>

#include "mapgrid/map_grid.h"

namespace zebmap {

// False, with `error` set to a one-line reason, when the file was not
// written: its folder is missing, its name is one DOS does not accept (or,
// where the file system tells capitals apart, another file in the folder
// differs from it in case only, which the drive would take for it), or the
// writer failed (then the system's reason is told). Where the file system
// does not, a file of the name in other capitals is the one replaced, and it
// keeps its name.
bool WriteMapFile(const std::string& path, const mapgrid::Grid& grid, std::string& error);

}  // namespace zebmap
