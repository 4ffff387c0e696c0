#include "filemenu/editor_map.h"

#include "editor/editor_state.h"
#include "mapformat/map_file.h"
#include "platform/cp437.h"
#include "platform/report.h"

namespace filemenu {

bool SaveMapFile(const std::string& path) {
  mapformat::WriteFailure failure;
  if (mapformat::WriteMapFile(path, editor::MapGrid, &failure)) return true;
  platform::ReportError("cannot save " + platform::Cp437ToUtf8(path) + failure.Told());
  return false;
}

void LoadMapFile(const std::string& path) {
  mapformat::ReadMapFile(path, editor::MapGrid);
}

}  // namespace filemenu
