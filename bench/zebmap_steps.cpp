// zebmap's steps for one map, in-process: reading and checking it, starting
// the picture generator as the editor does, drawing the map area, taking the
// picture out of the framebuffer, and writing the PNG; and reading a Tiled
// map, TMX or JSON, in each of Tiled's layer formats. bench/zebmap_bench.sh
// measures whole runs of the program beside Tiled's tmxrasterizer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "tools/zebmap/map_reading.h"
#include "tools/zebmap/render.h"
#include "tools/zebmap/tiled.h"
#include "tools/zebmap/tiled_layer_data.h"

namespace {

using mapgrid::Grid;

// Every cell a random field type 0..14, as a designed level's worst case.
Grid RandomGrid() {
  std::mt19937 random(1);
  Grid grid{};
  for (auto& cell : grid) cell = static_cast<std::int16_t>(random() % 15);
  return grid;
}

void BM_ZebmapReadMap(benchmark::State& state) {
  const std::string text = zebmap::MapFileText(RandomGrid());
  for (auto _ : state) benchmark::DoNotOptimize(zebmap::ReadMapBytes(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ZebmapReadMap)->Name("zebmap/ReadMapBytes");

void BM_ZebmapStartPictureGenerator(benchmark::State& state) {
  for (auto _ : state) zebmap::StartPictureGenerator(1);
}
BENCHMARK(BM_ZebmapStartPictureGenerator)->Name("zebmap/StartPictureGenerator");

void BM_ZebmapDrawMapArea(benchmark::State& state) {
  const Grid grid = RandomGrid();
  zebmap::StartPictureGenerator(1);
  for (auto _ : state) zebmap::DrawMapArea(grid);
}
BENCHMARK(BM_ZebmapDrawMapArea)->Name("zebmap/DrawMapArea");

void BM_ZebmapFramebufferPicture(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(
        zebmap::FramebufferPicture(0, 0, zebmap::MapAreaWidth, zebmap::MapAreaHeight, scale));
}
BENCHMARK(BM_ZebmapFramebufferPicture)->Name("zebmap/FramebufferPicture")->Arg(1)->Arg(3);

void BM_ZebmapWritePicture(benchmark::State& state) {
  const zebmap::Picture picture = zebmap::RenderMap(RandomGrid(), 1, 1);
  const std::string file = "/tmp/zebmap_bench_" + std::to_string(::getpid()) + ".png";
  std::string error;
  for (auto _ : state)
    if (!zebmap::WritePicture(file, picture, error)) state.SkipWithError(error.c_str());
  std::remove(file.c_str());
}
BENCHMARK(BM_ZebmapWritePicture)->Name("zebmap/WritePicture");

// The text of the map exported as a Tiled map (`name`: .tmx or .tmj) in
// one layer format.
std::string TiledMapText(const std::string& name, zebmap::LayerFormat format) {
  const std::string file = "/tmp/zebmap_bench_" + std::to_string(::getpid()) + name;
  std::string error;
  if (!zebmap::ExportTiledMap(RandomGrid(), file, {10, false, 1, format}, error)) return {};
  std::ifstream in(file, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::remove(file.c_str());
  std::remove(zebmap::TilesetImagePath(file).c_str());
  return text;
}

void BM_ZebmapReadTiledMap(benchmark::State& state) {
  const auto format = static_cast<zebmap::LayerFormat>(state.range(0));
  const std::string text = TiledMapText(state.range(1) ? ".tmx" : ".tmj", format);
  std::string error;
  if (text.empty() || !zebmap::GridOfTiledMap(text, error)) state.SkipWithError("no map");
  for (auto _ : state) benchmark::DoNotOptimize(zebmap::GridOfTiledMap(text, error));
  state.SetLabel(zebmap::LayerFormatName(format) + (state.range(1) ? " TMX" : " JSON"));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ZebmapReadTiledMap)
    ->Name("zebmap/GridOfTiledMap")
    ->ArgsProduct({{static_cast<int>(zebmap::LayerFormat::Csv),
                    static_cast<int>(zebmap::LayerFormat::Base64),
                    static_cast<int>(zebmap::LayerFormat::Base64Zlib),
                    static_cast<int>(zebmap::LayerFormat::Base64Gzip),
                    static_cast<int>(zebmap::LayerFormat::Base64Zstd)},
                   {0, 1}})
    ->Args({static_cast<int>(zebmap::LayerFormat::Xml), 1});

}  // namespace
