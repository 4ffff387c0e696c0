// zebmap's Tiled JSON maps: what export writes, the round trip back, and the
// clear errors for what a ZEB map cannot hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <random>

#include "tests/tools/zebmap_scratch.h"
#include "tools/zebmap/render.h"
#include "tools/zebmap/tiled.h"

namespace {

using editor::Grid;
using editor::MapCells;
using nlohmann::json;
using zebmap::ExportOptions;
using zebmap_testing::ReadBytes;
using zebmap_testing::ScratchFolder;

Grid RandomGrid(std::mt19937& random) {
  Grid grid{};
  for (auto& cell : grid) cell = static_cast<std::int16_t>(random() % 15);
  return grid;
}

// The colour number at x, y.
std::uint8_t PixelAt(const zebmap::Picture& picture, int x, int y) {
  return picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
}

std::uint32_t Be32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

TEST(ZebmapTiled, ExportWritesAnOrthogonalMapOfOneTileLayerAndTheTilesetPicture) {
  ScratchFolder folder;
  std::mt19937 random(1);
  const Grid grid = RandomGrid(random);
  std::string error;
  ASSERT_TRUE(zebmap::ExportTiledMap(grid, folder / "lev.tmj", ExportOptions{}, error)) << error;
  const json map = json::parse(ReadBytes(folder / "lev.tmj"));
  EXPECT_EQ(map["type"], "map");
  EXPECT_EQ(map["orientation"], "orthogonal");
  EXPECT_EQ(map["width"], 64);
  EXPECT_EQ(map["height"], 30);
  EXPECT_EQ(map["tilewidth"], 10);
  EXPECT_EQ(map["tileheight"], 10);
  ASSERT_EQ(map["layers"].size(), 1u);
  const json& layer = map["layers"][0];
  EXPECT_EQ(layer["type"], "tilelayer");
  EXPECT_FALSE(layer.contains("encoding"));
  ASSERT_EQ(layer["data"].size(), static_cast<std::size_t>(MapCells));
  for (std::size_t i = 0; i < grid.size(); ++i) ASSERT_EQ(layer["data"][i], grid[i] + 1) << i;
  ASSERT_EQ(map["tilesets"].size(), 1u);
  const json& tileset = map["tilesets"][0];
  EXPECT_EQ(tileset["firstgid"], 1);
  EXPECT_EQ(tileset["image"], "lev_tiles.png");
  EXPECT_EQ(tileset["tilecount"], 15);
  EXPECT_EQ(tileset["columns"], 15);
  EXPECT_EQ(tileset["imagewidth"], 150);
  EXPECT_EQ(tileset["imageheight"], 10);
  const std::string png = ReadBytes(folder / "lev_tiles.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(Be32(png, 16), 150u);
  EXPECT_EQ(Be32(png, 20), 10u);
}

TEST(ZebmapTiled, AnExternalTilesetOfElevenPixelTilesStandsBesideTheMap) {
  ScratchFolder folder;
  std::string error;
  ASSERT_TRUE(zebmap::ExportTiledMap(Grid{}, folder / "x.tmj", {11, true, 4}, error)) << error;
  const json map = json::parse(ReadBytes(folder / "x.tmj"));
  EXPECT_EQ(map["tilewidth"], 11);
  EXPECT_EQ(map["tilesets"][0], json({{"firstgid", 1}, {"source", "x_tiles.tsj"}}));
  const json tileset = json::parse(ReadBytes(folder / "x_tiles.tsj"));
  EXPECT_EQ(tileset["type"], "tileset");
  EXPECT_EQ(tileset["image"], "x_tiles.png");
  EXPECT_EQ(tileset["tilewidth"], 11);
  EXPECT_EQ(tileset["imagewidth"], 165);
  EXPECT_EQ(Be32(ReadBytes(folder / "x_tiles.png"), 16), 165u);
}

// Tile k of the tileset is a cell of type k as render draws it anywhere in a
// map: 10 x 10 from the cell origin, or 11 x 11 with the square's right and
// bottom line. The random pictures (3, 12, 13) differ from drawing to drawing.
TEST(ZebmapTiled, EachTileIsACellOfItsTypeAsRenderDrawsIt) {
  Grid grid{};
  for (std::size_t i = 0; i < grid.size(); ++i)
    grid[i] = static_cast<std::int16_t>((i * 7 + i / 64) % 15);
  const zebmap::Picture render = zebmap::RenderMap(grid, 2, 1);
  for (const int size : {10, 11}) {
    const zebmap::Picture tiles = zebmap::TilesetPicture(size, 2);
    ASSERT_EQ(tiles.width, 15 * size);
    ASSERT_EQ(tiles.height, size);
    int compared = 0;
    for (int i = 0; i < MapCells; ++i) {
      const int k = grid[static_cast<std::size_t>(i)];
      if (k == 3 || k == 12 || k == 13 || i % 64 == 63) continue;
      const int x0 = 10 * (i % 64), y0 = 10 * (i / 64);
      for (int b = 0; b < size; ++b)
        for (int a = 0; a < size; ++a)
          ASSERT_EQ(PixelAt(tiles, k * size + a, b), PixelAt(render, x0 + a, y0 + b))
              << "type " << k << " size " << size << " at " << a << ", " << b;
      ++compared;
    }
    EXPECT_GT(compared, 1000);
  }
}

TEST(ZebmapTiled, ExportThenImportGivesTheGridBack) {
  std::mt19937 random(2);
  for (const ExportOptions& options :
       {ExportOptions{}, ExportOptions{11, false, 1}, ExportOptions{10, true, 1}}) {
    ScratchFolder folder;
    for (int i = 0; i < 5; ++i) {
      const Grid grid = RandomGrid(random);
      std::string error;
      ASSERT_TRUE(zebmap::ExportTiledMap(grid, folder / "r.tmj", options, error)) << error;
      const auto back = zebmap::ImportTiledMap(folder / "r.tmj", error);
      ASSERT_TRUE(back) << error;
      EXPECT_EQ(*back, grid);
    }
  }
}

TEST(ZebmapTiled, ExportRefusesValuesWithoutATile) {
  for (const std::int16_t value : std::initializer_list<std::int16_t>{15, -1, 32767}) {
    Grid grid{};
    grid[130] = value;
    EXPECT_EQ(zebmap::CellWithoutTile(grid), 130);
    ScratchFolder folder;
    std::string error;
    EXPECT_FALSE(zebmap::ExportTiledMap(grid, folder / "r.tmj", {}, error));
    EXPECT_EQ(error, "cell 130 (row 2, column 2) holds " + std::to_string(value) +
                         ", which is no field type (0..14) and has no tile");
    EXPECT_FALSE(std::filesystem::exists(folder / "r.tmj"));
  }
  EXPECT_EQ(zebmap::CellWithoutTile(Grid{}), std::nullopt);
}

json ExportedJson() {
  ScratchFolder folder;
  Grid grid{};
  for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = static_cast<std::int16_t>(i % 15);
  std::string error;
  EXPECT_TRUE(zebmap::ExportTiledMap(grid, folder / "e.tmj", {}, error));
  return json::parse(ReadBytes(folder / "e.tmj"));
}

TEST(ZebmapTiled, ImportTakesEmptyTilesAsZeroAndAnyFirstGid) {
  json map = ExportedJson();
  map["layers"][0]["data"][0] = 0;
  map["tilesets"][0]["firstgid"] = 100;
  for (std::size_t i = 1; i < MapCells; ++i) map["layers"][0]["data"][i] = 100 + i % 15;
  std::string error;
  const auto grid = zebmap::GridOfTiledMap(map.dump(), error);
  ASSERT_TRUE(grid) << error;
  EXPECT_EQ((*grid)[0], 0);
  for (std::size_t i = 1; i < grid->size(); ++i) ASSERT_EQ((*grid)[i], static_cast<int>(i % 15));
}

TEST(ZebmapTiled, ImportNamesWhatAZebMapCannotHold) {
  struct Case {
    const char* name;
    void (*change)(json&);
    std::string error;
  };
  const std::vector<Case> cases = {
      {"width", [](json& m) { m["width"] = 63; }, "a map of 63 x 30 tiles; a ZEB map is 64 x 30"},
      {"height", [](json& m) { m.erase("height"); }, "a map of 64 x ? tiles; a ZEB map is 64 x 30"},
      {"tile size", [](json& m) { m["tilewidth"] = m["tileheight"] = 16; },
       "tiles of 16 x 16 pixels; zebmap reads tiles of 10 x 10 or 11 x 11"},
      {"tiles not square", [](json& m) { m["tilewidth"] = 11; },
       "tiles of 11 x 10 pixels; zebmap reads tiles of 10 x 10 or 11 x 11"},
      {"orientation", [](json& m) { m["orientation"] = "isometric"; },
       "not an orthogonal map; a ZEB map is orthogonal"},
      {"infinite", [](json& m) { m["infinite"] = true; },
       "an infinite map; a ZEB map is 64 x 30 tiles"},
      {"a second layer",
       [](json& m) {
         m["layers"].push_back({{"type", "objectgroup"}, {"objects", json::array()}});
       },
       "a ZEB map has one layer, this map 2"},
      {"an object layer", [](json& m) { m["layers"][0]["type"] = "objectgroup"; },
       "its layer is objectgroup, not a tile layer"},
      {"a layer of another size", [](json& m) { m["layers"][0]["width"] = 10; },
       "its tile layer is not 64 x 30 tiles"},
      {"base64 data",
       [](json& m) {
         m["layers"][0]["encoding"] = "base64";
         m["layers"][0]["data"] = "AAAA";
       },
       "its layer data is not an array of 1920 tile numbers (in Tiled, set the map's tile layer "
       "format to CSV)"},
      {"too few tiles", [](json& m) { m["layers"][0]["data"].erase(0); },
       "its layer data is not an array of 1920 tile numbers (in Tiled, set the map's tile layer "
       "format to CSV)"},
      {"a flipped tile", [](json& m) { m["layers"][0]["data"][65] = 0x80000000u + 3; },
       "cell 65 (row 1, column 1): a flipped or rotated tile; ZEB fields have one picture each"},
      {"a rotated tile", [](json& m) { m["layers"][0]["data"][2] = 0x20000000u + 3; },
       "cell 2 (row 0, column 2): a flipped or rotated tile; ZEB fields have one picture each"},
      {"a tile past the 15", [](json& m) { m["layers"][0]["data"][7] = 16; },
       "cell 7 (row 0, column 7): tile 16 is none of the 15 field types (tiles 1..15)"},
      {"a negative tile", [](json& m) { m["layers"][0]["data"][7] = -1; },
       "cell 7 (row 0, column 7): -1 is no tile number"},
      {"a fraction", [](json& m) { m["layers"][0]["data"][7] = 1.5; },
       "cell 7 (row 0, column 7): 1.5 is no tile number"},
      {"two tilesets", [](json& m) { m["tilesets"].push_back(m["tilesets"][0]); },
       "a ZEB map has one tileset, this map 2"},
      {"no tileset", [](json& m) { m.erase("tilesets"); }, "a ZEB map has one tileset, this map 0"},
      {"firstgid 0", [](json& m) { m["tilesets"][0]["firstgid"] = 0; },
       "the tileset has no firstgid of 1 or more"},
      {"a tileset file", [](json& m) { m["type"] = "tileset"; },
       "not a Tiled map (its type is \"tileset\")"},
      {"an array",
       [](json& m) {
         m = json::array({1, 2});
       },
       "not a JSON object, so not a Tiled JSON map"},
  };
  for (const Case& c : cases) {
    json map = ExportedJson();
    c.change(map);
    std::string error;
    EXPECT_FALSE(zebmap::GridOfTiledMap(map.dump(), error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
  std::string error;
  EXPECT_FALSE(zebmap::GridOfTiledMap("{\"width\": 64,", error));
  EXPECT_EQ(error, "not a JSON object, so not a Tiled JSON map");
}

TEST(ZebmapTiled, ImportErrorsNameTheFile) {
  ScratchFolder folder;
  std::string error;
  EXPECT_FALSE(zebmap::ImportTiledMap(folder / "none.tmj", error));
  EXPECT_EQ(error, folder / "none.tmj" + ": No such file or directory");
  zebmap_testing::WriteBytes(folder / "bad.tmj", "[]");
  EXPECT_FALSE(zebmap::ImportTiledMap(folder / "bad.tmj", error));
  EXPECT_EQ(error, folder / "bad.tmj" + ": not a JSON object, so not a Tiled JSON map");
}

}  // namespace
