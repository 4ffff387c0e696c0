// What the page asks about maps, answered by the editor's own map files: the
// upload check with the map reader, and whether leaving would write another
// autosave. Built into the page's module beside main, not into the host's
// library, as it sees the editor and its map files.
#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_state.h"
#include "filemenu/file_menu.h"
#include "hosts/web/browser_drive.h"
#include "mapformat/map_file.h"

namespace {

std::vector<std::uint8_t> upload_bytes;

}  // namespace

extern "C" {

// The most bytes an uploaded map may have.
EMSCRIPTEN_KEEPALIVE int zeb_upload_limit() {
  return static_cast<int>(hosts::LargestUpload);
}

// Room for the bytes of an upload to check, up to zeb_upload_limit(): the
// page copies them there, then calls zeb_check_upload.
EMSCRIPTEN_KEEPALIVE std::uint8_t* zeb_upload_buffer(int size) {
  upload_bytes.assign(static_cast<std::size_t>(size), 0);
  return upload_bytes.data();
}

// What becomes of an upload of this name (UTF-8) and size, whose bytes are in
// the buffer unless it is larger than the limit: "refused<TAB>why", or
// "new<TAB>name<TAB>path" or "replaces<TAB>name<TAB>path" with its name in
// the maps folder and host path. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* zeb_check_upload(const char* name, int size) {
  static std::string answer;
  const auto bytes = static_cast<std::size_t>(size);
  const std::string_view content(reinterpret_cast<const char*>(upload_bytes.data()),
                                 bytes <= upload_bytes.size() ? bytes : 0);
  const hosts::UploadTarget target = hosts::CheckUpload(
      name, bytes, content, {mapformat::MapCellsRead, static_cast<std::size_t>(editor::MapCells)});
  if (!target.refusal.empty())
    answer = "refused\t" + target.refusal;
  else
    answer = (target.replaces ? "replaces\t" : "new\t") + target.name + '\t' + target.path;
  upload_bytes.clear();
  return answer.c_str();
}

// 1 when the map differs from what the autosave holds, as A would load it: a
// close would write another autosave.
EMSCRIPTEN_KEEPALIVE int zeb_map_differs_from_autosave() {
  editor::Grid autosave{};
  mapformat::ReadMapFile(filemenu::AutosavePath, autosave);
  return autosave != editor::MapGrid ? 1 : 0;
}

}  // extern "C"
