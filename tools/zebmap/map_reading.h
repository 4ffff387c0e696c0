// Reading a map file exactly as the editor's reader does, and telling where
// and why the file departs from what the editor writes.
//
// The grid equals what mapfiles::LoadMapFile puts into MapGrid for the same
// bytes (a unit test holds the two together); the findings say where the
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

#include "editor/editor_state.h"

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
  editor::Grid grid{};
  // In the order of their offsets; those about the whole map last.
  std::vector<Finding> findings;
  // The file is byte for byte what the editor's writer makes of `grid`.
  bool editor_form = false;
  // Writing `grid` in the editor's form keeps every number the file holds
  // with its value: the reading did not stop at a run that is no number, no
  // data lies where the editor never reads, and every value fits 16 bits.
  bool lossless = false;
};

// Reads the bytes of a map file, fed in pieces of any size.
class MapScanner {
 public:
  MapScanner();
  void Feed(std::string_view bytes);
  // Ends the file and returns what was read.
  MapReading Finish();

 private:
  void TakeByte(std::uint8_t c);
  void StartRun(std::uint8_t c);
  void EndRun();
  void AddFinding(std::uint64_t offset, int cell, std::string message);
  void CheckGoFields();
  void CheckLayout();

  enum class Phase { Numbers, AfterLastNumber, AfterEndOfData, Stopped };
  Phase phase_ = Phase::Numbers;
  MapReading reading_;
  std::uint64_t offset_ = 0;
  int next_cell_ = 0;
  bool in_run_ = false;
  std::uint64_t run_start_ = 0;
  std::uint64_t run_length_ = 0;
  std::string run_;  // its first characters, enough to judge it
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
std::string MapFileText(const editor::Grid& grid);

// "cell N (row R, column C)"
std::string CellName(int cell);

}  // namespace zebmap
