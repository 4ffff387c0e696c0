// The load list's search of a maps folder of 100 000 files beside `ls -f` of
// the same folder, the least a listing of it costs: the search reads the
// folder, keeps the names DOS accepts that match *.map, checks that each lies
// on the drive (a link is followed to see where it leads) and sorts them.
// Wall time, both started from here.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dos_files.h"
#include "platform/drive.h"

namespace {

namespace fs = std::filesystem;

constexpr int FolderFiles = 100000;
constexpr char Pattern[] = "c:\\zeb\\zeb\\eigene\\*.map";

// A drive under $TMPDIR whose maps folder holds the files, empty ones, every
// hundredth a link to another of them.
class BigFolder {
 public:
  BigFolder() {
    std::string pattern = (fs::temp_directory_path() / "zeb-bench-list-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    maps_ = root_ / "zeb" / "zeb" / "eigene";
    fs::create_directories(maps_);
    for (int n = 0; n < FolderFiles; ++n) {
      const fs::path file = maps_ / ("level" + std::to_string(n) + ".map");
      if (n % 100 == 99) {
        fs::create_symlink(maps_ / "level0.map", file);
        continue;
      }
      const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
      if (fd < 0) std::abort();
      ::close(fd);
    }
  }
  ~BigFolder() {
    std::error_code error;
    fs::remove_all(root_, error);
  }
  const fs::path& Root() const { return root_; }
  const fs::path& Maps() const { return maps_; }

 private:
  fs::path root_;
  fs::path maps_;
};

BigFolder& Folder() {
  static BigFolder folder;
  return folder;
}

void LsF100000(benchmark::State& state) {
  const std::string command = "ls -f " + Folder().Maps().string() + " > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("ls failed");
}
BENCHMARK(LsF100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void LoadListSearch100000(benchmark::State& state) {
  // The other figures' drive comes back afterwards: the editor's keys would
  // save maps into this folder.
  const std::string other_drive = platform::DriveFolder();
  platform::SetDriveFolder(Folder().Root().string());
  for (auto _ : state) {
    std::size_t found = 0;
    platform::SearchRecord record;
    for (platform::FindFirstMatch(Pattern, platform::ArchiveAttribute, record);
         platform::SearchError == platform::SearchOk; platform::FindNextMatch(record))
      ++found;
    if (found != FolderFiles) state.SkipWithError("the search found other files");
  }
  platform::SetDriveFolder(other_drive);
}
BENCHMARK(LoadListSearch100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
