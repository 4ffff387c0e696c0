// The editor screen's fixed regions, in screen pixels (origin top left, x to
// the right 0..639, y downwards 0..479), both ends included, as the editor,
// the file menu, the load list and zebmap's pictures place their drawings.
#pragma once

#include "mapgrid/map_grid.h"

namespace editor {

// Screen pixels between cell origins; a cell's square runs over CellSize + 1
// pixels, sharing its outline with its neighbours.
constexpr int CellSize = 10;

// The map area: rows 0..300, columns 0..640 (one past the screen's right
// edge, which the device discards).
constexpr int MapAreaBottom = mapgrid::MapRows * CellSize;
constexpr int MapAreaRight = mapgrid::MapColumns * CellSize;
constexpr int MapAreaHeight = MapAreaBottom + 1;
// The cursor's farthest cell origin.
constexpr int LastCursorX = MapAreaRight - CellSize;
constexpr int LastCursorY = MapAreaBottom - CellSize;

// The separator bands: six blue rows each, 315..320 and 395..400.
constexpr int BandRows = 6;
constexpr int UpperBandBottom = 320;
constexpr int LowerBandBottom = 400;

// The prompt line, rows 325..335: the field-number prompt from x = 1 with the
// typed number at x = 300; the menu's texts from x = 150.
constexpr int PromptLineY = 325;
constexpr int PromptLineBottom = 335;
constexpr int FieldNumberEntryX = 300;
constexpr int PromptTextX = 150;

// The status line, text at row 380: the field-type label at x = 1 with the
// current type at x = 67, then the cursor and its cell at x = 150..412.
constexpr int StatusLineY = 380;
constexpr int FieldLabelX = 1;
constexpr int CurrentTypeValueX = 67;  // the number after "(F)eld #"
constexpr int StoredTypeValueX = 310;  // the number after "Feldart:"

// The palette strip: numbers at row 410, icons in rows 419..441.
constexpr int PaletteNumberY = 410;
constexpr int PaletteIconTop = 419;
constexpr int PaletteIconBottom = 441;

}  // namespace editor
