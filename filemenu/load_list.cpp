#include "filemenu/load_list.h"

#include <cstdint>
#include <string>

#include "editor/editor_state.h"
#include "editor/placing.h"
#include "filemenu/editor_map.h"
#include "filemenu/file_menu.h"
#include "gfxtext/gfxtext.h"
#include "mapformat/map_file.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/dos_keys.h"
#include "platform/drive.h"
#include "platform/graph.h"

namespace filemenu {

using namespace editor;
using gfxtext::WriteTextAt;
using platform::FindFirstMatch;
using platform::FindNextMatch;
using platform::SearchError;
using platform::SearchOk;
using platform::SearchRecord;

namespace {

const std::string MapSearchPattern = std::string(platform::MapsFolder) + "*.map";

// Entry k at (20, 5 + 15k); the marker of entry s (counted from 1) at
// (1, 15s - 10), on the same row.
constexpr int EntryX = 20;
constexpr int FirstEntryY = 5;
constexpr int EntryStep = 15;
constexpr int MarkerX = 1;
constexpr int MarkerRowOffset = -10;
const std::string EntryEraser(platform::FoundNameSize, ' ');

constexpr int ListColour = platform::colours::Red;
constexpr int CursorColour = platform::colours::White;

std::int16_t ListCount = 0;
std::int16_t ListSelection = 0;

int MarkerY() {
  return EntryStep * ListSelection + MarkerRowOffset;
}

// Writes `text(record)` for every entry the search delivers, one row each;
// returns how many there were.
template <typename TextOfEntry>
std::int16_t WriteEntries(TextOfEntry text) {
  SearchRecord record;
  std::int16_t count = 0;
  int y = FirstEntryY;
  for (FindFirstMatch(MapSearchPattern, platform::ArchiveAttribute, record);
       SearchError == SearchOk; FindNextMatch(record)) {
    ++count;
    WriteTextAt(EntryX, y, text(record));
    y += EntryStep;
  }
  return count;
}

// Each entry as the whole 13-character FoundName, zero characters included.
void ShowList() {
  ListCount = WriteEntries([](const SearchRecord& record) {
    return std::string(record.FoundName.data(), record.FoundName.size());
  });
}

void EraseList() {
  WriteEntries([](const SearchRecord&) { return EntryEraser; });
}

void SelectUntilEnterOrEsc() {
  ListSelection = 1;
  do {
    WriteTextAt(MarkerX, MarkerY(), " ");
    if (LastKey == platform::ScanUp) --ListSelection;
    if (LastKey == platform::ScanDown) ++ListSelection;
    if (ListSelection > ListCount) ListSelection = 1;
    if (ListSelection < 1) ListSelection = ListCount;
    WriteTextAt(MarkerX, MarkerY(), ">");
    LastKey = platform::WaitKey();
  } while (LastKey != platform::KeyEnter && LastKey != platform::KeyEsc);
}

// Searches a third time and loads the entry whose count is ListSelection, by
// its whole name.
void LoadSelectedEntry() {
  SearchRecord record;
  int count = 0;
  for (FindFirstMatch(MapSearchPattern, platform::ArchiveAttribute, record);
       SearchError == SearchOk; FindNextMatch(record)) {
    if (++count == ListSelection) {
      LoadMapFile(platform::MapsFolder + record.RealName);
      return;
    }
  }
}

// The map just loaded, drawn whole, the cursor on cell (0, 0).
void ShowLoadedMap() {
  RedrawMap();
  platform::SetColor(CursorColour);
  CursorX = 0;
  CursorY = 0;
  platform::Rectangle(0, 0, CellSize, CellSize);
}

}  // namespace

void ListAndLoadMap() {
  ClearMapArea();
  platform::SetColor(ListColour);
  CursorX = 0;
  CursorY = 0;
  CurrentFieldType = 0;
  ShowList();
  SelectUntilEnterOrEsc();
  if (LastKey == platform::KeyEsc) {
    ClearPromptLine();
    ClearMapArea();
    RedrawMap();
    return;
  }
  WriteTextAt(MarkerX, MarkerY(), " ");
  EraseList();
  LoadSelectedEntry();
  ShowLoadedMap();
}

void ShowStartMap() {
  if (!platform::StartMapFile().empty()) ShowLoadedMap();
}

}  // namespace filemenu
