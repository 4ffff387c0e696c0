// Reading a map file with the editor's own reader (mapformat/map_file.h), and
// telling where and why the file departs from what the editor writes.
//
// The grid is what the editor's load puts into MapGrid for the same bytes;
// the findings say where the
// reading stopped and why, which values the editor would not place, where the
// GO field rule is broken, what lies after the 1920th number, and where the
// layout differs from the editor's one-line form. Called by every zebmap
// command that reads a map.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mapformat/map_file.h"
#include "mapgrid/map_grid.h"

namespace zebmap {

constexpr int NoCell = -1;

struct Finding {
  // Byte offset in the file, from 0; none for a finding about the whole map.
  std::optional<std::uint64_t> offset;
  // The cell concerned (CellIndex), or NoCell.
  int cell = NoCell;
  std::string message;
};

struct MapReading {
  mapgrid::Grid grid{};
  // In the order of their offsets; those about the whole map last.
  std::vector<Finding> findings;
  // The file is byte for byte what the editor's writer makes of `grid`.
  bool editor_form = false;
  // Writing `grid` in the editor's form keeps every number the file holds
  // with its value: the reading did not stop at a run that is no number, no
  // data lies where the editor never reads, and every value fits 16 bits.
  bool lossless = false;
};

// Reads the bytes of a map file, fed in pieces of any size, and turns what
// the reader meets into findings.
class MapScanner : private mapformat::ReadingSink {
 public:
  MapScanner();
  void Feed(std::string_view bytes);
  // Ends the file and returns what was read.
  MapReading Finish();

 private:
  void NumberRead(int cell, const mapformat::Run& run) override;
  void RunRefused(int cell, const mapformat::Run& run) override;
  void EndOfDataMark(int cell, std::uint64_t offset) override;
  void DataEnded(int cell, std::uint64_t offset) override;
  void DataNotRead(std::uint64_t offset, bool after_last_cell) override;

  void AddFinding(std::uint64_t offset, int cell, std::string message);
  void CheckGoFields();
  void CheckLayout();

  MapReading reading_;
  mapformat::MapReader reader_;
  std::uint64_t size_ = 0;
  bool stopped_ = false;
  bool data_ignored_ = false;
  bool beyond_16_bits_ = false;
  std::vector<std::uint64_t> cell_offsets_;  // where each cell's number starts
  std::string head_;                         // the file's first bytes, for the layout
};

MapReading ReadMapBytes(std::string_view bytes);
// Reads a host file; none, with `error` set to a one-line reason, when it
// cannot be opened or read.
std::optional<MapReading> ReadMapFile(const std::string& path, std::string& error);

// The bytes the editor's writer makes of a grid: each cell in decimal, then
// one blank.
using mapformat::MapFileText;

// "cell N (row R, column C)"
std::string CellName(int cell);

}  // namespace zebmap
