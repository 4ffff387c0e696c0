#include "filemenu/editor_map.h"

#include "editor/editor_state.h"
#include "mapformat/map_file.h"
#include "mapgrid/map_grid.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/drive.h"
#include "platform/process.h"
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

void ReadStartMap() {
  const std::string& file = platform::StartMapFile();
  if (file.empty()) return;
  const auto cells = mapformat::ReadMapFile(platform::HostFileName{file}, editor::MapGrid);
  if (!cells) platform::ExitWithError(platform::ExitUsage, "cannot read the map file " + file);
  if (*cells != mapgrid::MapCells)
    platform::ExitWithError(platform::ExitUsage, file + " is not a whole map: its numbers fill " +
                                                     std::to_string(*cells) + " of the " +
                                                     std::to_string(mapgrid::MapCells) + " cells");
}

}  // namespace filemenu
