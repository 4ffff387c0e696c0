/*
 * Reads a map's bytes into a grid and lists where they depart from what the editor would write.
 * MapScanner hands the bytes to its reader, which fills the grid, and its callback methods turn
 * what the reader meets into findings and flags. Finish then judges the map as a whole, using the
 * flags, the offset of each number and the kept start of the file, and sorts the findings.
 * ReadMapBytes and ReadMapFile both go through the scanner, so bytes in memory and in a file are
 * judged alike.
 */
#include "tools/zebmap/map_reading.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hostio/stdio_file.h"

namespace zebmap {

using mapformat::LongestMapFile;
using mapformat::LongestNumberRun;
using mapformat::Run;
using mapformat::RunKind;
using mapgrid::MapCells;
using mapgrid::MapColumns;

namespace {

// Keeps a finding on one readable line however long the run in the file is.
constexpr std::size_t ShownRunLength = 24;

// A run as it is written, printable ASCII as it stands and other bytes as \xHH.
std::string ShowRun(std::string_view run, std::uint64_t length) {
  // `run` may hold just the start of the run, so `length` decides about the dots: a run of 30
  // characters shows 24 and then "...". A backslash is written as \x5C, so a shown \x can only be
  // an escape.
  std::string shown = "'";
  for (char c : run.substr(0, ShownRunLength)) {
    // Without the cast a byte above 127 could be negative as a char and print as FFFFFF.. in hex.
    const auto code = static_cast<unsigned char>(c);
    if (code > 32 && code < 127 && c != '\\') {
      shown += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", code);
      shown += hex;
    }
  }
  if (length > ShownRunLength) shown += "...";
  return shown + "'";
}

// Names blanks and control characters in words, since they would be invisible between quotes;
// other unprintable bytes appear as decimal numbers.
std::string ByteName(std::uint8_t c) {
  switch (c) {
    case ' ':
      return "a blank";
    case '\t':
      return "a tab";
    case '\n':
      return "a line feed";
    case '\r':
      return "a carriage return";
    case mapformat::EndOfData:
      return "a Ctrl-Z";
    default:
      break;
  }
  if (c > 32 && c < 127) return std::string("'") + static_cast<char>(c) + "'";
  return "the byte " + std::to_string(c);
}

}  // namespace

// Cells, rows and columns count from 0.
std::string CellName(int cell) {
  return "cell " + std::to_string(cell) + " (row " + std::to_string(cell / MapColumns) +
         ", column " + std::to_string(cell % MapColumns) + ")";
}

MapScanner::MapScanner() : reader_(reading_.grid, this) {
  cell_offsets_.reserve(MapCells);
  head_.reserve(LongestMapFile + 1);
}

// May be called with pieces cut anywhere, even inside a number. The reader sees all the bytes,
// while head_ stops growing at LongestMapFile + 1, so memory stays bounded for a file of any size;
// size_ still counts the whole file.
void MapScanner::Feed(std::string_view bytes) {
  // head_ does not exceed the limit, so this subtraction cannot wrap; once head_ is full it gives
  // 0 and nothing more is kept.
  const std::size_t kept = std::min(bytes.size(), LongestMapFile + 1 - head_.size());
  head_.append(bytes.substr(0, kept));
  reader_.Feed(bytes);
  size_ += bytes.size();
}

// Judges the value as stored, not as written, so a number beyond 16 bits may still land on a field
// type. Such a number gets one finding that covers both faults, and it makes the map lossy.
void MapScanner::NumberRead(int cell, const Run& run) {
  const std::int16_t value = mapformat::CellValue(run.value);
  const bool field_type = value >= 0 && value <= mapgrid::HighestFieldType;
  if (value != run.value) {
    beyond_16_bits_ = true;
    AddFinding(run.offset, cell,
               std::to_string(run.value) + " is beyond 16 bits and reads as " +
                   std::to_string(value) + (field_type ? "" : ", which is no field type (0..14)"));
  } else if (!field_type) {
    AddFinding(run.offset, cell, "value " + std::to_string(value) + " is no field type (0..14)");
  }
  // Done for faulty numbers too: cell_offsets_[n] has to be the offset of cell n, which
  // CheckGoFields and CheckLayout rely on.
  cell_offsets_.push_back(run.offset);
}

// Setting stopped_ makes the map lossy, so fmt will not replace the refused text with zeros.
void MapScanner::RunRefused(int cell, const Run& run) {
  stopped_ = true;
  const std::string shown = ShowRun(run.head, run.length);
  const char* const stops = ": reading stops, and this cell and every later cell read as 0";
  switch (run.kind) {
    case RunKind::TooLong:
      AddFinding(run.offset, cell,
                 shown + " is no number (a run of " + std::to_string(run.length) +
                     " characters, the reader takes at most " + std::to_string(LongestNumberRun) +
                     ")" + stops);
      return;
    case RunKind::NotANumber:
      AddFinding(run.offset, cell, shown + " is no number" + stops);
      return;
    case RunKind::Beyond32Bits:
      AddFinding(run.offset, cell, shown + " is beyond 32 bits" + stops);
      return;
    case RunKind::Number:
      return;
  }
}

// Unlike RunRefused this leaves the lossless flags alone, as does DataEnded: cells without a
// number read as 0 anyway, so writing those zeros out loses nothing.
void MapScanner::EndOfDataMark(int cell, std::uint64_t offset) {
  AddFinding(offset, cell, "a Ctrl-Z ends the data: this cell and every later cell read as 0");
}

void MapScanner::DataEnded(int cell, std::uint64_t offset) {
  AddFinding(offset, cell, "the data ends: this cell and every later cell read as 0");
}

// Ignored data makes the map lossy in either case, but gets a finding here only when it follows
// the last cell.
void MapScanner::DataNotRead(std::uint64_t offset, bool after_last_cell) {
  data_ignored_ = true;
  if (after_last_cell)
    AddFinding(offset, NoCell, "data after the 1920th number, which the editor never reads");
}

void MapScanner::AddFinding(std::uint64_t offset, int cell, std::string message) {
  reading_.findings.push_back({offset, cell, std::move(message)});
}

// One GO field is right. None gives a single finding without a place; with several, each after the
// first is reported and points back to the first.
void MapScanner::CheckGoFields() {
  std::vector<int> go_cells;
  for (std::size_t i = 0; i < reading_.grid.size(); ++i)
    if (reading_.grid[i] == mapgrid::GoFieldType) go_cells.push_back(static_cast<int>(i));
  if (go_cells.empty()) reading_.findings.push_back({std::nullopt, NoCell, "no GO field (type 6)"});
  // The lookup stays in range because cells without a number hold 0, not the GO type, so each GO
  // cell has an offset.
  for (std::size_t k = 1; k < go_cells.size(); ++k)
    AddFinding(cell_offsets_[static_cast<std::size_t>(go_cells[k])], go_cells[k],
               "another GO field (type 6); the first is " + CellName(go_cells[0]));
}

// Names the first byte where the file departs from the editor's form of the
// same grid, and the cell whose number or following blank it belongs to.
void MapScanner::CheckLayout() {
  const std::string expected = MapFileText(reading_.grid);
  std::size_t i = 0;
  while (i < head_.size() && i < expected.size() && head_[i] == expected[i]) ++i;
  const std::string found =
      i < head_.size() ? ByteName(static_cast<std::uint8_t>(head_[i])) : "the end of the file";
  const std::string wanted =
      i < expected.size()
          ? "where the editor writes " + ByteName(static_cast<std::uint8_t>(expected[i]))
          : "where the editor's form has ended";
  // The last number starting at or before byte i owns it. With numbers at offsets 0, 2 and 5 and i
  // = 3, upper_bound stops at the third, so the cell is 1. A difference before the first number
  // goes to cell 0.
  const auto after = std::upper_bound(cell_offsets_.begin(), cell_offsets_.end(), i);
  const int cell =
      after == cell_offsets_.begin() ? 0 : static_cast<int>(after - cell_offsets_.begin()) - 1;
  AddFinding(i, cell, "not the editor's one-line form: " + found + " " + wanted);
}

// The reader has to finish first, since the grid and the flags are final only then. Call it once:
// it moves the result out of the scanner.
MapReading MapScanner::Finish() {
  reader_.Finish();
  reading_.lossless = !stopped_ && !data_ignored_ && !beyond_16_bits_;
  const std::string expected = MapFileText(reading_.grid);
  // size_ is compared as well because head_ may hold only the start of a long file.
  reading_.editor_form = size_ == expected.size() && head_ == expected;
  CheckGoFields();
  // Only a file whose 1920 numbers all read as written can be judged by its layout.
  if (reader_.CellsRead() == MapCells && reading_.lossless && !reading_.editor_form) CheckLayout();
  // The GO and layout findings were added last but may belong earlier in the file. Findings at the
  // same offset keep the order in which they were added.
  std::stable_sort(reading_.findings.begin(), reading_.findings.end(),
                   [](const Finding& a, const Finding& b) {
                     // Findings without an offset go last. Two of them compare as equal, which the
                     // sort needs for a consistent order.
                     if (!a.offset || !b.offset) return a.offset.has_value() && !b.offset;
                     return *a.offset < *b.offset;
                   });
  return std::move(reading_);
}

MapReading ReadMapBytes(std::string_view bytes) {
  MapScanner scanner;
  scanner.Feed(bytes);
  return scanner.Finish();
}

std::optional<MapReading> ReadMapFile(const std::string& path, std::string& error) {
  // Binary mode keeps carriage returns and Ctrl-Z in the data and makes the offsets those of the
  // file itself, also on Windows.
  const hostio::StdioFile file = hostio::OpenStdioFile(path, "rb");
  if (!file) {
    error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  MapScanner scanner;
  std::array<char, 65536> buffer;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0)
    scanner.Feed(std::string_view(buffer.data(), n));
  // fread returns 0 at the end and on an error alike. Without this test a failed read would pass
  // for a map whose data ends early.
  if (std::ferror(file.get())) {
    error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  return scanner.Finish();
}

}  // namespace zebmap
