#include "editor/placing.h"

#include "editor/editor_state.h"
#include "editor/field_types.h"
#include "editor/screen_layout.h"
#include "gfxtext/gfxtext.h"
#include "platform/graph.h"

namespace editor {

using namespace colours;
using gfxtext::WriteNumberAt;
using platform::Line;
using platform::Rectangle;
using platform::SetColor;

namespace {

// The map cell under the cursor.
std::int16_t& CursorCell() {
  return MapGrid[static_cast<std::size_t>(CursorCellIndex())];
}

// Screen pixels CursorX + 1..CursorX + 10 by CursorY + 1..CursorY + 10, row by
// row: the interior and the right and bottom outline of the cursor cell. The
// left and top outline stay.
void BlankCursorCell() {
  for (int y = CursorY + 1; y <= CursorY + CellSize; ++y)
    for (int x = CursorX + 1; x <= CursorX + CellSize; ++x) platform::PutPixel(x, y, Black);
}

// Removes the GO field placed before, if it is still in the map, and remembers
// the new one; then redraws the map, which puts the cursor on cell (0, 0).
void ApplyGoRule() {
  const int here = CursorCellIndex();
  if (GoCellIndex >= 0 && GoCellIndex != here) {
    std::int16_t& before = MapGrid[static_cast<std::size_t>(GoCellIndex)];
    if (before == GoFieldType) before = 0;
  }
  GoCellIndex = static_cast<std::int16_t>(here);
  ClearMapArea();
  RedrawMap();
  CurrentFieldType = 0;
  WriteNumberAt(CurrentTypeValueX, StatusLineY, 0);
}

void DrawCursorFrameAt(int x, int y, int colour) {
  SetColor(colour);
  Rectangle(x, y, x + CellSize, y + CellSize);
}

}  // namespace

void PlaceField() {
  BlankCursorCell();
  CursorCell() = CurrentFieldType;
  DrawPlacedField(CurrentFieldType, CursorX, CursorY);
  if (CurrentFieldType == GoFieldType) ApplyGoRule();
  SetColor(White);
  WriteNumberAt(StoredTypeValueX, StatusLineY, CursorCell());
}

void RedrawMap() {
  DrawCursorFrameAt(CursorX, CursorY, Black);
  DrawRedrawnCells(MapGrid);
  CursorX = 0;
  CursorY = 0;
  DrawGridLines();
  DrawCursorFrameAt(0, 0, White);
}

void DrawRedrawnCells(const Grid& grid) {
  for (std::size_t i = 0; i < MapCells; ++i)
    DrawRedrawnField(grid[i], static_cast<std::int16_t>(CellSize * (i % MapColumns)),
                     static_cast<std::int16_t>(CellSize * (i / MapColumns)));
}

void DrawGridLines() {
  SetColor(Black);
  for (int i = 0; i <= MapRows; ++i) Line(0, CellSize * i, MapAreaRight, CellSize * i);
  for (int i = 0; i <= MapColumns; ++i) Line(CellSize * i, 0, CellSize * i, MapAreaBottom);
}

void ClearMapArea() {
  SetColor(Black);
  for (int y = 0; y <= MapAreaBottom; ++y) Line(0, y, MapAreaRight, y);
}

}  // namespace editor
