// A drive C of its own for a test: a fresh temporary folder, set as the drive
// folder with the maps folder created in it, removed again afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/editor_state.h"

namespace testing_support {

class TempDrive {
 public:
  TempDrive();
  ~TempDrive();
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  // zeb/zeb/eigene under the root.
  std::filesystem::path Maps() const { return root_ / "zeb" / "zeb" / "eigene"; }

 private:
  std::filesystem::path root_;
  std::string previous_drive_;
};

// While it lives, no process may write files beyond `bytes` bytes: a write
// past the limit fails (EFBIG) as on a full disk, whoever runs the test.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  std::uint64_t previous_soft_ = 0;
  void (*previous_handler_)(int) = nullptr;
};

// Writes or reads a whole file, bytes as they are.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);
std::string ReadBytes(const std::filesystem::path& file);
// The names in a folder, sorted; empty for a missing folder.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

// The map file text of a grid, built field by field: the value, one blank.
std::string MapText(const editor::Grid& grid);
// A grid whose cells follow f(CellIndex).
template <typename F>
editor::Grid GridOf(F f) {
  editor::Grid grid{};
  int i = 0;
  for (std::int16_t& cell : grid) cell = static_cast<std::int16_t>(f(i++));
  return grid;
}

}  // namespace testing_support
