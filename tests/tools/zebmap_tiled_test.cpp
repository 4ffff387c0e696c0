// zebmap's Tiled JSON maps: what export writes, the round trip back, and the
// clear errors for what a ZEB map cannot hold.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <random>

#include "editor/editor_state.h"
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

// The generator is taken by reference, so calls in a row give different grids. The plain
// remainder, unlike a standard distribution, gives the same grids with every standard library. The
// values are 0..14, the types that have a tile.
Grid RandomGrid(std::mt19937& random) {
  Grid grid{};
  for (auto& cell : grid) cell = static_cast<std::int16_t>(random() % 15);
  return grid;
}

// The colour number at x, y.
std::uint8_t PixelAt(const zebmap::Picture& picture, int x, int y) {
  return picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
}

// Reads a number stored with its high byte first, as PNG does: 00 00 00 96 in hexadecimal gives
// 150. The caller makes sure that four bytes follow `at`; the cast keeps high bytes from being
// sign-extended.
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
  // This has to be an ASSERT, since the rest of the test reads the files that export leaves
  // behind.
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
  // Without an encoding the layer data is a plain JSON array, which the loop below indexes.
  EXPECT_FALSE(layer.contains("encoding"));
  ASSERT_EQ(layer["data"].size(), static_cast<std::size_t>(MapCells));
  // Tile numbers start at the firstgid 1, because 0 is Tiled's empty tile: a cell of type 0 is
  // written as 1, one of type 14 as 15.
  for (std::size_t i = 0; i < grid.size(); ++i) ASSERT_EQ(layer["data"][i], grid[i] + 1) << i;
  ASSERT_EQ(map["tilesets"].size(), 1u);
  const json& tileset = map["tilesets"][0];
  EXPECT_EQ(tileset["firstgid"], 1);
  EXPECT_EQ(tileset["image"], "lev_tiles.png");
  EXPECT_EQ(tileset["tilecount"], 15);
  EXPECT_EQ(tileset["columns"], 15);
  // The 15 tiles stand side by side in one row, so the picture is 15 * 10 pixels wide and one tile
  // high.
  EXPECT_EQ(tileset["imagewidth"], 150);
  EXPECT_EQ(tileset["imageheight"], 10);
  const std::string png = ReadBytes(folder / "lev_tiles.png");
  // Bytes 16..23 of a PNG are its width and height, so 24 bytes must be there before they are
  // read.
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
  // The whole object is compared, so any tileset detail still written into the map beside the
  // reference would fail here.
  EXPECT_EQ(map["tilesets"][0], json({{"firstgid", 1}, {"source", "x_tiles.tsj"}}));
  const json tileset = json::parse(ReadBytes(folder / "x_tiles.tsj"));
  EXPECT_EQ(tileset["type"], "tileset");
  EXPECT_EQ(tileset["image"], "x_tiles.png");
  EXPECT_EQ(tileset["tilewidth"], 11);
  // 15 tiles of 11 pixels make 165, in the tileset file as in the picture itself.
  EXPECT_EQ(tileset["imagewidth"], 165);
  EXPECT_EQ(Be32(ReadBytes(folder / "x_tiles.png"), 16), 165u);
}

// Tile k of the tileset is a cell of type k as render draws it anywhere in a
// map: 10 x 10 from the cell origin, or 11 x 11 with the square's right and
// bottom line. The random pictures (3, 12, 13) differ from drawing to drawing.
TEST(ZebmapTiled, EachTileIsACellOfItsTypeAsRenderDrawsIt) {
  Grid grid{};
  // This spreads the types so that each stands beside changing neighbours, which shows whether a
  // tile depends on its surroundings.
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
      // Besides the random types this skips the last column: the map picture is 640 pixels wide,
      // so the right line of an 11 pixel tile there would be at x = 640, outside it. The last row
      // can stay, as the picture has a 301st line.
      if (k == 3 || k == 12 || k == 13 || i % 64 == 63) continue;
      // The cells lie 10 pixels apart for both tile sizes, so 11 pixel tiles overlap by one line.
      // Cell 65 starts at (10, 10), and its right line at x = 20 is also the left line of cell 66.
      const int x0 = 10 * (i % 64), y0 = 10 * (i / 64);
      for (int b = 0; b < size; ++b)
        for (int a = 0; a < size; ++a)
          ASSERT_EQ(PixelAt(tiles, k * size + a, b), PixelAt(render, x0 + a, y0 + b))
              << "type " << k << " size " << size << " at " << a << ", " << b;
      ++compared;
    }
    // Guards against a loop that skips everything and so passes. With this pattern 1512 cells are
    // compared: 63 columns with 24 cells each.
    EXPECT_GT(compared, 1000);
  }
}

TEST(ZebmapTiled, ExportThenImportGivesTheGridBack) {
  // One generator serves all the rounds, so the three option sets are tried with 15 grids drawn
  // one after another.
  std::mt19937 random(2);
  for (const ExportOptions& options :
       {ExportOptions{}, ExportOptions{11, false, 1}, ExportOptions{10, true, 1}}) {
    // The five rounds write the same file name in one folder, so export also has to replace an
    // earlier map completely.
    ScratchFolder folder;
    for (int i = 0; i < 5; ++i) {
      const Grid grid = RandomGrid(random);
      std::string error;
      ASSERT_TRUE(zebmap::ExportTiledMap(grid, folder / "r.tmj", options, error)) << error;
      const auto back = zebmap::ImportTiledMap(folder / "r.tmj", error);
      // The result is an optional that is dereferenced next, so an import that failed must end the
      // test here.
      ASSERT_TRUE(back) << error;
      EXPECT_EQ(*back, grid);
    }
  }
}

TEST(ZebmapTiled, ExportRefusesValuesWithoutATile) {
  // 15 is the first value past the field types, -1 the first below them, and 32767 the largest a
  // cell can hold, where adding 1 for the tile number leaves the 16 bit range.
  for (const std::int16_t value : std::initializer_list<std::int16_t>{15, -1, 32767}) {
    Grid grid{};
    // Cell 130 is 2 * 64 + 2, hence row 2, column 2 in the message; rows and columns count from 0.
    grid[130] = value;
    EXPECT_EQ(zebmap::CellWithoutTile(grid), 130);
    ScratchFolder folder;
    std::string error;
    EXPECT_FALSE(zebmap::ExportTiledMap(grid, folder / "r.tmj", {}, error));
    EXPECT_EQ(error, "cell 130 (row 2, column 2) holds " + std::to_string(value) +
                         ", which is no field type (0..14) and has no tile");
    // The grid must be checked before the map is opened for writing, or a refused export would
    // leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "r.tmj"));
  }
  EXPECT_EQ(zebmap::CellWithoutTile(Grid{}), std::nullopt);
}

// Gives a good map for tests to spoil. Cell i holds type i % 15 and so tile i % 15 + 1. The
// scratch folder is gone on return, but the parsed JSON no longer needs it. A function that
// returns a value cannot use ASSERT, hence the EXPECT.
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
  // 0 lies below the firstgid set next, yet it must be read as an empty tile and not as a tile out
  // of range.
  map["layers"][0]["data"][0] = 0;
  map["tilesets"][0]["firstgid"] = 100;
  // With firstgid 100 the types are the tiles 100..114, so cell 16 holds 101 and must come back as
  // 1. An import that subtracted a fixed 1 would fail.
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
    // A plain function pointer is enough, because none of the lambdas below captures anything.
    void (*change)(json&);
    std::string error;
  };
  // Each change spoils a fresh good map, and the expected text is the whole message. Where a map
  // breaks several rules, the text also fixes which check comes first: the second layer is counted
  // before its type is looked at, and an unknown compression is reported before the length of the
  // data.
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
         // This layer is of a kind that import refuses, but the message must speak of the number
         // of layers.
         m["layers"].push_back({{"type", "objectgroup"}, {"objects", json::array()}});
       },
       "a ZEB map has one layer, this map 2"},
      {"an object layer", [](json& m) { m["layers"][0]["type"] = "objectgroup"; },
       "its layer is objectgroup, not a tile layer"},
      {"a layer of another size", [](json& m) { m["layers"][0]["width"] = 10; },
       "its tile layer is not 64 x 30 tiles"},
      {"base64 data of one tile",
       [](json& m) {
         // Four base64 digits are 3 bytes, far from the 1920 * 4 = 7680 that a whole map needs.
         m["layers"][0]["encoding"] = "base64";
         m["layers"][0]["data"] = "AAAA";
       },
       "its layer data holds 3 bytes, not 7680 (1920 tile numbers of 4 bytes)"},
      {"base64 data that is an array", [](json& m) { m["layers"][0]["encoding"] = "base64"; },
       "its layer data is base64 but not a string"},
      {"an array that is a string", [](json& m) { m["layers"][0]["data"] = "1,2,3"; },
       "its layer data is not an array of tile numbers"},
      {"another encoding", [](json& m) { m["layers"][0]["encoding"] = "hex"; },
       "its layer data has the encoding \"hex\"; Tiled's are csv and base64"},
      {"another compression",
       [](json& m) {
         m["layers"][0]["encoding"] = "base64";
         m["layers"][0]["compression"] = "lzma";
         // The data is too short as well, but the unknown compression must be named first.
         m["layers"][0]["data"] = "AAAA";
       },
       "its layer data has the compression \"lzma\"; Tiled's are zlib, gzip and zstd"},
      {"chunks", [](json& m) { m["layers"][0]["chunks"] = json::array(); },
       "its tile layer is in chunks, as an infinite map's; a ZEB map is 64 x 30 tiles"},
      {"too few tiles", [](json& m) { m["layers"][0]["data"].erase(0); },
       "its layer data holds 1919 tile numbers, not 1920"},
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
      // Tile numbers and a firstgid at the ends of 64 bits: no arithmetic
      // on them wraps, and the range told is the real one.
      {"the largest firstgid, a tile below it",
       [](json& m) {
         // The 15 types then run from 9223372036854775807 to 9223372036854775821, whose upper end
         // no longer fits a signed 64 bit number.
         m["tilesets"][0]["firstgid"] = INT64_MAX;
         // The other cells are made empty, because their old tiles 1..15 would now lie below the
         // firstgid and cell 0 would not be, but cell 1 might be, reported before cell 3.
         for (auto& tile : m["layers"][0]["data"]) tile = 0;
         // The low 32 bits of this number are zero, so an import that cut it to 32 bits would take
         // it for an empty tile. Read as a signed number it would be negative.
         m["layers"][0]["data"][3] = 0xFFFFFFFF00000000u;
       },
       "cell 3 (row 0, column 3): tile 18446744069414584320 is none of the 15 field types (tiles "
       "9223372036854775807..9223372036854775821)"},
      {"the largest firstgid, a tile past the 15",
       [](json& m) {
         m["tilesets"][0]["firstgid"] = INT64_MAX;
         // This is the firstgid + 1, thus type 1, a good tile that must pass in the cells before
         // the bad one. Its low 32 bits are zero, so none of the flip bits is set.
         for (auto& tile : m["layers"][0]["data"]) tile = 0x8000000000000000u;
         // This is the firstgid + 16, two past the last type's firstgid + 14.
         m["layers"][0]["data"][4] = 0x800000000000000Fu;
       },
       "cell 4 (row 0, column 4): tile 9223372036854775823 is none of the 15 field types (tiles "
       "9223372036854775807..9223372036854775821)"},
      {"a tileset file", [](json& m) { m["type"] = "tileset"; },
       "not a Tiled map (its type is \"tileset\")"},
      {"an array",
       [](json& m) {
         m = json::array({1, 2});
       },
       "not a JSON object, so not a Tiled JSON map"},
  };
  for (const Case& c : cases) {
    // A new map for each case keeps one change from showing up in the next.
    json map = ExportedJson();
    c.change(map);
    std::string error;
    // The map goes through its text form, so the parser is tested together with the checks.
    EXPECT_FALSE(zebmap::GridOfTiledMap(map.dump(), error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
  std::string error;
  // JSON that breaks off must give the same message as JSON that is no object, without an
  // exception reaching the caller.
  EXPECT_FALSE(zebmap::GridOfTiledMap("{\"width\": 64,", error));
  EXPECT_EQ(error, "not a JSON object, so not a Tiled JSON map");
}

TEST(ZebmapTiled, ImportErrorsNameTheFile) {
  ScratchFolder folder;
  std::string error;
  // Here the file itself cannot be opened, so the message is the path and the system's reason.
  EXPECT_FALSE(zebmap::ImportTiledMap(folder / "none.tmj", error));
  EXPECT_EQ(error, folder / "none.tmj" + ": No such file or directory");
  // An empty array is good JSON, so this error comes from the map's content; ImportTiledMap must
  // put the path before the text that GridOfTiledMap gives for it.
  zebmap_testing::WriteBytes(folder / "bad.tmj", "[]");
  EXPECT_FALSE(zebmap::ImportTiledMap(folder / "bad.tmj", error));
  EXPECT_EQ(error, folder / "bad.tmj" + ": not a JSON object, so not a Tiled JSON map");
}

}  // namespace

// TMX and the layer formats: every format of both forms, what Tiled writes,
// and what a ZEB map cannot hold.
namespace {

using zebmap::LayerFormat;

// The first 15 cells hold the types 0..14 in order, so in CSV the layer starts 1,2,3 and the tests
// below can find a certain cell by its text.
Grid PatternGrid() {
  Grid grid{};
  for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = static_cast<std::int16_t>(i % 15);
  return grid;
}

// The tile numbers export writes for the grid.
std::vector<std::uint32_t> GidsOf(const Grid& grid) {
  // Adds the firstgid 1 to each type, as export does. The tests change single numbers in the
  // result to build layers that export itself would not write.
  std::vector<std::uint32_t> gids;
  for (const std::int16_t cell : grid) gids.push_back(static_cast<std::uint32_t>(cell + 1));
  return gids;
}

// Returns the text of the map and also leaves the map, with its tileset file and picture if there
// are any, in the folder, which some callers read or change afterwards. A failed export is
// reported here and mostly shows as an empty text.
std::string Exported(const ScratchFolder& folder, const std::string& name,
                     const ExportOptions& options = {}) {
  std::string error;
  EXPECT_TRUE(zebmap::ExportTiledMap(PatternGrid(), folder / name, options, error)) << error;
  return ReadBytes(folder / name);
}

// The text with the first `from` replaced by `to`; `from` must be in it.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // If the layout written by export changes and `from` is no longer found, the test fails here by
  // name; otherwise it would go on with an unchanged map and a puzzling result. The text is still
  // returned, so the remaining cases run.
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The TMX text with its layer's <data> element replaced.
std::string WithData(std::string tmx, const std::string& data) {
  // The 7 is the length of "</data>", so the closing tag goes too. Empty `data` removes the
  // element altogether, which the "no data" case uses.
  const std::size_t start = tmx.find("<data");
  const std::size_t end = tmx.find("</data>");
  EXPECT_NE(end, std::string::npos);
  return tmx.replace(start, end + 7 - start, data);
}

// The compression is the name written into the attribute and is not checked against the format, so
// a test can label gzip data as zlib. The 64 is the number of tiles in a row. The text stands
// between line breaks and blanks, which import has to skip.
std::string Base64Data(const std::vector<std::uint32_t>& gids, LayerFormat format,
                       const std::string& compression) {
  return "<data encoding=\"base64\"" +
         (compression.empty() ? "" : " compression=\"" + compression + "\"") + ">\n   " +
         zebmap::LayerDataText(gids, 64, format) + "\n  </data>";
}

// A digit's place in this string is its six bit value; the padding sign is not among them.
constexpr char Base64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The bytes of base64 text (blanks and line breaks left out), and back.
std::string BytesOfBase64(const std::string& text) {
  std::string bytes;
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    const char* digit = std::strchr(Base64Digits, c);
    // strchr also finds the closing zero of the string, so a zero character needs its own test;
    // otherwise it would count as digit 64. The padding signs are skipped here too.
    if (c == '\0' || !digit) continue;
    bits = bits << 6 | static_cast<std::uint32_t>(digit - Base64Digits);
    // `count` drops by eight before the shift, so it is then the number of bits that stay behind.
    // The mask cuts off the bytes already given out, which are still in `bits`.
    if ((count += 6) >= 8) bytes += static_cast<char>(bits >> (count -= 8) & 0xFF);
  }
  return bytes;
}

std::string Base64OfBytes(const std::string& bytes) {
  std::string text;
  // Takes three bytes at a time as a 24 bit group, with zeros for bytes past the end, and writes
  // it as four digits.
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k)
      group = group << 8 | (i + k < bytes.size() ? static_cast<std::uint8_t>(bytes[i + k]) : 0u);
    // A digit is real if its first bit lies within the bytes left, with the equal sign doing no
    // harm as 6 * k never equals 8 or 16. With one byte left, digits 0 and 1 start at bits 0 and 6
    // and the other two are padding: 'A' gives "QQ==". With two bytes left only the last digit is
    // padding.
    for (std::size_t k = 0; k < 4; ++k)
      text += k * 6 <= (bytes.size() - i) * 8 ? Base64Digits[group >> (18 - 6 * k) & 63] : '=';
  }
  return text;
}

// The text without blanks and line breaks, to find elements whatever the indentation.
std::string Squeezed(const std::string& text) {
  // Blanks inside attribute values go as well, so a text to be searched for must be written
  // without them: "field type" becomes "fieldtype".
  std::string out;
  for (const char c : text)
    if (c != ' ' && c != '\n') out += c;
  return out;
}

TEST(ZebmapTiledFormats, EveryLayerFormatOfBothFormsGivesTheGridBack) {
  struct Format {
    LayerFormat format;
    const char* name;
    const char* tmx_data;  // how the TMX <data> element begins
    const char* encoding;  // the JSON layer's, "" for none
    const char* compression;
  };
  const Format formats[] = {
      {LayerFormat::Csv, "csv", "<data encoding=\"csv\">", "", ""},
      {LayerFormat::Base64, "base64", "<data encoding=\"base64\">", "base64", ""},
      {LayerFormat::Base64Zlib, "base64-zlib", "<data encoding=\"base64\" compression=\"zlib\">",
       "base64", "zlib"},
      {LayerFormat::Base64Gzip, "base64-gzip", "<data encoding=\"base64\" compression=\"gzip\">",
       "base64", "gzip"},
      {LayerFormat::Base64Zstd, "base64-zstd", "<data encoding=\"base64\" compression=\"zstd\">",
       "base64", "zstd"},
      {LayerFormat::Xml, "xml", "<data>\n   <tile gid=\"", "", ""},
  };
  // The fixed start value makes a failing combination fail again with the same grid.
  std::mt19937 random(3);
  for (const Format& f : formats) {
    // The name and the format must lead to each other, since the second check reads back what the
    // first one gives.
    EXPECT_EQ(zebmap::LayerFormatName(f.format), f.name);
    EXPECT_EQ(zebmap::LayerFormatNamed(f.name), f.format);
    // The ending decides between the TMX and the JSON form; the upper case one shows that its
    // letter case does not matter.
    for (const char* name : {"m.tmx", "m.tmj", "m.JSON"}) {
      const bool tmx = std::string(name) == "m.tmx";
      // Export refuses the xml format for JSON, which has a test of its own below.
      if (!tmx && f.format == LayerFormat::Xml) continue;
      for (const bool external : {false, true}) {
        for (const int size : {10, 11}) {
          const std::string label =
              std::string(f.name) + " " + name + (external ? " ext " : " ") + std::to_string(size);
          // A new folder for each combination, or a tileset file left by an external export would
          // upset the check that an embedded one writes none.
          ScratchFolder folder;
          const Grid grid = RandomGrid(random);
          std::string error;
          ASSERT_TRUE(
              zebmap::ExportTiledMap(grid, folder / name, {size, external, 1, f.format}, error))
              << label << ": " << error;
          const std::string text = ReadBytes(folder / name);
          if (tmx) {
            // The start of the element is compared rather than the data, which is random here.
            EXPECT_NE(text.find(f.tmx_data), std::string::npos) << label;
            // The search is for what must be missing: with an external tileset the map may hold no
            // image, and with an embedded one no reference to a tileset file.
            EXPECT_EQ(text.find(external ? "<image" : "<tileset firstgid=\"1\" source="),
                      std::string::npos)
                << label;
          } else {
            const json layer = json::parse(text)["layers"][0];
            // value() gives "" for a missing key, so for CSV this accepts a layer without an
            // encoding.
            EXPECT_EQ(layer.value("encoding", ""), f.encoding) << label;
            EXPECT_EQ(layer.value("compression", ""), f.compression) << label;
          }
          // The path follows from the map's name alone and is given for an embedded tileset too,
          // so whether the file exists has to be asked separately.
          const std::string tileset = zebmap::TilesetFilePath(folder / name);
          EXPECT_EQ(tileset, folder / (tmx ? "m_tiles.tsx" : "m_tiles.tsj"));
          EXPECT_EQ(std::filesystem::exists(tileset), external) << label;
          // Nothing tells import the format, the tile size or where the tileset is; it must find
          // all of them in the files.
          const auto back = zebmap::ImportTiledMap(folder / name, error);
          ASSERT_TRUE(back) << label << ": " << error;
          EXPECT_EQ(*back, grid) << label;
        }
      }
    }
  }
  // "zlib" names a compression and not a layer format; the format is called "base64-zlib".
  EXPECT_EQ(zebmap::LayerFormatNamed("zlib"), std::nullopt);
}

TEST(ZebmapTiledFormats, EachTileCarriesItsFieldTypeAndTheGoTileIsNamed) {
  ScratchFolder folder;
  // Squeezing lets the search below ignore how export breaks and indents its lines.
  const std::string tmx = Squeezed(Exported(folder, "t.tmx"));
  // The map's own text is not needed here, as the tiles of an external tileset stand in the .tsx
  // file.
  Exported(folder, "x.tmx", {10, true, 1, LayerFormat::Csv});
  const std::string tsx = Squeezed(ReadBytes(folder / "x_tiles.tsx"));
  for (int k = 0; k < 15; ++k) {
    // Type 6 is the GO field and alone carries a type attribute. The pattern runs from the opening
    // to the closing tag, so a tile with anything more in it would not match.
    const std::string tile = "<tileid=\"" + std::to_string(k) + "\"" +
                             (k == 6 ? "type=\"GO\"" : "") +
                             "><properties><propertyname=\"fieldtype\"type=\"int\"value=\"" +
                             std::to_string(k) + "\"/></properties></tile>";
    EXPECT_NE(tmx.find(tile), std::string::npos) << tile;
    EXPECT_NE(tsx.find(tile), std::string::npos) << tile;
  }
  Exported(folder, "y.tmj", {10, true, 1, LayerFormat::Csv});
  // The list holds copies, so the embedded tileset outlives the map that it was taken from.
  for (const json& tileset :
       {ExportedJson()["tilesets"][0], json::parse(ReadBytes(folder / "y_tiles.tsj"))}) {
    ASSERT_EQ(tileset["tiles"].size(), 15u);
    for (int k = 0; k < 15; ++k) {
      // The three braces around the property make a list of one object; with fewer, the JSON
      // library would build something else from the same pairs.
      json tile = {{"id", k},
                   {"properties", {{{"name", "field type"}, {"type", "int"}, {"value", k}}}}};
      if (k == 6) tile["type"] = "GO";
      // Whole objects are compared, so a type on any tile but 6 would fail.
      EXPECT_EQ(tileset["tiles"][static_cast<std::size_t>(k)], tile);
    }
  }
}

TEST(ZebmapTiledFormats, ExportNeedsTheNameOfATiledMap) {
  ScratchFolder folder;
  std::string error;
  // The folder exists and the grid is good, so the name's ending is the one reason left to refuse.
  EXPECT_FALSE(zebmap::ExportTiledMap(Grid{}, folder / "m.txt", {}, error));
  EXPECT_EQ(error, folder / "m.txt" +
                       ": the name of a Tiled map ends in .tmx (TMX) or in .tmj or .json (JSON)");
  // Here the ending is good but does not go with the format, since a list of <tile> elements is a
  // thing of XML.
  EXPECT_FALSE(
      zebmap::ExportTiledMap(Grid{}, folder / "m.tmj", {10, false, 1, LayerFormat::Xml}, error));
  EXPECT_EQ(error,
            folder / "m.tmj" +
                ": Tiled JSON has no xml layer format (TMX has; for JSON take csv or base64)");
  // Both refusals must come before the first write: no map, tileset or picture may be left.
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// The forms Tiled itself writes: base64 between indenting line breaks, empty
// XML tiles without a gid, JSON's empty compression, and gzip data under
// the name zlib, which Tiled reads as well; and either form after a byte
// order mark.
TEST(ZebmapTiledFormats, ImportReadsTheFormsTiledWrites) {
  ScratchFolder folder;
  const std::string tmx = Exported(folder, "t.tmx");
  std::vector<std::uint32_t> gids = GidsOf(PatternGrid());
  // An empty tile in cell 0 has to come back as type 0 from every kind of data below.
  gids[0] = 0;
  std::string xml = "<data>";
  for (const std::uint32_t gid : gids)
    xml += gid ? "\n   <tile gid=\"" + std::to_string(gid) + "\"/>" : "\n   <tile/>";
  xml += "\n  </data>";
  const struct {
    const char* name;
    std::string data;
  } cases[] = {
      {"base64 between line breaks", Base64Data(gids, LayerFormat::Base64, "")},
      {"gzip called zlib", Base64Data(gids, LayerFormat::Base64Gzip, "zlib")},
      {"zstd", Base64Data(gids, LayerFormat::Base64Zstd, "zstd")},
      {"xml without a gid for the empty tile", xml},
      {"csv across lines with blanks",
       "<data encoding=\"csv\">\n" +
           Replaced(zebmap::LayerDataText(gids, 64, LayerFormat::Csv), ",", " ,\t") + "\n</data>"},
  };
  // Type 0 is stated outright for the emptied cell, so the test does not lean on what the pattern
  // has there.
  Grid want = PatternGrid();
  want[0] = 0;
  for (const auto& c : cases) {
    std::string error;
    // This call gets text without a file name, so it has to tell TMX from JSON by the content.
    const auto grid = zebmap::GridOfTiledMap(WithData(tmx, c.data), error);
    ASSERT_TRUE(grid) << c.name << ": " << error;
    EXPECT_EQ(*grid, want) << c.name;
  }
  // These three bytes are the UTF-8 byte order mark. They come before the "<" or "{" that shows
  // the form, so import must skip them first.
  const std::string bom = "\xEF\xBB\xBF";
  for (const std::string& text : {bom + tmx, bom + ExportedJson().dump()}) {
    std::string error;
    const auto grid = zebmap::GridOfTiledMap(text, error);
    ASSERT_TRUE(grid) << error;
    EXPECT_EQ(*grid, PatternGrid());
  }
  json map = ExportedJson();
  map["layers"][0]["encoding"] = "base64";
  // An empty compression must count as none; taken as a name, it would be refused as unknown.
  map["layers"][0]["compression"] = "";
  map["layers"][0]["data"] = zebmap::LayerDataText(gids, 64, LayerFormat::Base64);
  std::string error;
  const auto grid = zebmap::GridOfTiledMap(map.dump(), error);
  ASSERT_TRUE(grid) << error;
  EXPECT_EQ(*grid, want);
  // Tiled writes UTF-8 only: a map saved as UTF-16 by another program is
  // named as such, in either byte order, rather than taken for broken JSON.
  for (const std::string& utf16 :
       {std::string("\xFF\xFE<\0m\0", 6), std::string("\xFE\xFF\0<\0m", 6)}) {
    // Both texts hold zero bytes, so they were built with their length of 6; from the bare literal
    // they would end at the first zero.
    EXPECT_FALSE(zebmap::GridOfTiledMap(utf16, error));
    EXPECT_EQ(error, "text in UTF-16, which Tiled never writes; save it as UTF-8");
  }
}

TEST(ZebmapTiledFormats, ImportNamesWhatTmxDataCannotHold) {
  ScratchFolder folder;
  const std::string tmx = Exported(folder, "t.tmx");
  const std::vector<std::uint32_t> gids = GidsOf(PatternGrid());
  // 1919 tiles are 7676 bytes and 1921 are 7684, one tile to either side of the 7680 of a whole
  // layer.
  std::vector<std::uint32_t> short_gids(gids.begin(), gids.end() - 1);
  std::vector<std::uint32_t> long_gids = gids;
  long_gids.push_back(1);
  std::vector<std::uint32_t> flipped = gids;
  // Cell 100 is row 1, column 36. The rest of its tile number stays valid, so the flip bit is the
  // one thing wrong.
  flipped[100] |= 0x40000000u;
  std::vector<std::uint32_t> past = gids;
  past[5] = 16;
  std::string csv = zebmap::LayerDataText(gids, 64, LayerFormat::Csv);
  // The "cut short" case keeps size / 8 * 4 characters of this, half of them rounded down to a
  // multiple of four. The base64 stays whole, so the error must come from unpacking.
  const std::string gzip = zebmap::LayerDataText(gids, 64, LayerFormat::Base64Gzip);
  // The third tile alone gets the given text, so a bad gid must be reported for cell 2, after two
  // good tiles were read.
  const auto xml_tiles = [](int count, const std::string& third_gid) {
    std::string data = "<data>";
    for (int i = 0; i < count; ++i) data += "<tile gid=\"" + (i == 2 ? third_gid : "1") + "\"/>";
    return data + "</data>";
  };
  // The first ",12," is cell 11's.
  const std::string csv_word = Replaced(csv, ",12,", ",x,");
  // The cases change one good map. For packed data that is too long the message has no exact
  // length, just that it passes 7680 bytes. A comma after the last CSV number counts as one more
  // entry, hence 1921. 4294967297 is 2 to the 32nd plus 1 and would turn into the good tile 1 if
  // it were cut to 32 bits.
  const struct {
    const char* name;
    std::string tmx;
    // The full message, or just its beginning where the text goes on with words of the unpacking
    // library, which may differ between its versions.
    std::string error;
  } cases[] = {
      {"not base64", WithData(tmx, "<data encoding=\"base64\">!!!!</data>"),
       "its layer data is not base64"},
      {"a tile short", WithData(tmx, Base64Data(short_gids, LayerFormat::Base64, "")),
       "its layer data holds 7676 bytes, not 7680 (1920 tile numbers of 4 bytes)"},
      {"a tile short, zstd", WithData(tmx, Base64Data(short_gids, LayerFormat::Base64Zstd, "zstd")),
       "its layer data holds 7676 bytes, not 7680 (1920 tile numbers of 4 bytes)"},
      {"a tile more, zlib", WithData(tmx, Base64Data(long_gids, LayerFormat::Base64Zlib, "zlib")),
       "its layer data (zlib): more than 7680 bytes once unpacked"},
      {"a tile more, zstd", WithData(tmx, Base64Data(long_gids, LayerFormat::Base64Zstd, "zstd")),
       "its layer data (zstd): more than 7680 bytes once unpacked"},
      {"gzip cut short",
       WithData(tmx, "<data encoding=\"base64\" compression=\"gzip\">" +
                         gzip.substr(0, gzip.size() / 8 * 4) + "</data>"),
       "its layer data (gzip): it does not unpack (the data ends early)"},
      {"bytes after the zlib data",
       WithData(tmx, "<data encoding=\"base64\" compression=\"zlib\">" +
                         Base64OfBytes(BytesOfBase64(zebmap::LayerDataText(
                                           gids, 64, LayerFormat::Base64Zlib)) +
                                       "tail") +
                         "</data>"),
       "its layer data (zlib): 4 bytes follow the end of the packed data"},
      {"bytes after the gzip data",
       WithData(tmx, "<data encoding=\"base64\" compression=\"gzip\">" +
                         Base64OfBytes(BytesOfBase64(gzip) + "x") + "</data>"),
       "its layer data (gzip): 1 byte follows the end of the packed data"},
      {"zlib that is none",
       WithData(tmx, "<data encoding=\"base64\" compression=\"zlib\">AAAAAAAA</data>"),
       "its layer data (zlib): it does not unpack ("},
      {"zstd that is none",
       WithData(tmx, "<data encoding=\"base64\" compression=\"zstd\">AAAAAAAA</data>"),
       "its layer data (zstd): it does not unpack ("},
      {"another compression",
       WithData(tmx, "<data encoding=\"base64\" compression=\"lzma\">AAAA</data>"),
       "its layer data has the compression \"lzma\"; Tiled's are zlib, gzip and zstd"},
      {"another encoding", WithData(tmx, "<data encoding=\"hex\">00</data>"),
       "its layer data has the encoding \"hex\"; Tiled's are csv, base64 and none (a <tile> "
       "element a tile)"},
      {"compressed csv", WithData(tmx, "<data encoding=\"csv\" compression=\"zlib\">1</data>"),
       "its layer data is CSV with a compression, which only base64 data has"},
      {"csv a tile short",
       WithData(tmx, "<data encoding=\"csv\">" +
                         zebmap::LayerDataText(short_gids, 64, LayerFormat::Csv) + "</data>"),
       "its layer data (CSV) holds 1919 tile numbers, not 1920"},
      {"csv with a trailing comma", WithData(tmx, "<data encoding=\"csv\">" + csv + ",</data>"),
       "its layer data (CSV) holds 1921 tile numbers, not 1920"},
      {"csv with a word", WithData(tmx, "<data encoding=\"csv\">" + csv_word + "</data>"),
       "cell 11 (row 0, column 11): 'x' is no tile number"},
      {"csv with a negative number",
       WithData(tmx, "<data encoding=\"csv\">" + Replaced(csv, "1,2,", "1,-2,") + "</data>"),
       "cell 1 (row 0, column 1): '-2' is no tile number"},
      {"csv beyond 32 bits",
       WithData(tmx,
                "<data encoding=\"csv\">" + Replaced(csv, "1,2,", "1,4294967297,") + "</data>"),
       "cell 1 (row 0, column 1): '4294967297' is no tile number"},
      {"xml a tile short", WithData(tmx, xml_tiles(1919, "1")),
       "its layer data holds 1919 <tile> elements, not 1920"},
      {"xml with a word for a gid", WithData(tmx, xml_tiles(1920, "one")),
       "cell 2 (row 0, column 2): gid 'one' is no tile number"},
      {"chunks",
       WithData(tmx,
                "<data encoding=\"csv\"><chunk x=\"0\" y=\"0\" width=\"16\" "
                "height=\"16\">1</chunk></data>"),
       "its tile layer is in chunks, as an infinite map's; a ZEB map is 64 x 30 tiles"},
      {"no data", WithData(tmx, ""), "its tile layer has no <data>"},
      {"a flipped tile", WithData(tmx, Base64Data(flipped, LayerFormat::Base64Zlib, "zlib")),
       "cell 100 (row 1, column 36): a flipped or rotated tile; ZEB fields have one picture each"},
      {"a tile past the 15", WithData(tmx, Base64Data(past, LayerFormat::Base64Gzip, "gzip")),
       "cell 5 (row 0, column 5): tile 16 is none of the 15 field types (tiles 1..15)"},
      {"infinite", Replaced(tmx, "infinite=\"0\"", "infinite=\"1\""),
       "an infinite map; a ZEB map is 64 x 30 tiles"},
      {"width", Replaced(tmx, "width=\"64\"", "width=\"65\""),
       "a map of 65 x 30 tiles; a ZEB map is 64 x 30"},
      {"orientation", Replaced(tmx, "orthogonal", "hexagonal"),
       "not an orthogonal map; a ZEB map is orthogonal"},
      {"tile size", Replaced(tmx, "tileheight=\"10\"", "tileheight=\"11\""),
       "tiles of 10 x 11 pixels; zebmap reads tiles of 10 x 10 or 11 x 11"},
      {"an object layer", Replaced(tmx, "</map>", "<objectgroup id=\"2\" name=\"o\"/></map>"),
       "a ZEB map has one layer, this map 2"},
      {"an image layer",
       Replaced(Replaced(tmx, "<layer ", "<imagelayer "), "</layer>", "</imagelayer>"),
       "its layer is imagelayer, not a tile layer"},
      {"two tilesets",
       Replaced(tmx, "<layer ", "<tileset firstgid=\"16\" source=\"b.tsx\"/><layer "),
       "a ZEB map has one tileset, this map 2"},
      {"firstgid 0", Replaced(tmx, "firstgid=\"1\"", "firstgid=\"0\""),
       "the tileset has no firstgid of 1 or more"},
      {"the largest firstgid", Replaced(tmx, "firstgid=\"1\"", "firstgid=\"9223372036854775807\""),
       "cell 0 (row 0, column 0): tile 1 is none of the 15 field types (tiles "
       "9223372036854775807..9223372036854775821)"},
      {"a tileset", "<tileset name=\"x\"/>", "not a Tiled TMX map (its root element is <tileset>)"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(zebmap::GridOfTiledMap(c.tmx, error)) << c.name;
    // An error that ends in "(" goes on with the library's own reason.
    if (c.error.back() == '(')
      EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.name << ": " << error;
    else
      EXPECT_EQ(error, c.error) << c.name;
  }
  std::string error;
  // Half of the text still begins as XML, so it must be reported as broken TMX and not as broken
  // JSON.
  EXPECT_FALSE(zebmap::GridOfTiledMap(tmx.substr(0, tmx.size() / 2), error));
  // rfind with position 0 can match at the very start alone, so this asks whether the message
  // begins with the text. The parser's own reason follows and is left open.
  EXPECT_EQ(error.rfind("not well-formed XML (", 0), 0u) << error;
  EXPECT_NE(error.find("), so not a Tiled TMX map"), std::string::npos) << error;
}

// The four high bits of a Tiled tile number flip the tile horizontally
// (0x80000000), vertically (0x40000000) or across its diagonal (0x20000000),
// or turn a hexagonal tile by 120 degrees (0x10000000). A ZEB field has one
// picture, so import refuses a tile with any of them, in either form and in
// each kind of layer data, naming the cell; the same tile without them is
// the plain field. The bit below them (0x08000000) is part of the tile
// number, so it makes a tile past the 15, not a flipped one.
TEST(ZebmapTiledFormats, EachFlipBitRefusesTheTileAndNoOtherBitIsOne) {
  ScratchFolder folder;
  const std::string tmx = Exported(folder, "t.tmx");
  const std::vector<std::uint32_t> gids = GidsOf(PatternGrid());
  // Cell 130 is row 2, column 2 and has type 130 % 15 = 10, thus tile 11.
  constexpr std::size_t Cell = 130;
  // Changes a copy, so that each call starts again from the good numbers.
  const auto with_cell = [&gids](std::uint32_t gid) {
    std::vector<std::uint32_t> changed = gids;
    changed[Cell] = gid;
    return changed;
  };
  const struct {
    const char* name;
    // Unlike the function pointers of the JSON cases above, these lambdas capture the map text and
    // with_cell, so they need std::function. They capture by reference and must not outlive this
    // test.
    std::function<std::string(std::uint32_t gid)> map;  // the map with `gid` in the cell
  } forms[] = {
      {"JSON",
       [](std::uint32_t gid) {
         // Exports anew for each call, so no earlier change is left in the map.
         json map = ExportedJson();
         map["layers"][0]["data"][Cell] = gid;
         return map.dump();
       }},
      {"TMX, csv",
       [&](std::uint32_t gid) {
         return WithData(tmx, "<data encoding=\"csv\">" +
                                  zebmap::LayerDataText(with_cell(gid), 64, LayerFormat::Csv) +
                                  "</data>");
       }},
      {"TMX, base64-zstd",
       [&](std::uint32_t gid) {
         return WithData(tmx, Base64Data(with_cell(gid), LayerFormat::Base64Zstd, "zstd"));
       }},
      {"TMX, xml",
       [&](std::uint32_t gid) {
         std::string data = "<data>";
         for (const std::uint32_t tile : with_cell(gid))
           data += "<tile gid=\"" + std::to_string(tile) + "\"/>";
         return WithData(tmx, data + "</data>");
       }},
  };
  const std::uint32_t plain = gids[Cell];
  const std::string cell = "cell 130 (row 2, column 2): ";
  for (const auto& form : forms) {
    std::string error;
    // The unchanged tile must be read first in each form; this shows that the refusals below come
    // from the added bit and not from the way the map was put together.
    const auto grid = zebmap::GridOfTiledMap(form.map(plain), error);
    ASSERT_TRUE(grid) << form.name << ": " << error;
    EXPECT_EQ(*grid, PatternGrid()) << form.name;
    for (const std::uint32_t bit : {0x80000000u, 0x40000000u, 0x20000000u, 0x10000000u}) {
      // Clearing the message keeps one left by the bit before from passing the check.
      error.clear();
      // For the first bit the cell holds 11 + 2147483648 = 2147483659. If import masked the bit
      // off and went on, it would read tile 11 as a plain field and give a grid.
      EXPECT_FALSE(zebmap::GridOfTiledMap(form.map(plain | bit), error))
          << form.name << ", bit " << bit;
      EXPECT_EQ(error, cell + "a flipped or rotated tile; ZEB fields have one picture each")
          << form.name << ", bit " << bit;
    }
    error.clear();
    // 11 + 134217728 = 134217739, and the message must show this number whole, with no bit taken
    // off.
    EXPECT_FALSE(zebmap::GridOfTiledMap(form.map(plain | 0x08000000u), error)) << form.name;
    EXPECT_EQ(error, cell + "tile " + std::to_string(plain | 0x08000000u) +
                         " is none of the 15 field types (tiles 1..15)")
        << form.name;
  }
}

// A tile's "field type" property decides the field type it stands for, in
// the map or in the tileset's own file; a property that is no int 0..14 is
// an error that names the tile.
TEST(ZebmapTiledFormats, TheFieldTypePropertyDecides) {
  ScratchFolder folder;
  // Swaps the properties of tiles 0 and 6 by way of a third word. Replaced changes the first
  // match, so without it turning 0 into 6 and then 6 into 0 would just undo the change in tile 0.
  // The blank after the quote belongs to the text export writes.
  const auto swap_go_and_empty = [](std::string text) {
    text = Replaced(text, "value=\"0\" ", "value=\"swap\" ");
    text = Replaced(text, "value=\"6\" ", "value=\"0\" ");
    return Replaced(text, "value=\"swap\" ", "value=\"6\" ");
  };
  Grid want = PatternGrid();
  // The tile numbers in the layer stay as they were; just their meaning is swapped, so cell 0 now
  // reads as 6 and cell 6 as 0.
  for (auto& cell : want) cell = cell == 0 ? 6 : cell == 6 ? 0 : cell;

  std::string error;
  auto grid = zebmap::GridOfTiledMap(swap_go_and_empty(Exported(folder, "e.tmx")), error);
  ASSERT_TRUE(grid) << error;
  EXPECT_EQ(*grid, want);

  Exported(folder, "x.tmx", {10, true, 1, LayerFormat::Base64Zstd});
  // Only the tileset's own file is rewritten, so the right grid shows that import took the types
  // from there.
  zebmap_testing::WriteBytes(folder / "x_tiles.tsx",
                             swap_go_and_empty(ReadBytes(folder / "x_tiles.tsx")));
  // This has to be the file import, as the tileset is found beside the map, which the text alone
  // cannot tell.
  grid = zebmap::ImportTiledMap(folder / "x.tmx", error);
  ASSERT_TRUE(grid) << error;
  EXPECT_EQ(*grid, want);

  Exported(folder, "j.tmj", {10, true, 1, LayerFormat::Base64});
  json tsj = json::parse(ReadBytes(folder / "j_tiles.tsj"));
  // In parsed JSON the two values can be set directly. The tiles stand in the order of their ids
  // and have one property each, so the indexes are safe to use as long as export keeps to that.
  tsj["tiles"][0]["properties"][0]["value"] = 6;
  tsj["tiles"][6]["properties"][0]["value"] = 0;
  zebmap_testing::WriteBytes(folder / "j_tiles.tsj", tsj.dump());
  grid = zebmap::ImportTiledMap(folder / "j.tmj", error);
  ASSERT_TRUE(grid) << error;
  EXPECT_EQ(*grid, want);

  const std::string tmx = Exported(folder, "e.tmx");
  // The text matches tile 7 alone, as each tile has its own number for a value. The cases put a
  // wrong property in its place.
  const std::string seven = "name=\"field type\" type=\"int\" value=\"7\" ";
  const struct {
    const char* name;
    std::string text;
    std::string error;
  } cases[] = {
      {"a string", Replaced(tmx, seven, "name=\"field type\" value=\"7\" "),
       "tile 7 of the tileset: its \"field type\" property is not an int"},
      {"a word", Replaced(tmx, seven, "name=\"field type\" type=\"int\" value=\"seven\" "),
       "tile 7 of the tileset: its \"field type\" property is not an int"},
      {"past the 15", Replaced(tmx, seven, "name=\"field type\" type=\"int\" value=\"15\" "),
       "tile 7 of the tileset has the field type 15, which is none of the 15 (0..14)"},
      {"negative", Replaced(tmx, seven, "name=\"field type\" type=\"int\" value=\"-1\" "),
       "tile 7 of the tileset has the field type -1, which is none of the 15 (0..14)"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(zebmap::GridOfTiledMap(c.text, error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
  json map = ExportedJson();
  // JSON has one kind of number, so a fraction under the type int must be caught by looking at the
  // value.
  map["tilesets"][0]["tiles"][7]["properties"][0]["value"] = 2.5;
  EXPECT_FALSE(zebmap::GridOfTiledMap(map.dump(), error));
  EXPECT_EQ(error, "tile 7 of the tileset: its \"field type\" property is not an int");
}

TEST(ZebmapTiledFormats, AnExternalTilesetThatCannotBeReadIsNamed) {
  ScratchFolder folder;
  Exported(folder, "x.tmx", {10, true, 1, LayerFormat::Csv});
  // Both exports share the folder without clashing, because the tileset files are named after
  // their maps.
  Exported(folder, "j.tmj", {10, true, 1, LayerFormat::Csv});
  std::string error;
  // The map itself stays good, so the message must name both files: the map that was asked for,
  // then the tileset that is missing, then the system's reason.
  std::filesystem::remove(folder / "x_tiles.tsx");
  EXPECT_FALSE(zebmap::ImportTiledMap(folder / "x.tmx", error));
  EXPECT_EQ(error, folder / "x.tmx" + ": its tileset " + folder / "x_tiles.tsx" +
                       ": No such file or directory");
  // The map's own text is well-formed XML with the wrong root element, so this gets past the
  // parser and tests the check of the root.
  zebmap_testing::WriteBytes(folder / "x_tiles.tsx", ReadBytes(folder / "x.tmx"));
  EXPECT_FALSE(zebmap::ImportTiledMap(folder / "x.tmx", error));
  EXPECT_EQ(error, folder / "x.tmx" + ": its tileset " + folder / "x_tiles.tsx" +
                       ": not a Tiled TSX tileset (its root element is <map>)");
  // The same for JSON, where the "type" key plays the part of the root element.
  zebmap_testing::WriteBytes(folder / "j_tiles.tsj", ReadBytes(folder / "j.tmj"));
  EXPECT_FALSE(zebmap::ImportTiledMap(folder / "j.tmj", error));
  EXPECT_EQ(error, folder / "j.tmj" + ": its tileset " + folder / "j_tiles.tsj" +
                       ": not a Tiled tileset (its type is \"map\")");
}

}  // namespace
