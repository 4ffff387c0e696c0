// Fuzzes the whole editor in-process: each input is a run of the program
// from its start-up, every byte one key code read by the keyboard, on a
// throw-away drive that holds a few maps. The keys reach the main loop, the F
// dialogue, the file menu, the save dialogue and the load list.
//
// Checked at every key read and after every pass: the cursor lies on a cell
// of the grid, the current field type is 0..14 and the GO cell is a cell or
// none. Checked after the run: the program ended only through the quit
// command with exit code 0, and then the autosave holds exactly the grid; no
// file or folder appeared outside the maps folder, no temporary file was left
// behind, and every file in the maps folder is a complete map file.
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "editor/editor_state.h"
#include "editor/main_loop.h"
#include "filemenu/file_menu.h"
#include "fuzz/scratch_drive.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/random.h"

namespace {

namespace fs = std::filesystem;
using namespace editor;

[[noreturn]] void Broken(const std::string& promise) {
  std::fprintf(stderr, "editor fuzzer: %s\n", promise.c_str());
  std::abort();
}

void CheckEditorState() {
  if (CursorX < 0 || CursorX > 630 || CursorX % CellSize != 0 || CursorY < 0 || CursorY > 290 ||
      CursorY % CellSize != 0)
    Broken("cursor off the grid at (" + std::to_string(CursorX) + ", " + std::to_string(CursorY) +
           ")");
  if (CurrentFieldType < 0 || CurrentFieldType > 14)
    Broken("current field type " + std::to_string(CurrentFieldType));
  if (GoCellIndex < NoGoCell || GoCellIndex >= MapCells)
    Broken("GO cell " + std::to_string(GoCellIndex));
}

struct KeysExhausted {};
struct ProcessEnded {
  int exit_code;
};

// Keys from the fuzzer's input; the end of the input and the end of the
// process are thrown, so that the run unwinds back to the fuzzer.
class FuzzHost final : public platform::Host {
 public:
  FuzzHost(const std::uint8_t* keys, std::size_t count) : keys_(keys), count_(count) {}
  bool OpenGraphics() override { return true; }
  void CloseGraphics() override {}
  platform::KeyPress WaitForKey() override {
    if (platform::GraphicsActive()) CheckEditorState();
    if (next_ == count_) throw KeysExhausted{};
    return platform::KeyPress{keys_[next_++], false};
  }
  bool BreakPending() override { return false; }
  void Bell() override {}
  [[noreturn]] void EndProcess(int exit_code) override { throw ProcessEnded{exit_code}; }

 private:
  const std::uint8_t* keys_;
  std::size_t count_;
  std::size_t next_ = 0;
};

std::string MapFileBytes(const Grid& grid) {
  std::string bytes;
  for (const std::int16_t cell : grid) bytes += std::to_string(cell) + " ";
  return bytes;
}

std::string ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file of that name in the folder, else one that matches ignoring case as
// DOS paths do (a map saved as AUTO takes the autosave too).
fs::path FileIgnoringCase(const fs::path& folder, const std::string& name) {
  const auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  if (fs::exists(folder / name)) return folder / name;
  for (const auto& entry : fs::directory_iterator(folder))
    if (lower(entry.path().filename().string()) == lower(name)) return entry.path();
  return folder / name;
}

void WriteHostFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A complete map file: 1920 numbers of 16 bits in their shortest decimal
// form, each followed by one blank.
bool IsMapFile(const std::string& bytes) {
  std::size_t pos = 0;
  for (int cell = 0; cell < MapCells; ++cell) {
    const bool negative = pos < bytes.size() && bytes[pos] == '-';
    const std::size_t digits = pos + negative;
    std::size_t end = digits;
    long value = 0;
    while (end < bytes.size() && end - digits < 6 &&
           std::isdigit(static_cast<unsigned char>(bytes[end])))
      value = value * 10 + (bytes[end++] - '0');
    if (end == digits || end == bytes.size() || bytes[end] != ' ') return false;
    if ((bytes[digits] == '0' && end - digits > 1) || (negative && value == 0)) return false;
    if (value > (negative ? 32768 : 32767)) return false;
    pos = end + 1;
  }
  return pos == bytes.size();
}

// The maps the load list offers at the start of every run: one of every
// field type, and one of values the editor never places.
struct StockMap {
  const char* name;
  std::string bytes;
};

const std::vector<StockMap>& StockMaps() {
  static const std::vector<StockMap> maps = [] {
    Grid types{};
    Grid odd{};
    for (std::size_t i = 0; i < MapCells; ++i) {
      types[i] = static_cast<std::int16_t>(i % 15);
      odd[i] = i % 7 == 0 ? std::int16_t{-1} : static_cast<std::int16_t>(99 * i);
    }
    return std::vector<StockMap>{{"LEVEL1.MAP", MapFileBytes(types)},
                                 {"odd.map", MapFileBytes(odd)}};
  }();
  return maps;
}

bool IsStockMap(const std::string& name, const std::string& bytes) {
  for (const StockMap& map : StockMaps())
    if (name == map.name && bytes == map.bytes) return true;
  return false;
}

void StockMapsFolder(const fs::path& maps) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(maps, error)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || !IsStockMap(name, ReadHostFile(entry.path())))
      fs::remove_all(entry, error);
  }
  for (const StockMap& map : StockMaps())
    if (!fs::exists(maps / map.name)) WriteHostFile(maps / map.name, map.bytes);
}

void ResetProcess() {
  platform::ResetGraphicsDevice();
  platform::ResetConsole();
  platform::SetConsoleMirror(nullptr);
  platform::SetRandomSource({});
  platform::FixRandomSeed(1);
  ResetEditorState();
}

// Runs the program on the keys; the exit code, or -1 when the keys ran out.
int RunEditor(FuzzHost& host) {
  platform::SetHost(&host);
  SetFileMenu(filemenu::FileMenu);
  try {
    StartUp();
    for (;;) {
      MainLoopPass();
      CheckEditorState();
    }
  } catch (const KeysExhausted&) {
    return -1;
  } catch (const ProcessEnded& end) {
    return end.exit_code;
  }
}

// Only the chain of folders down to the maps folder may exist outside it.
void CheckOnlyMapsFolder(const fs::path& folder, const fs::path& maps) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    const fs::path path = entry.path();
    if (path == maps) continue;
    if (!entry.is_directory() || maps.string().rfind(path.string() + "/", 0) != 0)
      Broken("written outside the maps folder: " + path.string());
    CheckOnlyMapsFolder(path, maps);
  }
}

void CheckMapsFolder(const fs::path& maps) {
  for (const auto& entry : fs::directory_iterator(maps)) {
    const std::string name = entry.path().filename().string();
    if (name.front() == '.') Broken("temporary file left behind: " + name);
    if (!entry.is_regular_file()) Broken("not a file in the maps folder: " + name);
    const std::string bytes = ReadHostFile(entry.path());
    if (!IsStockMap(name, bytes) && !IsMapFile(bytes)) Broken("incomplete map file: " + name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzzing::ScratchDrive drive("editor");
  static const bool in_root = ::chdir(drive.Root().c_str()) == 0;
  if (!in_root) Broken("cannot enter the scratch folder");
  StockMapsFolder(drive.MapsFolder());
  ResetProcess();
  FuzzHost host(data, size);
  const int exit_code = RunEditor(host);
  platform::SetHost(nullptr);

  if (exit_code != -1 && exit_code != 0)
    Broken("process ended with exit code " + std::to_string(exit_code));
  if (exit_code == 0) {
    const std::string autosave = ReadHostFile(FileIgnoringCase(drive.MapsFolder(), "auto.map"));
    if (autosave != MapFileBytes(MapGrid)) Broken("the autosave does not hold the grid");
  }
  CheckOnlyMapsFolder(drive.Root(), drive.MapsFolder());
  CheckMapsFolder(drive.MapsFolder());
  return 0;
}
