/*
 * Carries out the Esc menu on the prompt line and the autosave made on quitting or closing.
 * FileMenu reads one key, takes a snapshot of the map, runs the command and then lets the history
 * keep what the command replaced. LastKey is shared with the main loop and also tells the menu how
 * a dialogue ended, with Esc meaning cancelled. Each write over an existing map file first reads
 * or copies the old content, because afterwards it is gone.
 */
#include "filemenu/file_menu.h"

#include <cstdint>

#include "editor/editor_state.h"
#include "editor/placing.h"
#include "editor/screen_layout.h"
#include "filemenu/editor_map.h"
#include "filemenu/load_list.h"
#include "gfxtext/gfxtext.h"
#include "mapformat/map_file.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/dos_keys.h"
#include "platform/drive.h"
#include "platform/graph.h"
#include "platform/process.h"
#include "platform/report.h"

namespace filemenu {

using namespace editor;
using gfxtext::WriteTextAt;
using platform::SetColor;
using platform::WaitKey;
using namespace mapformat;

namespace {

constexpr char AutosaveName[] = "auto.map";
// Where the autosave before the last one is kept.
constexpr char PreviousAutosaveName[] = "autoalt.map";
constexpr char MapExtension[] = ".map";

constexpr char MenuPrompt[] = "(N)eu / (S)peichern / (L)aden / (A)utosave laden / (Q)uit ?";
constexpr char NamePrompt[] = "Name eingeben (Nur 6 Buchstaben):                          ";
constexpr std::size_t PromptLineLength = 59;
// Equal lengths let the name prompt cover the menu prompt completely and let one run of 59 blanks
// erase either; sizeof also counts the closing zero, hence the - 1.
static_assert(sizeof MenuPrompt - 1 == PromptLineLength &&
              sizeof NamePrompt - 1 == PromptLineLength);
// Shorter than the prompts, so the next menu prompt covers it whole.
constexpr char SaveFailedMessage[] = "Fehler: Karte wurde nicht gespeichert!";

// The typed name: its k-th character at (510 + 10k, 325).
constexpr int NameCharX = 510;
// The sixth and last character stands at 510 + 10 * 5 = 560, still inside the stretch that
// ClearPromptLine blanks.
constexpr int NameCharStep = 10;

constexpr int MenuColour = platform::colours::LightRed;
constexpr int NamePromptColour = platform::colours::Magenta;
constexpr int NameColour = platform::colours::Yellow;
constexpr int ErrorColour = platform::colours::LightRed;

// The exit screen, code page 437 (0x81 u umlaut, 0x84 a umlaut), and its
// console colours.
constexpr char ThanksText[] = "Danke f\x81r das Nutzen des Leveleditors von ";
constexpr char GameName[] = "ZEB";
constexpr char SavedLine[] = "==> Die aktuelle Karte wurde unter auto.map gesichert.";
constexpr char HowToLoadLine[] =
    "==> Zum Laden einfach im Men\x81 \"A\" f\x81r autosave laden w\x84hlen...";
constexpr char NotSavedLine[] =
    "==> FEHLER: Die Karte konnte nicht unter auto.map gesichert werden!";
// The literal is split because a hex escape takes every hex digit that follows: the "c" after \x81
// would become part of the number.
constexpr char PressEnterLine[] =
    "Zum Beenden Enter dr\x81"
    "cken...";
constexpr int EmptyLinesBeforeEnter = 4;
constexpr int ThanksColour = platform::colours::LightRed;
constexpr int BlinkingYellow = platform::colours::Yellow + platform::colours::Blink;
constexpr int InfoColour = platform::colours::LightBlue;
constexpr int NotSavedColour = platform::colours::LightRed;
constexpr int PressEnterColour = platform::colours::DarkGrey;

// Kept apart because the menu treats each differently: Cancelled leaves at once, Failed puts a
// message on the cleared prompt line.
enum class SaveOutcome { Saved, Failed, Cancelled };

void NewMap() {
  ClearMapArea();
  // GoCellIndex may still point at a cell of the old map; that does no harm, as the GO rule checks
  // that the cell holds a GO field before emptying it.
  MapGrid.fill(0);
}

// Reads the name into `name` until Enter or Esc; the last key stays in LastKey.
void ReadMapName(std::string& name) {
  do {
    LastKey = WaitKey();
    // Once six characters are in, further ones are dropped without an echo.
    if (LastKey >= FirstNameCode && LastKey <= LastNameCode && name.size() < MaxNameLength) {
      WriteTextAt(NameCharX + NameCharStep * static_cast<int>(name.size()), PromptLineY,
                  std::string(1, static_cast<char>(LastKey)));
      name += static_cast<char>(LastKey);
    }
    if (LastKey == platform::KeyBackspace) {
      if (!name.empty()) name.pop_back();
      // After the pop, size() is the index of the removed character: from "abc" it is 2, so the
      // blank goes to x = 530. On an empty name it only blanks the first position.
      WriteTextAt(NameCharX + NameCharStep * static_cast<int>(name.size()), PromptLineY, " ");
    }
  } while (LastKey != platform::KeyEnter && LastKey != platform::KeyEsc);
}

SaveOutcome SaveUnderTypedName() {
  SetColor(NamePromptColour);
  WriteTextAt(PromptTextX, PromptLineY, NamePrompt);
  SetColor(NameColour);
  std::string name;
  ReadMapName(name);
  const std::string path = platform::MapsFolder + name + MapExtension;
  ClearPromptLine();
  // Tested before any file is touched, so Esc leaves the disk as it was; the prompt line is
  // already clear by then.
  if (LastKey == platform::KeyEsc) return SaveOutcome::Cancelled;
  // The map file's old content goes into the history once the save has
  // replaced it with another.
  const auto old_bytes = MapFileBytes(path);
  // The old bytes had to be read before this call overwrites them.
  if (!SaveMapFile(path)) return SaveOutcome::Failed;
  if (old_bytes && *old_bytes != MapFileText(MapGrid))
    KeepReplacedFile(path, *old_bytes, history::Reason::Save);
  return SaveOutcome::Saved;
}

void ShowSaveFailed() {
  SetColor(ErrorColour);
  WriteTextAt(PromptTextX, PromptLineY, SaveFailedMessage);
}

void LoadAutosave() {
  // RedrawMap does not draw empty cells, so pictures of the old map would stay without this.
  ClearMapArea();
  CursorX = 0;
  CursorY = 0;
  CurrentFieldType = 0;
  LoadMapFile(AutosavePath);
  RedrawMap();
}

void ShowExitScreen(bool saved) {
  using namespace platform;
  WriteConsoleLine();
  SetConsoleColor(ThanksColour);
  WriteConsole(ThanksText);
  SetConsoleColor(BlinkingYellow);
  WriteConsoleLine(GameName);
  WriteConsoleLine();
  if (saved) {
    SetConsoleColor(InfoColour);
    WriteConsoleLine(SavedLine);
    WriteConsoleLine(HowToLoadLine);
  } else {
    SetConsoleColor(NotSavedColour);
    WriteConsoleLine(NotSavedLine);
  }
  for (int i = 0; i < EmptyLinesBeforeEnter; ++i) WriteConsoleLine();
  SetConsoleColor(PressEnterColour);
  WriteConsoleLine(PressEnterLine);
}

[[noreturn]] void Quit() {
  // The map is written before the exit screen waits for Enter, so nothing depends on how that wait
  // ends. The result selects both the text shown and the exit code.
  const bool saved = SaveAutosave();
  if (!saved) KeepAfterFailedAutosave();
  platform::RestoreCrtMode();
  platform::ClearTextScreen();
  ShowExitScreen(saved);
  platform::WaitForEnter();
  platform::Halt(saved ? platform::ExitOk : platform::ExitAutosaveFailed);
}

}  // namespace

const std::string AutosavePath = std::string(platform::MapsFolder) + AutosaveName;

void FileMenu() {
  SetColor(MenuColour);
  WriteTextAt(PromptTextX, PromptLineY, MenuPrompt);
  LastKey = WaitKey();
  bool save_failed = false;
  // Has to be taken before the switch, whose commands overwrite MapGrid and the known state.
  const EditedMap before = EditedMapNow();
  switch (LastKey) {
    case 'N':
    case 'n':
      NewMap();
      ForgetKnownMap();
      KeepIfReplaced(before, history::Reason::New);
      break;
    case 'S':
    case 's': {
      const SaveOutcome outcome = SaveUnderTypedName();
      // Returns with Esc still in LastKey; there is nothing to clear or to report.
      if (outcome == SaveOutcome::Cancelled) return;
      save_failed = outcome == SaveOutcome::Failed;
      break;
    }
    case 'L':
    case 'l':
      ListAndLoadMap();
      // Esc as the last key means the list was left by cancelling, so the history check is
      // skipped.
      if (LastKey == platform::KeyEsc) return;
      KeepIfReplaced(before, history::Reason::Load);
      break;
    case 'A':
    case 'a':
      LoadAutosave();
      KeepIfReplaced(before, history::Reason::Autosave);
      break;
    case 'Q':
    case 'q':
      // Needs no break, since Quit does not return. Keys that match no case simply fall through to
      // the clearing below.
      Quit();
  }
  ClearPromptLine();
  // Comes after the clearing, which would otherwise wipe the message.
  if (save_failed) ShowSaveFailed();
}

void ClearPromptLine() {
  WriteTextAt(PromptTextX, PromptLineY, std::string(PromptLineLength, ' '));
}

namespace {

// Before auto.map is replaced by another map, the map in it is kept as
// autoalt.map, so that quitting without loading it never loses the work of
// the last run. When it cannot be kept, auto.map is not replaced either. The
// autoalt.map it replaces goes into the history.
bool KeepPreviousAutosave(const std::string& new_text) {
  // Only a differing auto.map needs a copy. Saving the same map twice therefore leaves the older
  // map in autoalt.map instead of replacing it with a duplicate.
  if (CompareFileText(AutosavePath, new_text) != FileContent::Different) return true;
  const std::string kept_path = std::string(platform::MapsFolder) + PreviousAutosaveName;
  // Read before the copy overwrites it. With map A in auto.map, B in autoalt.map and C being
  // saved, A moves to autoalt.map, B goes into the history and C becomes auto.map.
  const auto old_bytes = MapFileBytes(kept_path);
  WriteFailure failure;
  if (CopyFile(AutosavePath, kept_path, &failure)) {
    // Compares the file as it now reads with its old bytes, so an unchanged autoalt.map makes no
    // entry.
    if (old_bytes && MapFileBytes(kept_path) != old_bytes)
      KeepReplacedFile(kept_path, *old_bytes, history::Reason::Autosave);
    return true;
  }
  platform::ReportError("cannot keep the previous autosave as " + platform::Cp437ToUtf8(kept_path) +
                        failure.Told());
  return false;
}

}  // namespace

bool SaveAutosave() {
  // The order matters: && skips the write when the previous autosave could not be kept, which
  // leaves auto.map untouched.
  return KeepPreviousAutosave(MapFileText(MapGrid)) && SaveMapFile(AutosavePath);
}

void AutosaveOnClose() {
  // On success it returns to its caller; only a failed autosave ends the process from here, after
  // the map has been offered to the history.
  if (SaveAutosave()) return;
  KeepAfterFailedAutosave();
  platform::Halt(platform::ExitAutosaveFailed);
}

}  // namespace filemenu
