// Writing a grid to a map file on the host with the editor's own writer.
//
// mapfiles::WriteMapFile writes DOS paths on drive C; for the one call, the
// target's folder stands in as drive C and the file is named by its DOS name.
// So the file is replaced in one step, as the editor saves, and a failed
// write leaves an existing file exactly as it was. Called by fmt and import.
#pragma once

#include <string>

#include "editor/editor_state.h"

namespace zebmap {

// False, with `error` set to a one-line reason, when the file was not
// written: its folder is missing, its name is one DOS does not accept (or,
// where the file system tells capitals apart, another file in the folder
// differs from it in case only, which the drive would take for it), or the
// writer failed (no access, a read-only file, a full disk). Where the file
// system does not, a file of the name in other capitals is the one replaced,
// and it keeps its name.
bool WriteMapFile(const std::string& path, const editor::Grid& grid, std::string& error);

}  // namespace zebmap
