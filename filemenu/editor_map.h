// The map being edited and its files: MapGrid saved to and loaded from a
// map file at a DOS path, and kept in the map history (history/history.h)
// before the editor lets it go. Called by the file menu, the load list, the
// start-up's Ctrl-Break handler and the web page's map tools.
#pragma once

#include <optional>
#include <string>

#include "history/history.h"

namespace filemenu {

// Writes MapGrid to the file (mapformat::WriteMapFile). A failure also gets
// one line on standard error naming the DOS path, the host path and the
// reason. A saved map is the map as last known (below).
bool SaveMapFile(const std::string& path);

// Reads the file into MapGrid (mapformat::ReadMapFile). Draws nothing. The
// loaded map is the map as last known.
void LoadMapFile(const std::string& path);

// The map file the editor starts with (platform::StartMapFile) read into
// MapGrid, before anything is drawn. A file that cannot be read, or whose
// numbers do not fill the whole map, ends the process with exit code 2 and
// one line: the editor opens only what the load list would show as a map.
// Nothing without a start map; load_list.h's ShowStartMap shows it.
void ReadStartMap();

// The map as last loaded, saved or autosaved in this run is the empty map
// without a name again (the new map of N).
void ForgetKnownMap();

// The map being edited before a step that may replace it, and whether losing
// it would lose work: it has a field placed and differs from the map as last
// known.
struct EditedMap {
  std::string text;  // its map file
  std::string name;  // the DOS name it was last loaded or saved under, UTF-8
  bool unsaved = false;
};
EditedMap EditedMapNow();

// After the step: keeps `before` in the history when it was unsaved and
// MapGrid no longer holds it.
void KeepIfReplaced(const EditedMap& before, history::Reason reason);
// Keeps MapGrid when it has a field placed, whether or not it was saved (the
// autosave failed); on standard error one line names the entry.
void KeepAfterFailedAutosave();
// Registered as the platform's Ctrl-Break handler: keeps MapGrid when it is
// unsaved.
void KeepOnBreak();

// The bytes of the map file at the DOS path, for keeping before it is
// replaced; none when it is missing, no regular file or unreadable.
std::optional<std::string> MapFileBytes(const std::string& dos_path);
// Keeps a map file's old bytes in the history under the file's DOS name.
void KeepReplacedFile(const std::string& dos_path, const std::string& old_bytes,
                      history::Reason reason);

}  // namespace filemenu
