/*
 * Moves the edited map between MapGrid, map files and the history, and tracks whether it holds
 * unsaved work. The measure is the pair known_text and known_name, renewed by each load and
 * successful save; the map is compared with it as map-file text. A caller about to replace the map
 * takes a snapshot with EditedMapNow, does the step, then hands the snapshot to KeepIfReplaced.
 */
#include "filemenu/editor_map.h"

#include <algorithm>
#include <filesystem>

#include "editor/editor_state.h"
#include "mapformat/map_file.h"
#include "mapgrid/map_grid.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/drive.h"
#include "platform/host_system.h"
#include "platform/process.h"
#include "platform/report.h"

namespace filemenu {

namespace {

// The map as last loaded, saved or autosaved in this run: its map file and
// its DOS name (code page 437). Before any of these, the empty map.
std::string known_text = mapformat::MapFileText(mapgrid::Grid{});
// Empty while the map has no name.
std::string known_name;

// The last component of a DOS path.
std::string DosFileName(const std::string& dos_path) {
  // Without a backslash rfind gives npos, and npos + 1 wraps to 0, so the whole string is
  // returned.
  return dos_path.substr(dos_path.rfind('\\') + 1);
}

bool HasFieldPlaced() {
  return std::any_of(editor::MapGrid.begin(), editor::MapGrid.end(),
                     [](std::int16_t cell) { return cell != mapgrid::EmptyFieldType; });
}

// Takes the text from MapGrid, so it has to run while the grid holds what was just saved or
// loaded.
void NoteKnown(const std::string& dos_path) {
  known_text = mapformat::MapFileText(editor::MapGrid);
  known_name = DosFileName(dos_path);
}

}  // namespace

bool SaveMapFile(const std::string& path) {
  mapformat::WriteFailure failure;
  if (mapformat::WriteMapFile(path, editor::MapGrid, &failure)) {
    // Only a successful write moves the known state; after a failure the map still counts as
    // unsaved.
    NoteKnown(path);
    return true;
  }
  platform::ReportError("cannot save " + platform::Cp437ToUtf8(path) + failure.Told());
  return false;
}

void LoadMapFile(const std::string& path) {
  mapformat::ReadMapFile(path, editor::MapGrid);
  NoteKnown(path);
}

// Leaves MapGrid alone; emptying the grid is the caller's part.
void ForgetKnownMap() {
  known_text = mapformat::MapFileText(mapgrid::Grid{});
  known_name.clear();
}

EditedMap EditedMapNow() {
  EditedMap map;
  map.text = mapformat::MapFileText(editor::MapGrid);
  map.name = platform::Cp437ToUtf8(known_name);
  // A map without any field is never unsaved, even if a loaded map was cleared to get there.
  map.unsaved = HasFieldPlaced() && map.text != known_text;
  return map;
}

void KeepIfReplaced(const EditedMap& before, history::Reason reason) {
  // Relies on the snapshot alone, as the step may already have changed the known state. Loading a
  // file equal to the unsaved map adds no entry.
  if (before.unsaved && mapformat::MapFileText(editor::MapGrid) != before.text)
    history::Keep(before.text, reason, before.name, platform::DriveFolder());
}

void KeepAfterFailedAutosave() {
  if (!HasFieldPlaced()) return;
  const auto entry =
      history::Keep(mapformat::MapFileText(editor::MapGrid), history::Reason::FailedAutosave,
                    platform::Cp437ToUtf8(known_name), platform::DriveFolder());
  if (entry) platform::ReportError("the map that could not be saved is kept as " + *entry);
}

void KeepOnBreak() {
  const EditedMap map = EditedMapNow();
  if (map.unsaved)
    history::Keep(map.text, history::Reason::Break, map.name, platform::DriveFolder());
}

std::optional<std::string> MapFileBytes(const std::string& dos_path) {
  const auto host_path = platform::ResolveDosPath(dos_path);
  if (!host_path) return std::nullopt;
  return history::ReadRegularFile(*host_path);
}

void KeepReplacedFile(const std::string& dos_path, const std::string& old_bytes,
                      history::Reason reason) {
  // The entry bears the replaced file's own name, not known_name, which belongs to the edited map.
  history::Keep(old_bytes, reason, platform::Cp437ToUtf8(DosFileName(dos_path)),
                platform::DriveFolder());
}

void ReadStartMap() {
  const std::string& file = platform::StartMapFile();
  if (file.empty()) return;
  const auto cells = mapformat::ReadMapFile(platform::HostFileName{file}, editor::MapGrid);
  if (!cells) platform::ExitWithError(platform::ExitUsage, "cannot read the map file " + file);
  // The cells are already in MapGrid by now, but a partial map is never edited because the process
  // ends here.
  if (*cells != mapgrid::MapCells)
    platform::ExitWithError(platform::ExitUsage, file + " is not a whole map: its numbers fill " +
                                                     std::to_string(*cells) + " of the " +
                                                     std::to_string(mapgrid::MapCells) + " cells");
  // As a map loaded from the list: the map as last known, under its name.
  known_text = mapformat::MapFileText(editor::MapGrid);
  // NoteKnown does not fit here, since this is a host path and not a DOS one. A name that code
  // page 437 cannot express becomes empty, and the map merely counts as unnamed.
  const std::string base = platform::host_system::Utf8Of(
      std::filesystem::path(platform::host_system::PathOf(file)).filename());
  known_name = platform::Utf8ToCp437(base).value_or("");
}

}  // namespace filemenu
