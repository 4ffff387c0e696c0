#include "tools/zebmap/map_reading.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "editor/field_types.h"
#include "hostio/stdio_file.h"
#include "mapfiles/map_file.h"

namespace zebmap {

using editor::MapCells;
using editor::MapColumns;
// The editor's reading rules (mapfiles/map_file.h).
using mapfiles::EndOfData;
using mapfiles::LargestMagnitude;
using mapfiles::LastSeparatorCode;
using mapfiles::LongestMapFile;
using mapfiles::LongestNumberRun;

namespace {

constexpr std::size_t ShownRunLength = 24;

enum class RunKind { Number, TooLong, NotANumber, Beyond32Bits };

struct RunValue {
  RunKind kind = RunKind::NotANumber;
  std::int64_t value = 0;
};

RunValue JudgeRun(std::string_view run, std::uint64_t length) {
  if (length > LongestNumberRun) return {RunKind::TooLong};
  const bool negative = run.front() == '-';
  if (run.front() == '-' || run.front() == '+') run.remove_prefix(1);
  if (run.empty() ||
      !std::all_of(run.begin(), run.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return {RunKind::NotANumber};
  std::int64_t magnitude = 0;
  for (char c : run) {
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > LargestMagnitude) return {RunKind::Beyond32Bits};
  }
  if (!negative && magnitude == LargestMagnitude) return {RunKind::Beyond32Bits};
  return {RunKind::Number, negative ? -magnitude : magnitude};
}

// The low 16 bits as a signed number, as the editor stores a cell.
std::int16_t Low16Bits(std::int64_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(value)));
}

// A run as it is written, printable ASCII as it stands and other bytes as \xHH.
std::string ShowRun(std::string_view run, std::uint64_t length) {
  std::string shown = "'";
  for (char c : run.substr(0, ShownRunLength)) {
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
    case EndOfData:
      return "a Ctrl-Z";
    default:
      break;
  }
  if (c > 32 && c < 127) return std::string("'") + static_cast<char>(c) + "'";
  return "the byte " + std::to_string(c);
}

}  // namespace

std::string CellName(int cell) {
  return "cell " + std::to_string(cell) + " (row " + std::to_string(cell / MapColumns) +
         ", column " + std::to_string(cell % MapColumns) + ")";
}

std::string MapFileText(const editor::Grid& grid) {
  std::string text;
  text.reserve(LongestMapFile);
  for (const std::int16_t cell : grid) {
    char field[8];
    char* end = std::to_chars(field, field + sizeof field, cell).ptr;
    text.append(field, end);
    text += mapfiles::NumberEnd;
  }
  return text;
}

MapScanner::MapScanner() {
  cell_offsets_.reserve(MapCells);
  head_.reserve(LongestMapFile + 1);
}

void MapScanner::Feed(std::string_view bytes) {
  const std::size_t kept = std::min(bytes.size(), LongestMapFile + 1 - head_.size());
  head_.append(bytes.substr(0, kept));
  for (const char c : bytes) {
    TakeByte(static_cast<std::uint8_t>(c));
    ++offset_;
  }
}

void MapScanner::TakeByte(std::uint8_t c) {
  if (phase_ == Phase::Numbers && in_run_) {
    if (c > LastSeparatorCode) {
      ++run_length_;
      if (run_.size() <= LongestNumberRun) run_ += static_cast<char>(c);
      return;
    }
    EndRun();
  }
  switch (phase_) {
    case Phase::Numbers:
      if (c == EndOfData) {
        AddFinding(offset_, next_cell_,
                   "a Ctrl-Z ends the data: this cell and every later cell read as 0");
        phase_ = Phase::AfterEndOfData;
      } else if (c > LastSeparatorCode) {
        StartRun(c);
      }
      break;
    case Phase::AfterLastNumber:
      if (c > LastSeparatorCode && !data_ignored_)
        AddFinding(offset_, NoCell, "data after the 1920th number, which the editor never reads");
      data_ignored_ = data_ignored_ || c > LastSeparatorCode;
      break;
    case Phase::AfterEndOfData:
      data_ignored_ = data_ignored_ || c > LastSeparatorCode;
      break;
    case Phase::Stopped:
      break;
  }
}

void MapScanner::StartRun(std::uint8_t c) {
  in_run_ = true;
  run_start_ = offset_;
  run_length_ = 1;
  run_.assign(1, static_cast<char>(c));
}

void MapScanner::EndRun() {
  in_run_ = false;
  const RunValue run = JudgeRun(run_, run_length_);
  const std::string shown = ShowRun(run_, run_length_);
  const char* const stops = ": reading stops, and this cell and every later cell read as 0";
  switch (run.kind) {
    case RunKind::TooLong:
      AddFinding(run_start_, next_cell_,
                 shown + " is no number (a run of " + std::to_string(run_length_) +
                     " characters, the reader takes at most " + std::to_string(LongestNumberRun) +
                     ")" + stops);
      phase_ = Phase::Stopped;
      return;
    case RunKind::NotANumber:
      AddFinding(run_start_, next_cell_, shown + " is no number" + stops);
      phase_ = Phase::Stopped;
      return;
    case RunKind::Beyond32Bits:
      AddFinding(run_start_, next_cell_, shown + " is beyond 32 bits" + stops);
      phase_ = Phase::Stopped;
      return;
    case RunKind::Number:
      break;
  }
  const std::int16_t cell = Low16Bits(run.value);
  const bool field_type = cell >= 0 && cell <= editor::HighestFieldType;
  if (cell != run.value) {
    beyond_16_bits_ = true;
    AddFinding(run_start_, next_cell_,
               std::to_string(run.value) + " is beyond 16 bits and reads as " +
                   std::to_string(cell) + (field_type ? "" : ", which is no field type (0..14)"));
  } else if (!field_type) {
    AddFinding(run_start_, next_cell_,
               "value " + std::to_string(cell) + " is no field type (0..14)");
  }
  reading_.grid[static_cast<std::size_t>(next_cell_)] = cell;
  cell_offsets_.push_back(run_start_);
  if (++next_cell_ == MapCells) phase_ = Phase::AfterLastNumber;
}

void MapScanner::AddFinding(std::uint64_t offset, int cell, std::string message) {
  reading_.findings.push_back({offset, cell, std::move(message)});
}

void MapScanner::CheckGoFields() {
  std::vector<int> go_cells;
  for (std::size_t i = 0; i < reading_.grid.size(); ++i)
    if (reading_.grid[i] == editor::GoFieldType) go_cells.push_back(static_cast<int>(i));
  if (go_cells.empty()) reading_.findings.push_back({std::nullopt, NoCell, "no GO field (type 6)"});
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
  const auto after = std::upper_bound(cell_offsets_.begin(), cell_offsets_.end(), i);
  const int cell =
      after == cell_offsets_.begin() ? 0 : static_cast<int>(after - cell_offsets_.begin()) - 1;
  AddFinding(i, cell, "not the editor's one-line form: " + found + " " + wanted);
}

MapReading MapScanner::Finish() {
  if (phase_ == Phase::Numbers && in_run_) EndRun();
  if (phase_ == Phase::Numbers)
    AddFinding(offset_, next_cell_, "the data ends: this cell and every later cell read as 0");
  reading_.lossless = phase_ != Phase::Stopped && !data_ignored_ && !beyond_16_bits_;
  const std::string expected = MapFileText(reading_.grid);
  reading_.editor_form = offset_ == expected.size() && head_ == expected;
  CheckGoFields();
  // Only a file whose 1920 numbers all read as written can be judged by its layout.
  if (phase_ == Phase::AfterLastNumber && reading_.lossless && !reading_.editor_form) CheckLayout();
  std::stable_sort(reading_.findings.begin(), reading_.findings.end(),
                   [](const Finding& a, const Finding& b) {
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
  if (std::ferror(file.get())) {
    error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  return scanner.Finish();
}

}  // namespace zebmap
