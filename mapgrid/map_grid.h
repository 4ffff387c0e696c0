// The map: 64 columns by 30 rows of cells, stored row after row, each cell a
// signed 16-bit value that is normally a field type. What the editor edits,
// the map file holds and zebmap reads and writes; nothing here draws or
// touches a file.
#pragma once

#include <array>
#include <cstdint>

namespace mapgrid {

constexpr int MapColumns = 64;
constexpr int MapRows = 30;
constexpr int MapCells = MapColumns * MapRows;

using Grid = std::array<std::int16_t, MapCells>;

// The field types are 0..HighestFieldType; any other cell value is no field
// type, though the grid and the map file carry it unchanged.
constexpr int FieldTypeCount = 15;
constexpr std::int16_t HighestFieldType = FieldTypeCount - 1;
constexpr std::int16_t EmptyFieldType = 0;
constexpr std::int16_t GoFieldType = 6;

// The cell of column 0..63 and row 0..29: 0..1919, row after row.
constexpr int CellIndex(int column, int row) {
  return row * MapColumns + column;
}

}  // namespace mapgrid
