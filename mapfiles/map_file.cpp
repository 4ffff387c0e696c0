/*
 * Reads and writes the grid as text, and copies or compares files byte by byte. Reading goes
 * through NumberReader, which cuts the bytes into runs and has NumberOfRun judge each; once ended
 * it gives no more numbers, so ReadMapFile and MapCellsRead stop at the same place. Writing builds
 * the whole text first and counts as done only when the writer's Commit succeeds. SaveMapFile and
 * LoadMapFile apply this to the editor's shared MapGrid.
 */
#include "mapfiles/map_file.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "editor/editor_state.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/report.h"

namespace mapfiles {

namespace {

// The number a run stands for: an optional sign and one or more decimal
// digits within the signed 32-bit range, of which the cell keeps the low 16
// bits. None for anything else.
std::optional<std::int16_t> NumberOfRun(std::string_view run) {
  if (run.size() > LongestNumberRun) return std::nullopt;
  const bool negative = !run.empty() && run.front() == '-';
  if (!run.empty() && (run.front() == '-' || run.front() == '+')) run.remove_prefix(1);
  if (run.empty()) return std::nullopt;
  std::int64_t magnitude = 0;
  for (char c : run) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    // Checked at each digit, as a run may have 32 digits, more than 64 bits can hold.
    if (magnitude > LargestMagnitude) return std::nullopt;
  }
  // -2147483648 is in range, 2147483648 is not.
  if (!negative && magnitude == LargestMagnitude) return std::nullopt;
  // 40000 is 0x9C40 and becomes -25536; 70000 becomes 4464.
  const auto bits = static_cast<std::uint32_t>(negative ? -magnitude : magnitude);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits & 0xFFFF));
}

// Reads the numbers of a map file one after the other.
class NumberReader {
 public:
  explicit NumberReader(std::string_view path) : file_(path) {}

  // The next number; none once the data has ended (end of file, Ctrl-Z) or a
  // run was no number. Codes 0..32 other than Ctrl-Z separate the runs.
  std::optional<std::int16_t> Next() {
    std::optional<std::uint8_t> c;
    while (!ended_ && (c = file_.ReadByte()) && *c <= LastSeparatorCode) ended_ = *c == EndOfData;
    if (ended_ || !c) return std::nullopt;
    std::string run;
    // Stops at 33 characters, enough for NumberOfRun to refuse the run without the rest being
    // read.
    do run += static_cast<char>(*c);
    while (run.size() <= LongestNumberRun && (c = file_.ReadByte()) && *c > LastSeparatorCode);
    // The byte that ended the run is already consumed, so a Ctrl-Z there must be remembered: 12,
    // Ctrl-Z, 34 gives 12 and then nothing.
    ended_ = c && *c == EndOfData;
    const auto number = NumberOfRun(run);
    if (!number) ended_ = true;
    return number;
  }

 private:
  platform::DosFileReader file_;
  bool ended_ = false;
};

}  // namespace

std::string MapFileText(const editor::Grid& grid) {
  std::string text;
  text.reserve(LongestMapFile);
  for (const std::int16_t cell : grid) {
    // Room for the six characters of -32768 and the blank; to_chars is offered one less than the
    // size so that the blank still fits.
    char field[8];
    char* end = std::to_chars(field, field + sizeof field - 1, cell).ptr;
    *end++ = NumberEnd;
    text.append(field, end);
  }
  return text;
}

bool WriteMapFile(const std::string& path, const editor::Grid& grid, WriteFailure* failure) {
  platform::DosFileWriter file(path);
  file.Write(MapFileText(grid));
  if (file.Commit()) return true;
  if (failure) *failure = {file.HostPath(), file.FailureReason()};
  return false;
}

FileContent CompareFileText(const std::string& path, std::string_view text) {
  platform::DosFileReader file(path);
  if (!file.Opened()) return FileContent::Missing;
  for (const char expected : text) {
    const auto byte = file.ReadByte();
    // A file shorter than the text ends here too. The cast keeps codes above 127 from comparing as
    // negative where char is signed.
    if (!byte || *byte != static_cast<std::uint8_t>(expected)) return FileContent::Different;
  }
  return file.ReadByte() ? FileContent::Different : FileContent::Same;
}

bool CopyFile(const std::string& from, const std::string& to, WriteFailure* failure) {
  platform::DosFileReader in(from);
  platform::DosFileWriter out(to);
  while (const auto byte = in.ReadByte())
    out.Write(std::string_view(reinterpret_cast<const char*>(&*byte), 1));
  // Without a readable source Commit is not reached, so `to` is not replaced by an empty file.
  if (in.Opened() && out.Commit()) return true;
  if (failure)
    *failure = {out.HostPath(),
                in.Opened() ? out.FailureReason() : "cannot read " + platform::Cp437ToUtf8(from)};
  return false;
}

void ReadMapFile(const std::string& path, editor::Grid& grid) {
  NumberReader numbers(path);
  // Cleared first, so that stopping early leaves the remaining cells 0.
  grid.fill(0);
  for (std::int16_t& cell : grid) {
    const auto number = numbers.Next();
    if (!number) break;
    cell = *number;
  }
}

std::size_t MapCellsRead(const std::string& path) {
  NumberReader numbers(path);
  // The count is tested first, so no number is read after the last cell.
  std::size_t cells = 0;
  while (cells < static_cast<std::size_t>(editor::MapCells) && numbers.Next()) ++cells;
  return cells;
}

std::string WriteFailure::Told() const {
  return (host_path.empty() ? "" : " (" + host_path + ")") + ": " + reason;
}

bool SaveMapFile(const std::string& path) {
  WriteFailure failure;
  if (WriteMapFile(path, editor::MapGrid, &failure)) return true;
  platform::ReportError("cannot save " + platform::Cp437ToUtf8(path) + failure.Told());
  return false;
}

void LoadMapFile(const std::string& path) {
  ReadMapFile(path, editor::MapGrid);
}

}  // namespace mapfiles
