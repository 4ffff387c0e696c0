// The map file: the 1920 cells of a grid in CellIndex order as decimal
// numbers, each followed by one blank, with no line break, header or end
// marker. One reader and one writer, for the editor's loads and saves (DOS
// paths on drive C, platform/dos_files.h) and for zebmap (host files).
//
// The reader takes the bytes one after the other and fills the grid; what it
// meets on the way (where the data stops and why) goes to a sink when one is
// given: the editor passes none, zebmap's check turns it into findings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mapgrid/map_grid.h"
#include "platform/dos_files.h"

namespace mapformat {

// The reading rules: codes 0..32 other than Ctrl-Z separate the numbers,
// Ctrl-Z ends the data, a run of more than LongestNumberRun characters is no
// number, and a number is an optional sign and decimal digits within the
// signed 32-bit range, of which the cell keeps the low 16 bits.
constexpr std::uint8_t EndOfData = 26;  // Ctrl-Z
constexpr std::uint8_t LastSeparatorCode = 32;
// A longer run is no number, so a huge run costs no more than a short one.
constexpr std::size_t LongestNumberRun = 32;
constexpr std::int64_t LargestMagnitude = 2147483648;  // of a negative 32-bit number

// What the writer puts after each number.
constexpr char NumberEnd = ' ';
// The longest file the writer makes: every cell "-32768 ".
constexpr std::size_t LongestMapFile = 7 * mapgrid::MapCells;

// One run of characters between separators, and what it stands for.
enum class RunKind { Number, TooLong, NotANumber, Beyond32Bits };
struct Run {
  std::uint64_t offset = 0;  // of its first byte in the file, from 0
  std::uint64_t length = 0;
  std::string_view head;  // its first characters, at most LongestNumberRun + 1
  RunKind kind = RunKind::NotANumber;
  std::int64_t value = 0;  // of a Number: -2^31..2^31 - 1
};

// The value a cell keeps of a number: its low 16 bits, signed.
std::int16_t CellValue(std::int64_t number);

// What the reader meets, in file order. Cells are CellIndex values.
class ReadingSink {
 public:
  virtual ~ReadingSink() = default;
  // The run is a number; the cell now holds CellValue(run.value).
  virtual void NumberRead(int cell, const Run& run) = 0;
  // The run is no number: reading stops, this cell and every later one stay 0.
  virtual void RunRefused(int cell, const Run& run) = 0;
  // A Ctrl-Z before the last cell: this cell and every later one stay 0.
  virtual void EndOfDataMark(int cell, std::uint64_t offset) = 0;
  // The file ended before the last cell: this cell and every later one stay 0.
  virtual void DataEnded(int cell, std::uint64_t offset) = 0;
  // The first character of a run after the data ended at a Ctrl-Z
  // (`after_last_cell` false) or after the last cell (true): never read.
  virtual void DataNotRead(std::uint64_t offset, bool after_last_cell) = 0;
};

class MapReader {
 public:
  // Sets every cell of the grid to 0; the grid must outlive the reader.
  explicit MapReader(mapgrid::Grid& grid, ReadingSink* sink = nullptr);

  void TakeByte(std::uint8_t c);
  void Feed(std::string_view bytes);
  // The end of the file.
  void Finish();

  // True once no later byte can change the grid (the last cell read, a
  // Ctrl-Z, a run that is no number): a reader without a sink may stop.
  bool DataOver() const { return phase_ != Phase::Numbers; }
  // How many cells the file's numbers filled so far.
  int CellsRead() const { return next_cell_; }

 private:
  void EndRun();

  enum class Phase { Numbers, AfterLastCell, AfterEndOfData, Stopped };
  mapgrid::Grid& grid_;
  ReadingSink* sink_;
  Phase phase_ = Phase::Numbers;
  std::uint64_t offset_ = 0;
  int next_cell_ = 0;
  bool in_run_ = false;
  bool data_not_read_told_ = false;
  std::uint64_t run_start_ = 0;
  std::uint64_t run_length_ = 0;
  char run_head_[LongestNumberRun + 1] = {};
  std::size_t run_kept_ = 0;
};

// The text the writer puts in a map file for the grid.
std::string MapFileText(const mapgrid::Grid& grid);

// Where and why a map file could not be written.
struct WriteFailure {
  std::string host_path;  // the host file written; empty when DOS rejects the path
  std::string reason;     // in the system's words where the system said no

  // The failure on an error line after the DOS path: " (HOST): REASON".
  std::string Told() const;
};

// Writes the grid to the file at the DOS path (code page 437, on drive C) or
// to the host file, replacing an existing file of that name in one
// step. False when the file could not be written, with the failure told in
// `failure` when one is given; then an existing file of that name is left
// exactly as it was.
bool WriteMapFile(const std::string& dos_path, const mapgrid::Grid& grid,
                  WriteFailure* failure = nullptr);
bool WriteMapFile(const platform::HostFileName& file, const mapgrid::Grid& grid,
                  WriteFailure* failure = nullptr);

// Reads the file at the DOS path into the grid with a MapReader: the end of
// the file or a Ctrl-Z leaves the later cells 0; a run of characters that is
// no number makes its cell and every later cell 0. A missing or unreadable
// file gives an empty map. What follows the last cell is not read.
void ReadMapFile(const std::string& dos_path, mapgrid::Grid& grid);

// How many cells ReadMapFile fills from the file's numbers: MapCells for a
// file that holds a whole map, 0 for a missing or unreadable file.
std::size_t MapCellsRead(const std::string& dos_path);

// ReadMapFile of a host file named directly; returns how many cells the
// file's numbers filled, none when the file cannot be opened.
std::optional<std::size_t> ReadMapFile(const platform::HostFileName& file, mapgrid::Grid& grid);

// Whether the file at the DOS path holds exactly this text.
enum class FileContent { Missing, Same, Different };
FileContent CompareFileText(const std::string& dos_path, std::string_view text);

// Copies the file at a DOS path, byte for byte, replacing `to` in one step;
// false with the failure told when it cannot (then `to` is as it was).
bool CopyFile(const std::string& from, const std::string& to, WriteFailure* failure);

}  // namespace mapformat
