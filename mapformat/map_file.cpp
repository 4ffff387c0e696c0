/*
 * Turns map text into grid cells one byte at a time, and grids back into text. TakeByte gathers a
 * run, EndRun has JudgeRun decide what it stands for and then either fills the next cell or stops
 * the reading, and Finish must follow the last byte to settle a run that is still open. The phase
 * decides what later bytes can do: only in Numbers can they change the grid. The file functions
 * wrap this reader and the DOS file reader and writer, where a write takes effect at Commit.
 */
#include "mapformat/map_file.h"

#include <algorithm>
#include <charconv>

#include "platform/cp437.h"
#include "platform/dos_files.h"

namespace mapformat {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// What a run of `length` characters, `head` its first ones, stands for.
void JudgeRun(Run& run) {
  // A run has at least one character, which the calls to front() below rely on.
  std::string_view digits = run.head;
  // Must come first: the head of a longer run is cut off, while from here on it is the whole run.
  if (run.length > LongestNumberRun) {
    run.kind = RunKind::TooLong;
    return;
  }
  const bool negative = digits.front() == '-';
  if (digits.front() == '-' || digits.front() == '+') digits.remove_prefix(1);
  // Refuses a lone sign as well as a second one, as in "+-5".
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit)) {
    run.kind = RunKind::NotANumber;
    return;
  }
  std::int64_t magnitude = 0;
  for (const char c : digits) {
    magnitude = magnitude * 10 + (c - '0');
    // Leaving at the first digit too many keeps the magnitude far below the 64-bit limit, which 32
    // digits would pass.
    if (magnitude > LargestMagnitude) {
      run.kind = RunKind::Beyond32Bits;
      return;
    }
  }
  // The limit itself is allowed only with a minus: -2147483648 is a number, 2147483648 is not.
  if (!negative && magnitude == LargestMagnitude) {
    run.kind = RunKind::Beyond32Bits;
    return;
  }
  run.kind = RunKind::Number;
  run.value = negative ? -magnitude : magnitude;
}

}  // namespace

// Goes through unsigned types to cut the number modulo 65536: 40000 becomes -25536, -40000 becomes
// 25536 and 70000 becomes 4464.
std::int16_t CellValue(std::int64_t number) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(number)));
}

MapReader::MapReader(mapgrid::Grid& grid, ReadingSink* sink) : grid_(grid), sink_(sink) {
  grid_.fill(0);
}

void MapReader::TakeByte(std::uint8_t c) {
  // Counted in every phase, so that the offsets told to the sink are true file positions.
  const std::uint64_t offset = offset_++;
  if (phase_ == Phase::Numbers && in_run_) {
    if (c > LastSeparatorCode) {
      ++run_length_;
      // The head stops growing when full, while run_length_ goes on counting.
      if (run_kept_ < sizeof run_head_) run_head_[run_kept_++] = static_cast<char>(c);
      // Its verdict is known; only a sink wants to hear how long it is.
      if (!sink_ && run_length_ > LongestNumberRun) EndRun();
      return;
    }
    // The byte that ended the run still goes through the switch below, in the phase EndRun leaves.
    // So a Ctrl-Z right after a number ends the data, but right after the last cell's number it is
    // a mere separator.
    EndRun();
  }
  switch (phase_) {
    case Phase::Numbers:
      if (c == EndOfData) {
        if (sink_) sink_->EndOfDataMark(next_cell_, offset);
        phase_ = Phase::AfterEndOfData;
      } else if (c > LastSeparatorCode) {
        in_run_ = true;
        run_start_ = offset;
        run_length_ = 1;
        run_head_[0] = static_cast<char>(c);
        run_kept_ = 1;
      }
      break;
    case Phase::AfterLastCell:
    case Phase::AfterEndOfData:
      // Told once per file, at the first character that is no separator; blanks or a further
      // Ctrl-Z do not count.
      if (c > LastSeparatorCode && !data_not_read_told_) {
        data_not_read_told_ = true;
        if (sink_) sink_->DataNotRead(offset, phase_ == Phase::AfterLastCell);
      }
      break;
    case Phase::Stopped:
      break;
  }
}

void MapReader::Feed(std::string_view bytes) {
  for (const char c : bytes) TakeByte(static_cast<std::uint8_t>(c));
}

void MapReader::EndRun() {
  in_run_ = false;
  Run run;
  run.offset = run_start_;
  run.length = run_length_;
  // The head points into run_head_, which the next run overwrites: a sink that wants to keep the
  // text must copy it.
  run.head = std::string_view(run_head_, run_kept_);
  JudgeRun(run);
  if (run.kind != RunKind::Number) {
    if (sink_) sink_->RunRefused(next_cell_, run);
    phase_ = Phase::Stopped;
    return;
  }
  // The cell is filled before the sink hears of it, and next_cell_ moves on only afterwards, so
  // both name the same cell.
  grid_[static_cast<std::size_t>(next_cell_)] = CellValue(run.value);
  if (sink_) sink_->NumberRead(next_cell_, run);
  // Leaving Numbers here keeps next_cell_ from ever indexing past the grid.
  if (++next_cell_ == mapgrid::MapCells) phase_ = Phase::AfterLastCell;
}

void MapReader::Finish() {
  // A file may end right after a digit: in "1 2" the 2 reaches its cell only here.
  if (phase_ == Phase::Numbers && in_run_) EndRun();
  // The phase is looked at again because EndRun may have filled the last cell or refused the run,
  // and then the data did not simply run out.
  if (phase_ == Phase::Numbers && sink_) sink_->DataEnded(next_cell_, offset_);
}

std::string MapFileText(const mapgrid::Grid& grid) {
  std::string text;
  text.reserve(LongestMapFile);
  for (const std::int16_t cell : grid) {
    // Six characters for -32768 and one for the blank, with one to spare.
    char field[8];
    char* end = std::to_chars(field, field + sizeof field - 1, cell).ptr;
    *end++ = NumberEnd;
    text.append(field, end);
  }
  return text;
}

std::string WriteFailure::Told() const {
  return (host_path.empty() ? "" : " (" + host_path + ")") + ": " + reason;
}

bool WriteMapFile(const std::string& dos_path, const mapgrid::Grid& grid, WriteFailure* failure) {
  platform::DosFileWriter file(dos_path);
  file.Write(MapFileText(grid));
  if (file.Commit()) return true;
  if (failure) *failure = {file.HostPath(), file.FailureReason()};
  return false;
}

bool WriteMapFile(const platform::HostFileName& file, const mapgrid::Grid& grid,
                  WriteFailure* failure) {
  platform::DosFileWriter out(file);
  out.Write(MapFileText(grid));
  if (out.Commit()) return true;
  if (failure) *failure = {out.HostPath(), out.FailureReason()};
  return false;
}

namespace {

// Reads the file into the grid up to the end of its data.
int ReadCells(platform::DosFileReader& file, mapgrid::Grid& grid) {
  MapReader reader(grid);
  // With no sink nothing after the data matters, so a long file is not read to its end.
  while (!reader.DataOver()) {
    const auto byte = file.ReadByte();
    if (!byte) break;
    reader.TakeByte(*byte);
  }
  reader.Finish();
  return reader.CellsRead();
}

}  // namespace

void ReadMapFile(const std::string& dos_path, mapgrid::Grid& grid) {
  platform::DosFileReader file(dos_path);
  ReadCells(file, grid);
}

std::size_t MapCellsRead(const std::string& dos_path) {
  // A scratch grid, so that the count comes from the very reading ReadMapFile does; the reader
  // clears it first.
  mapgrid::Grid grid;
  platform::DosFileReader file(dos_path);
  return static_cast<std::size_t>(ReadCells(file, grid));
}

std::optional<std::size_t> ReadMapFile(const platform::HostFileName& file, mapgrid::Grid& grid) {
  platform::DosFileReader reader(file);
  // Returns before a MapReader exists, so the grid keeps its contents when the file cannot be
  // opened; an empty file clears it and gives 0.
  if (!reader.Opened()) return std::nullopt;
  return static_cast<std::size_t>(ReadCells(reader, grid));
}

FileContent CompareFileText(const std::string& dos_path, std::string_view text) {
  platform::DosFileReader file(dos_path);
  if (!file.Opened()) return FileContent::Missing;
  for (const char expected : text) {
    const auto byte = file.ReadByte();
    if (!byte || *byte != static_cast<std::uint8_t>(expected)) return FileContent::Different;
  }
  // A byte left over means that the file merely begins with the text.
  return file.ReadByte() ? FileContent::Different : FileContent::Same;
}

bool CopyFile(const std::string& from, const std::string& to, WriteFailure* failure) {
  platform::DosFileReader in(from);
  platform::DosFileWriter out(to);
  while (const auto byte = in.ReadByte())
    out.Write(std::string_view(reinterpret_cast<const char*>(&*byte), 1));
  // Opened is tested first, so an unreadable source never gets as far as replacing `to`.
  if (in.Opened() && out.Commit()) return true;
  if (failure)
    *failure = {out.HostPath(),
                in.Opened() ? out.FailureReason() : "cannot read " + platform::Cp437ToUtf8(from)};
  return false;
}

}  // namespace mapformat
