// The headless editor's keys per second over a long script of editing keys:
// cursor moves (as 0 and the scan code), Space with every field type, the F
// dialogue, GO fields (whose rule redraws the map), Esc with N and with keys
// that are no command. Measured in-process, the editor running on a host
// that hands out the script's keys, and through the real binary with
// --headless, start-up and script parsing included. The parsing of that
// script, written as <#N> tokens on one line, stands beside a plain scan of
// its bytes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "editor/main_loop.h"
#include "filemenu/file_menu.h"
#include "hosts/headless/key_script.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/random.h"

namespace {

constexpr std::size_t ScriptKeys = 200000;

// The whole run's total of `per_iteration` bytes or items each iteration.
std::int64_t RunTotal(const benchmark::State& state, std::size_t per_iteration) {
  return state.iterations() * static_cast<std::int64_t>(per_iteration);
}

std::vector<std::uint8_t> EditingKeys() {
  std::mt19937 random(1);
  const auto below = [&random](std::mt19937::result_type n) {
    return static_cast<int>(random() % n);
  };
  std::vector<std::uint8_t> keys;
  const auto add = [&keys](std::initializer_list<int> codes) {
    for (int code : codes) keys.push_back(static_cast<std::uint8_t>(code));
  };
  constexpr int Arrows[] = {72, 75, 80, 77, 77, 80};
  while (keys.size() < ScriptKeys) {
    const int roll = below(100);
    if (roll < 50) {
      add({0, Arrows[below(6)]});
    } else if (roll < 75) {
      add({' '});
    } else if (roll < 88) {
      const int type = below(14);
      if (type >= 10)
        add({'F', '1', '0' + type - 10, 13});
      else
        add({'F', type == 6 ? '7' : '0' + type, 13});
    } else if (roll < 89) {
      add({'F', '6', 13, ' '});
    } else if (roll < 92) {
      add({27, "M P\rx"[below(6)]});
    } else if (roll < 93) {
      add({27, 'n'});
    } else {
      add({"hkpm0az\r"[below(8)]});
    }
  }
  return keys;
}

const std::vector<std::uint8_t>& Script() {
  static const std::vector<std::uint8_t> keys = EditingKeys();
  return keys;
}

struct ScriptEnded {};

class ScriptHost final : public platform::Host {
 public:
  bool OpenGraphics() override { return true; }
  void CloseGraphics() override {}
  platform::KeyPress WaitForKey() override {
    if (next_ == Script().size()) throw ScriptEnded{};
    return platform::KeyPress{Script()[next_++], false};
  }
  bool BreakPending() override { return false; }
  void Bell() override {}
  [[noreturn]] void EndProcess(int) override { std::abort(); }

 private:
  std::size_t next_ = 0;
};

void HeadlessKeysInProcess(benchmark::State& state) {
  for (auto _ : state) {
    platform::ResetGraphicsDevice();
    platform::ResetConsole();
    platform::SetConsoleMirror(nullptr);
    platform::FixRandomSeed(1);
    editor::ResetEditorState();
    ScriptHost host;
    platform::SetHost(&host);
    editor::SetFileMenu(filemenu::FileMenu);
    try {
      editor::StartUp();
      for (;;) editor::MainLoopPass();
    } catch (const ScriptEnded&) {
    }
    platform::SetHost(nullptr);
  }
  state.SetItemsProcessed(RunTotal(state, Script().size()));
}
BENCHMARK(HeadlessKeysInProcess)->Unit(benchmark::kMillisecond);

const std::string& OneLineScript() {
  static const std::string script = [] {
    std::string text;
    for (std::uint8_t code : Script()) text += "<#" + std::to_string(code) + ">";
    return text;
  }();
  return script;
}

void ScanScriptBytes(benchmark::State& state) {
  const std::string& script = OneLineScript();
  for (auto _ : state) benchmark::DoNotOptimize(std::memchr(script.data(), '\n', script.size()));
  state.SetBytesProcessed(RunTotal(state, script.size()));
}
BENCHMARK(ScanScriptBytes);

void BM_ParseKeyScript(benchmark::State& state) {
  const std::string& script = OneLineScript();
  std::string error;
  for (auto _ : state)
    if (hosts::ParseKeyScript(script, error)->size() != Script().size())
      state.SkipWithError("the script parsed to other keys");
  state.SetBytesProcessed(RunTotal(state, script.size()));
}
BENCHMARK(BM_ParseKeyScript)->Name("ParseKeyScript")->Unit(benchmark::kMillisecond);

void HeadlessKeysBinary(benchmark::State& state) {
  namespace fs = std::filesystem;
  std::string folder = (fs::temp_directory_path() / "zeb-bench-keys-XXXXXX").string();
  if (!::mkdtemp(folder.data())) return state.SkipWithError("no scratch folder");
  const fs::path script = fs::path(folder) / "keys";
  std::ofstream(script) << OneLineScript();
  fs::create_directory(fs::path(folder) / "c");
  const std::string command = std::string(ZEB_EDITOR_BINARY) + " --headless --seed 1 --keys " +
                              script.string() + " --drive-c " + folder + "/c > /dev/null";
  for (auto _ : state) {
    const int status = std::system(command.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 3) state.SkipWithError("the editor failed");
  }
  state.SetItemsProcessed(RunTotal(state, Script().size()));
  std::error_code error;
  fs::remove_all(folder, error);
}
BENCHMARK(HeadlessKeysBinary)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
