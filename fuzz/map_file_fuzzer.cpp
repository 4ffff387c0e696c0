// Fuzzes the map file reader on arbitrary bytes.
//
// Each input is written as a map file on a throw-away drive and loaded over a
// grid full of a marker value. The grid must then hold exactly what the
// reading rules give for those bytes, worked out here on their own: runs
// separated by codes 0..32, Ctrl-Z or the end of the data ending the map, an
// optional sign and decimal digits within 32 bits (at most 32 characters) of
// which a cell keeps the low 16 bits, anything else ending the map with that
// cell. Saving what was read must give the 1920 fields of the file format,
// byte for byte, and loading that file again the same grid.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "editor/editor_state.h"
#include "filemenu/editor_map.h"
#include "fuzz/scratch_drive.h"

namespace {

using editor::Grid;
using editor::MapCells;
using editor::MapGrid;

constexpr char InputPath[] = "c:\\zeb\\zeb\\eigene\\input.map";
constexpr char CopyPath[] = "c:\\zeb\\zeb\\eigene\\copy.map";
constexpr std::int16_t Marker = 0x5A5A;
constexpr std::size_t LongestRun = 32;

[[noreturn]] void Broken(const char* promise, int cell = -1) {
  std::fprintf(stderr, "map file fuzzer: %s", promise);
  if (cell >= 0) std::fprintf(stderr, " (cell %d)", cell);
  std::fputc('\n', stderr);
  std::abort();
}

bool IsSeparator(unsigned char c) {
  return c <= ' ' && c != 26;
}

// The value of a run, or none when it is no number of the format.
std::optional<std::int16_t> RunValue(std::string_view run) {
  if (run.size() > LongestRun) return std::nullopt;
  bool negative = false;
  if (!run.empty() && (run[0] == '+' || run[0] == '-')) {
    negative = run[0] == '-';
    run.remove_prefix(1);
  }
  if (run.empty() || run.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  run.remove_prefix(std::min(run.find_first_not_of('0'), run.size() - 1));
  if (run.size() > 10) return std::nullopt;
  const long long magnitude = std::stoll(std::string(run));
  const long long value = negative ? -magnitude : magnitude;
  if (value < -2147483648LL || value > 2147483647LL) return std::nullopt;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

Grid ExpectedGrid(std::string_view bytes) {
  Grid grid{};
  std::size_t pos = 0;
  for (std::size_t cell = 0; cell < MapCells; ++cell) {
    while (pos < bytes.size() && IsSeparator(static_cast<unsigned char>(bytes[pos]))) ++pos;
    if (pos == bytes.size() || bytes[pos] == 26) break;
    const std::size_t start = pos;
    while (pos < bytes.size() && static_cast<unsigned char>(bytes[pos]) > ' ') ++pos;
    const auto value = RunValue(bytes.substr(start, pos - start));
    if (!value) break;
    grid[cell] = *value;
  }
  return grid;
}

std::string FileBytes(const Grid& grid) {
  std::string bytes;
  for (const std::int16_t cell : grid) bytes += std::to_string(cell) + " ";
  return bytes;
}

std::string ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void CheckGrid(const Grid& expected, const char* promise) {
  for (std::size_t i = 0; i < MapCells; ++i)
    if (MapGrid[i] != expected[i]) Broken(promise, static_cast<int>(i));
}

void LoadOverMarker(const char* path) {
  MapGrid.fill(Marker);
  filemenu::LoadMapFile(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzzing::ScratchDrive drive("map");
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(drive.MapsFolder() / "input.map", std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const Grid expected = ExpectedGrid(bytes);
  LoadOverMarker(InputPath);
  CheckGrid(expected, "the loaded grid differs from the reading rules");

  if (!filemenu::SaveMapFile(CopyPath)) Broken("saving what was read failed");
  if (ReadHostFile(drive.MapsFolder() / "copy.map") != FileBytes(expected))
    Broken("the saved file is not the 1920 fields of the grid");
  LoadOverMarker(CopyPath);
  CheckGrid(expected, "reloading the saved file gives another grid");
  return 0;
}
