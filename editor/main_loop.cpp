/*
 * Runs the editor as an endless series of passes that hand one key along in the shared LastKey:
 * the first half of a pass acts on the key read before it, the second half waits for the next one.
 * The cursor, the map and the current field type are shared with placing and the file menu.
 * Start-up has to run first, because it opens the graphics screen and draws the palette that the
 * loop never redraws.
 */
#include "editor/main_loop.h"

#include <string>

#include "editor/editor_state.h"
#include "editor/field_types.h"
#include "editor/palette.h"
#include "editor/placing.h"
#include "editor/screen_layout.h"
#include "gfxtext/gfxtext.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "platform/dos_keys.h"
#include "platform/graph.h"

namespace editor {

using namespace platform;
using namespace platform::colours;
using gfxtext::WriteNumberAt;
using gfxtext::WriteTextAt;

namespace {

constexpr char DriverFolder[] = "c:\\zeb\\zeb\\graph";

constexpr std::uint8_t KeyCapitalF = 70;
constexpr std::uint8_t KeySmallF = 102;

struct StatusWrite {
  int x;
  const char* label;
};
// The trailing blanks wipe the old numbers: at 8 pixels a character, the nine of "Feld:    " cover
// x = 340..411, beyond the value's start at 380.
constexpr StatusWrite StatusLabels[] = {
    {150, "X:    "}, {200, "Y:    "}, {245, "Feldart:  "}, {340, "Feld:    "}};
constexpr int CursorXValueX = 165;
constexpr int CursorYValueX = 215;
constexpr int CellIndexValueX = 380;
// The "F" of the label, in its own colour.
constexpr int FieldLabelKeyX = 9;

FileMenuHandler file_menu = nullptr;

void DrawCursorFrame(int colour) {
  SetColor(colour);
  Rectangle(CursorX, CursorY, CursorX + CellSize, CursorY + CellSize);
}

void MoveCursor() {
  // The cursor moves in steps of CellSize from 0, so these tests hold x within 0..630 and y within
  // 0..290, and the cursor stays on a cell of the map.
  if (LastKey == ScanUp && CursorY > 0) CursorY -= CellSize;
  if (LastKey == ScanLeft && CursorX > 0) CursorX -= CellSize;
  if (LastKey == ScanDown && CursorY < LastCursorY) CursorY += CellSize;
  if (LastKey == ScanRight && CursorX < LastCursorX) CursorX += CellSize;
}

}  // namespace

void StartUp() {
  InitConsole();
  gfxtext::InitGraphics(DriverFolder);
  SetColor(Yellow);
  WriteTextAt(FieldLabelX, StatusLineY, "( )eld #");
  SetColor(Brown);
  WriteTextAt(FieldLabelKeyX, StatusLineY, "F");
  // White has to be the colour in force when DrawFixedScreen starts, as its first icon sets none.
  SetColor(White);
  WriteNumberAt(CurrentTypeValueX, StatusLineY, 0);
  CurrentFieldType = 0;
  DrawFixedScreen();
  CursorX = 0;
  CursorY = 0;
  GoCellIndex = NoGoCell;
}

void MainLoopPass() {
  ActOnLastKey();
  ReadNextKey();
}

void ActOnLastKey() {
  // The frame is erased before the move, while CursorX and CursorY still tell where it stands.
  DrawCursorFrame(Black);
  MoveCursor();
  DrawCursorFrame(White);
  ShowStatusLine();
  if (LastKey == KeySpace) PlaceField();
  if (LastKey == KeyCapitalF || LastKey == KeySmallF) AskFieldType();
}

void ReadNextKey() {
  LastKey = WaitKey();
  // The menu can leave an ordinary key behind: "f" at its prompt is no command there, so the next
  // pass opens the field dialogue.
  if (LastKey == KeyEsc && file_menu) file_menu();
}

void SetFileMenu(FileMenuHandler menu) {
  file_menu = menu;
}

void RunEditor(void (*after_start_up)()) {
  StartUp();
  if (after_start_up) after_start_up();
  for (;;) MainLoopPass();
}

void ShowStatusLine() {
  SetColor(Yellow);
  for (const StatusWrite& label : StatusLabels) WriteTextAt(label.x, StatusLineY, label.label);
  SetColor(White);
  WriteNumberAt(CursorXValueX, StatusLineY, CursorX);
  WriteNumberAt(CursorYValueX, StatusLineY, CursorY);
  WriteNumberAt(StoredTypeValueX, StatusLineY,
                MapGrid[static_cast<std::size_t>(CursorCellIndex())]);
  WriteNumberAt(CellIndexValueX, StatusLineY, static_cast<std::int16_t>(CursorCellIndex()));
}

void AskFieldType() {
  SetColor(Yellow);
  WriteTextAt(FieldLabelX, PromptLineY, "Geben sie die Feldnummer ein:");
  std::int16_t n;
  // The dialogue cannot be cancelled: a number outside the range blanks the entry and asks again.
  do {
    WriteTextAt(FieldNumberEntryX, PromptLineY, std::string(42, ' '));
    gfxtext::ReadNumberAt(FieldNumberEntryX, PromptLineY, n);
  } while (n < 0 || n > HighestFieldType);
  SetColor(Black);
  for (int y = PromptLineY; y <= PromptLineBottom; ++y) Line(0, y, ScreenWidth, y);
  SetColor(White);
  // Without the blanks, a 5 written over 14 would read 54.
  WriteTextAt(CurrentTypeValueX, StatusLineY, "  ");
  WriteNumberAt(CurrentTypeValueX, StatusLineY, n);
  CurrentFieldType = n;
}

}  // namespace editor
