// Map file figures beside their limits: a plain write of 13440 bytes (the
// size of the largest map, every cell -32768) to a new file in the same
// folder, a plain read of them, and the least an atomic replacement costs
// (write, sync, rename, sync the folder), which a save does by design. Wall
// time, since the disk's time is not the process's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/editor_state.h"
#include "filemenu/editor_map.h"
#include "platform/dos_files.h"
#include "platform/drive.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t LargestMapBytes = 13440;
constexpr char LargestMapPath[] = "c:\\zeb\\zeb\\eigene\\largest.map";

// The whole run's total of `per_iteration` bytes or items each iteration.
std::int64_t RunTotal(const benchmark::State& state, std::size_t per_iteration) {
  return state.iterations() * static_cast<std::int64_t>(per_iteration);
}

// A drive folder of its own under $TMPDIR, holding the largest map.
class BenchDrive {
 public:
  BenchDrive() {
    std::string pattern = (fs::temp_directory_path() / "zeb-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    platform::SetDriveFolder(root_.string());
    platform::CreateMapsFolder();
    editor::MapGrid.fill(-32768);
    if (!filemenu::SaveMapFile(LargestMapPath)) std::abort();
    bytes_.assign(LargestMapBytes, ' ');
  }
  ~BenchDrive() {
    std::error_code error;
    fs::remove_all(root_, error);
  }
  fs::path Maps() const { return root_ / "zeb" / "zeb" / "eigene"; }
  const std::string& Bytes() const { return bytes_; }

 private:
  fs::path root_;
  std::string bytes_;
};

BenchDrive& Drive() {
  static BenchDrive drive;
  return drive;
}

void WriteAll(int fd, const std::string& bytes) {
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
}

void PlainWrite13440(benchmark::State& state) {
  const std::string path = (Drive().Maps() / "plain.map").string();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    WriteAll(fd, Drive().Bytes());
    ::close(fd);
  }
  state.SetBytesProcessed(RunTotal(state, LargestMapBytes));
}
BENCHMARK(PlainWrite13440)->UseRealTime();

void PlainRead13440(benchmark::State& state) {
  const std::string path = (Drive().Maps() / "largest.map").string();
  char buffer[LargestMapBytes];
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (::read(fd, buffer, sizeof buffer) != static_cast<ssize_t>(sizeof buffer)) std::abort();
    ::close(fd);
    benchmark::DoNotOptimize(buffer);
  }
  state.SetBytesProcessed(RunTotal(state, LargestMapBytes));
}
BENCHMARK(PlainRead13440)->UseRealTime();

void SyncedReplace13440(benchmark::State& state) {
  const fs::path maps = Drive().Maps();
  const std::string temporary = (maps / ".synced.tmp").string();
  const std::string target = (maps / "synced.map").string();
  for (auto _ : state) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    WriteAll(fd, Drive().Bytes());
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary.c_str(), target.c_str());
    const int folder = ::open(maps.c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(folder);
    ::close(folder);
  }
  state.SetBytesProcessed(RunTotal(state, LargestMapBytes));
}
BENCHMARK(SyncedReplace13440)->UseRealTime();

void BM_SaveMapFile(benchmark::State& state) {
  Drive();
  editor::MapGrid.fill(-32768);
  for (auto _ : state)
    if (!filemenu::SaveMapFile(LargestMapPath)) state.SkipWithError("the save failed");
  state.SetBytesProcessed(RunTotal(state, LargestMapBytes));
}
BENCHMARK(BM_SaveMapFile)->Name("SaveMapFile")->UseRealTime();

void BM_LoadMapFile(benchmark::State& state) {
  Drive();
  for (auto _ : state) {
    filemenu::LoadMapFile(LargestMapPath);
    benchmark::DoNotOptimize(editor::MapGrid.data());
  }
  if (editor::MapGrid[editor::MapCells - 1] != -32768) state.SkipWithError("the load failed");
  state.SetBytesProcessed(RunTotal(state, LargestMapBytes));
}
BENCHMARK(BM_LoadMapFile)->Name("LoadMapFile")->UseRealTime();

}  // namespace
