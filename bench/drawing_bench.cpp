// Drawing figures beside their limit: a memset of the whole 640 x 480
// framebuffer, the least any full-screen picture could cost.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

#include "editor/editor_state.h"
#include "editor/field_types.h"
#include "editor/palette.h"
#include "editor/placing.h"
#include "platform/graph.h"
#include "platform/random.h"

namespace {

using namespace editor;

void ResetScreen() {
  platform::ResetGraphicsDevice();
  ResetEditorState();
  platform::FixRandomSeed(1);
  platform::Randomize();
}

// Every cell holds a field type 1..14 in turn, so every cell draws a picture.
void FillMap() {
  for (std::size_t i = 0; i < MapCells; ++i)
    MapGrid[i] = static_cast<std::int16_t>(1 + i % HighestFieldType);
}

void FramebufferMemset(benchmark::State& state) {
  static std::array<std::uint8_t, platform::ScreenWidth * platform::ScreenHeight> frame;
  int colour = 0;
  for (auto _ : state) {
    std::memset(frame.data(), ++colour & 15, frame.size());
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.size()));
}
BENCHMARK(FramebufferMemset);

void BM_RedrawMap(benchmark::State& state) {
  ResetScreen();
  FillMap();
  for (auto _ : state) {
    RedrawMap();
    benchmark::DoNotOptimize(platform::FrameBuffer());
  }
}
BENCHMARK(BM_RedrawMap)->Name("RedrawMap");

// Places every type but GO (whose rule redraws the whole map) in turn, moving
// over all 1920 cells.
void BM_PlaceField(benchmark::State& state) {
  ResetScreen();
  int cell = 0;
  std::int16_t type = 0;
  for (auto _ : state) {
    CursorX = static_cast<std::int16_t>(CellSize * (cell % MapColumns));
    CursorY = static_cast<std::int16_t>(CellSize * (cell / MapColumns));
    cell = (cell + 1) % MapCells;
    type = static_cast<std::int16_t>(type % HighestFieldType + 1);
    if (type == GoFieldType) ++type;
    CurrentFieldType = type;
    PlaceField();
    benchmark::DoNotOptimize(platform::FrameBuffer());
  }
}
BENCHMARK(BM_PlaceField)->Name("PlaceField");

void BM_DrawFixedScreen(benchmark::State& state) {
  ResetScreen();
  for (auto _ : state) {
    platform::SetColor(15);
    DrawFixedScreen();
    benchmark::DoNotOptimize(platform::FrameBuffer());
  }
}
BENCHMARK(BM_DrawFixedScreen)->Name("DrawFixedScreen");

}  // namespace
