// The editor state: the map being edited, the cursor, the chosen field type,
// the place of the GO field and the last key. Global, zero at process start,
// read and written in place by the editor and the file menu.
#pragma once

#include <cstdint>

#include "editor/screen_layout.h"
#include "mapgrid/map_grid.h"

namespace editor {

using mapgrid::CellIndex;
using mapgrid::GoFieldType;
using mapgrid::Grid;
using mapgrid::MapCells;
using mapgrid::MapColumns;
using mapgrid::MapRows;

constexpr std::int16_t NoGoCell = -1;

// Row after row, 64 cells a row; each cell holds a field type.
extern Grid MapGrid;
// Screen pixels of the cell under the cursor: multiples of 10, 0..630 and 0..290.
extern std::int16_t CursorX;
extern std::int16_t CursorY;
// The field type that Space places.
extern std::int16_t CurrentFieldType;
// The cell of the last GO field placed in this run; -1 for none.
extern std::int16_t GoCellIndex;
// The code read last from the keyboard; each pass of the main loop acts on it.
extern std::uint8_t LastKey;

inline int CursorCellIndex() {
  return CellIndex(CursorX / CellSize, CursorY / CellSize);
}

// Zeroes the whole state, as at process start. For tests.
void ResetEditorState();

}  // namespace editor
