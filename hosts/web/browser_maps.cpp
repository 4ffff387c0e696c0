// What the page asks about maps, answered by the editor's own map files and
// state: the upload check with the map reader, whether leaving would write
// another autosave, the keys of a tap on the canvas, and the map history's
// entries and their restoring. Built into the
// page's module beside main, not into the host's library, as it sees the
// editor and its map files.
#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_state.h"
#include "editor/palette.h"
#include "editor/screen_layout.h"
#include "filemenu/file_menu.h"
#include "history/history.h"
#include "history/restoring.h"
#include "hosts/web/browser_drive.h"
#include "hosts/web/browser_taps.h"
#include "mapformat/map_file.h"
#include "platform/graph.h"

namespace {

std::vector<std::uint8_t> upload_bytes;

// The editor stands in its main loop's key wait, where the arrows move the
// cursor and Space places: its screen is the graphics one and the prompt
// line is empty (the F dialogue, the file menu, the name of a save and the
// load list, which keeps the menu's line, write there). After a failed save
// the line keeps its message until the next menu, and taps wait for that.
bool AtMainKeyWait() {
  if (!platform::GraphicsActive()) return false;
  const std::uint8_t* frame = platform::FrameBuffer();
  for (int y = editor::PromptLineY; y <= editor::PromptLineBottom; ++y)
    for (int x = 0; x < platform::ScreenWidth; ++x)
      if (frame[y * platform::ScreenWidth + x] != 0) return false;
  return true;
}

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

// The keys of a tap at screen pixel (x, y) of the editor's screen, one
// "code<TAB>key" a line, for the page to send as key events
// (browser_taps.h); none where the editor does not stand in its main loop's
// key wait. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* zeb_tap_keys(int x, int y) {
  static std::string lines;
  lines.clear();
  if (!AtMainKeyWait()) return lines.c_str();
  const hosts::TapLayout layout{editor::CellSize,       editor::MapColumns,
                                editor::MapRows,        editor::PaletteIconLeft,
                                editor::PaletteNumberY, editor::PaletteIconBottom};
  for (const auto& key : hosts::KeysForTap(layout, editor::CursorX, editor::CursorY, x, y))
    lines.append(key.code).append("\t").append(key.key).append("\n");
  return lines.c_str();
}

// The map history's entries, newest first: one "time<TAB>reason<TAB>name<TAB>
// path" a line, the local time, the DOS name ("-" for none) and the entry's
// file. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* zeb_history_entries() {
  static std::string lines;
  lines.clear();
  for (const history::Entry& entry : history::List(history::InUse().folder))
    lines.append(history::LocalTimeText(entry))
        .append("\t")
        .append(entry.reason)
        .append("\t")
        .append(entry.name.empty() ? "-" : entry.name + ".map")
        .append("\t")
        .append(entry.path)
        .append("\n");
  return lines.c_str();
}

// Writes the entry of this file into the maps folder as NAME.map, or under
// its own name for an empty `name`, as --restore does: 0 when restored, 2
// for no such entry or a name that is none (the page asks for one), 1 when
// it could not be written; the reason goes to the page's error lines.
EMSCRIPTEN_KEEPALIVE int zeb_restore_history(const char* path, const char* name) {
  const std::vector<history::Entry> entries = history::List(history::InUse().folder);
  std::size_t number = 0;
  while (number < entries.size() && entries[number].path != path) ++number;
  const std::string given = name;
  return history::RestoreEntry(number + 1,
                               given.empty() ? std::nullopt : std::optional<std::string>(given));
}

}  // extern "C"
