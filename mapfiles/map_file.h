// The map file: the 1920 cells of a grid in CellIndex order as decimal
// numbers, each followed by one blank, with no line break, header or end
// marker. The file menu's save and quit commands write MapGrid with
// SaveMapFile, its autosave load and the load list read MapGrid with
// LoadMapFile; zebmap writes grids of its own with WriteMapFile, and its
// checker (tools/zebmap/map_reading.h) reads by the rules below. Paths are
// DOS paths (platform/dos_files.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/editor_state.h"

namespace mapfiles {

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
constexpr std::size_t LongestMapFile = 7 * editor::MapCells;

// The text the writer puts in a map file for the grid.
std::string MapFileText(const editor::Grid& grid);

// Where and why a map file could not be written.
struct WriteFailure {
  std::string host_path;  // the host file of the DOS path; empty when DOS rejects the path
  std::string reason;

  // The failure on an error line after the DOS path: " (HOST): REASON".
  std::string Told() const;
};

// Writes the grid to the file, replacing an existing file of that name in one
// step. False when the file could not be written, with the failure told in
// `failure` when one is given; then an existing file of that name is left
// exactly as it was.
bool WriteMapFile(const std::string& path, const editor::Grid& grid,
                  WriteFailure* failure = nullptr);

// Sets every cell of the grid to 0 and reads the file's numbers into cells 0,
// 1, ... 1919. The end of the file or a Ctrl-Z leaves the later cells 0; a run
// of characters that is no number makes its cell and every later cell 0. A
// missing or unreadable file gives an empty map.
void ReadMapFile(const std::string& path, editor::Grid& grid);

// How many cells ReadMapFile fills from the file's numbers before the data
// ends, a Ctrl-Z comes or a run is no number: MapCells for a file that holds
// a whole map, 0 for a missing or unreadable file. What follows the last cell
// is not read.
std::size_t MapCellsRead(const std::string& path);

// Whether the file holds exactly this text.
enum class FileContent { Missing, Same, Different };
FileContent CompareFileText(const std::string& path, std::string_view text);

// Copies the file, byte for byte, replacing `to` in one step; false with the
// failure told when it cannot (then `to` is as it was).
bool CopyFile(const std::string& from, const std::string& to, WriteFailure* failure);

// WriteMapFile of MapGrid. A failure also gets one line on standard error
// naming the DOS path, the host path and the reason.
bool SaveMapFile(const std::string& path);

// ReadMapFile into MapGrid. Draws nothing.
void LoadMapFile(const std::string& path);

}  // namespace mapfiles
