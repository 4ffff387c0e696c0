#include "tools/zebmap/tiled.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "hosts/common/stdio_file.h"
#include "tools/zebmap/map_reading.h"

namespace zebmap {

using editor::CellSize;
using editor::MapCells;
using editor::MapColumns;
using editor::MapRows;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr char TiledVersion[] = "1.8.2";
constexpr char FormatVersion[] = "1.8";
constexpr char LayerName[] = "ZEB map";
constexpr char TilesetName[] = "ZEB field types";
constexpr char TilesetImageSuffix[] = "_tiles.png";
constexpr char TilesetFileSuffix[] = "_tiles.tsj";
// The bits of a Tiled tile number that flip or rotate the tile.
constexpr std::uint64_t TransformBits = 0xF0000000;
constexpr int JsonIndent = 1;

std::string Beside(const std::string& tmj, const char* suffix) {
  const fs::path path(tmj);
  return (path.parent_path() / (path.stem().string() + suffix)).string();
}

bool WriteText(const std::string& file, const std::string& text, std::string& error) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    error = file + ": could not be written";
    return false;
  }
  return true;
}

bool ReadWholeFile(const std::string& file, std::string& text, std::string& error) {
  const platform::StdioFile in = platform::OpenStdioFile(file, "rb");
  if (in) {
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) text.append(buffer, n);
    if (!std::ferror(in.get())) return true;
  }
  error = file + ": " + std::strerror(errno);
  return false;
}

json TilesetJson(const std::string& tmj, int size) {
  return {{"columns", TileTypes}, {"image", fs::path(TilesetImagePath(tmj)).filename().string()},
          {"imageheight", size},  {"imagewidth", TileTypes * size},
          {"margin", 0},          {"name", TilesetName},
          {"spacing", 0},         {"tilecount", TileTypes},
          {"tileheight", size},   {"tilewidth", size}};
}

json MapJson(const editor::Grid& grid, const std::string& tmj, const ExportOptions& options) {
  json data = json::array();
  for (const std::int16_t cell : grid) data.push_back(FirstGid + cell);
  json tileset = {{"firstgid", FirstGid}};
  if (options.external_tileset)
    tileset["source"] = fs::path(TilesetFilePath(tmj)).filename().string();
  else
    tileset.update(TilesetJson(tmj, options.tile_size));
  const json layer = {{"data", data},    {"height", MapRows},
                      {"id", 1},         {"name", LayerName},
                      {"opacity", 1},    {"type", "tilelayer"},
                      {"visible", true}, {"width", MapColumns},
                      {"x", 0},          {"y", 0}};
  return {{"compressionlevel", -1},
          {"height", MapRows},
          {"infinite", false},
          {"layers", json::array({layer})},
          {"nextlayerid", 2},
          {"nextobjectid", 1},
          {"orientation", "orthogonal"},
          {"renderorder", "right-down"},
          {"tiledversion", TiledVersion},
          {"tileheight", options.tile_size},
          {"tilesets", json::array({tileset})},
          {"tilewidth", options.tile_size},
          {"type", "map"},
          {"version", FormatVersion},
          {"width", MapColumns}};
}

// Reading a Tiled map: each step checks one thing and names it when it fails.

const json* Member(const json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::optional<std::int64_t> Integer(const json& object, const char* key) {
  const json* value = Member(object, key);
  if (!value || !value->is_number_integer()) return std::nullopt;
  return value->get<std::int64_t>();
}

bool CheckMapShape(const json& map, std::string& error) {
  const json* orientation = Member(map, "orientation");
  if (!orientation || *orientation != "orthogonal") {
    error = "not an orthogonal map; a ZEB map is orthogonal";
    return false;
  }
  const json* infinite = Member(map, "infinite");
  if (infinite && *infinite == true) {
    error = "an infinite map; a ZEB map is 64 x 30 tiles";
    return false;
  }
  const auto width = Integer(map, "width"), height = Integer(map, "height");
  if (width != MapColumns || height != MapRows) {
    error = "a map of " + (width ? std::to_string(*width) : "?") + " x " +
            (height ? std::to_string(*height) : "?") + " tiles; a ZEB map is 64 x 30";
    return false;
  }
  const auto tile_width = Integer(map, "tilewidth"), tile_height = Integer(map, "tileheight");
  if (!tile_width || tile_width != tile_height ||
      (*tile_width != SmallTile && *tile_width != LargeTile)) {
    error = "tiles of " + (tile_width ? std::to_string(*tile_width) : "?") + " x " +
            (tile_height ? std::to_string(*tile_height) : "?") +
            " pixels; zebmap reads tiles of 10 x 10 or 11 x 11";
    return false;
  }
  return true;
}

std::optional<std::int64_t> FirstGidOf(const json& map, std::string& error) {
  const json* tilesets = Member(map, "tilesets");
  if (!tilesets || !tilesets->is_array() || tilesets->size() != 1 || !(*tilesets)[0].is_object()) {
    error = "a ZEB map has one tileset, this map " +
            std::to_string(tilesets && tilesets->is_array() ? tilesets->size() : 0);
    return std::nullopt;
  }
  const auto first = Integer((*tilesets)[0], "firstgid");
  if (!first || *first < 1) {
    error = "the tileset has no firstgid of 1 or more";
    return std::nullopt;
  }
  return first;
}

const json* TileLayerData(const json& map, std::string& error) {
  const json* layers = Member(map, "layers");
  if (!layers || !layers->is_array() || layers->size() != 1 || !(*layers)[0].is_object()) {
    error = "a ZEB map has one layer, this map " +
            std::to_string(layers && layers->is_array() ? layers->size() : 0);
    return nullptr;
  }
  const json& layer = (*layers)[0];
  const json* type = Member(layer, "type");
  if (!type || *type != "tilelayer") {
    error = "its layer is " + (type && type->is_string() ? type->get<std::string>() : "untyped") +
            ", not a tile layer";
    return nullptr;
  }
  if (Integer(layer, "width") != MapColumns || Integer(layer, "height") != MapRows) {
    error = "its tile layer is not 64 x 30 tiles";
    return nullptr;
  }
  const json* encoding = Member(layer, "encoding");
  const json* data = Member(layer, "data");
  if ((encoding && *encoding != "csv") || !data || !data->is_array() ||
      data->size() != static_cast<std::size_t>(MapCells)) {
    error =
        "its layer data is not an array of 1920 tile numbers (in Tiled, set the map's tile layer "
        "format to CSV)";
    return nullptr;
  }
  return data;
}

std::optional<std::int16_t> FieldTypeOfTile(const json& tile, std::int64_t first_gid, int cell,
                                            std::string& error) {
  if (!tile.is_number_unsigned()) {
    error = CellName(cell) + ": " + tile.dump() + " is no tile number";
    return std::nullopt;
  }
  const std::uint64_t gid = tile.get<std::uint64_t>();
  if (gid & TransformBits) {
    error = CellName(cell) + ": a flipped or rotated tile; ZEB fields have one picture each";
    return std::nullopt;
  }
  if (gid == 0) return 0;
  const auto type = static_cast<std::int64_t>(gid) - first_gid;
  if (type < 0 || type >= TileTypes) {
    error = CellName(cell) + ": tile " + std::to_string(gid) +
            " is none of the 15 field types (tiles " + std::to_string(first_gid) + ".." +
            std::to_string(first_gid + TileTypes - 1) + ")";
    return std::nullopt;
  }
  return static_cast<std::int16_t>(type);
}

}  // namespace

Picture TilesetPicture(int tile_size, std::optional<std::uint32_t> seed) {
  editor::Grid first_row{};
  for (std::size_t k = 0; k < TileTypes; ++k) first_row[k] = static_cast<std::int16_t>(k);
  StartPictureGenerator(seed);
  DrawMapArea(first_row);
  Picture tiles{TileTypes * tile_size, tile_size, {}};
  tiles.pixels.resize(static_cast<std::size_t>(tiles.width) *
                      static_cast<std::size_t>(tiles.height));
  for (int k = 0; k < TileTypes; ++k) {
    const Picture tile = FramebufferPicture(CellSize * k, 0, tile_size, tile_size, 1);
    for (int row = 0; row < tile_size; ++row)
      std::copy_n(tile.pixels.begin() + row * tile_size, tile_size,
                  tiles.pixels.begin() + row * tiles.width + k * tile_size);
  }
  return tiles;
}

std::optional<int> CellWithoutTile(const editor::Grid& grid) {
  for (std::size_t i = 0; i < grid.size(); ++i)
    if (grid[i] < 0 || grid[i] >= TileTypes) return static_cast<int>(i);
  return std::nullopt;
}

std::string TilesetImagePath(const std::string& tmj) {
  return Beside(tmj, TilesetImageSuffix);
}

std::string TilesetFilePath(const std::string& tmj) {
  return Beside(tmj, TilesetFileSuffix);
}

bool ExportTiledMap(const editor::Grid& grid, const std::string& tmj, const ExportOptions& options,
                    std::string& error) {
  if (const auto cell = CellWithoutTile(grid)) {
    error = CellName(*cell) + " holds " + std::to_string(grid[static_cast<std::size_t>(*cell)]) +
            ", which is no field type (0..14) and has no tile";
    return false;
  }
  if (!WritePicture(TilesetImagePath(tmj), TilesetPicture(options.tile_size, options.seed), error))
    return false;
  if (options.external_tileset) {
    json tileset = TilesetJson(tmj, options.tile_size);
    tileset["tiledversion"] = TiledVersion;
    tileset["type"] = "tileset";
    tileset["version"] = FormatVersion;
    if (!WriteText(TilesetFilePath(tmj), tileset.dump(JsonIndent) + "\n", error)) return false;
  }
  return WriteText(tmj, MapJson(grid, tmj, options).dump(JsonIndent) + "\n", error);
}

std::optional<editor::Grid> GridOfTiledMap(std::string_view json_text, std::string& error) {
  const json map = json::parse(json_text, nullptr, false);
  if (map.is_discarded() || !map.is_object()) {
    error = "not a JSON object, so not a Tiled JSON map";
    return std::nullopt;
  }
  const json* type = Member(map, "type");
  if (type && *type != "map") {
    error = "not a Tiled map (its type is " + type->dump() + ")";
    return std::nullopt;
  }
  if (!CheckMapShape(map, error)) return std::nullopt;
  const auto first_gid = FirstGidOf(map, error);
  if (!first_gid) return std::nullopt;
  const json* data = TileLayerData(map, error);
  if (!data) return std::nullopt;
  editor::Grid grid{};
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const auto type_of_tile = FieldTypeOfTile((*data)[i], *first_gid, static_cast<int>(i), error);
    if (!type_of_tile) return std::nullopt;
    grid[i] = *type_of_tile;
  }
  return grid;
}

std::optional<editor::Grid> ImportTiledMap(const std::string& tmj, std::string& error) {
  std::string text;
  if (!ReadWholeFile(tmj, text, error)) return std::nullopt;
  auto grid = GridOfTiledMap(text, error);
  if (!grid) error = tmj + ": " + error;
  return grid;
}

}  // namespace zebmap
