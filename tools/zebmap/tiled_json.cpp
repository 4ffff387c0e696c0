/*
 * Turns a map to write into Tiled's JSON text, and such text back into a MapRead or TilesetRead,
 * through nlohmann-json's document tree. One tileset builder serves both the embedded tileset and
 * the tileset file. The readers look members up in a way that yields nothing for one that is
 * absent or of another kind, so they pass gaps on to the caller and refuse only text that is no
 * JSON object or names a wrong type. Each layer read gets a function that decodes its data when
 * called and holds a share of the parsed document.
 */
#include "tools/zebmap/tiled_json.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "tools/zebmap/map_reading.h"

namespace zebmap::tiled {

using mapgrid::MapColumns;
using mapgrid::MapRows;
using nlohmann::json;

namespace {

constexpr int JsonIndent = 1;

// Tile id k carries the property value k, so tile 3 stands for field type 3, and a cell shows it
// as tile number 3 + FirstGid = 4. ReadFieldTypes reads the same property back.
json TilesJson() {
  json tiles = json::array();
  for (int id = 0; id < TileTypeCount; ++id) {
    json tile = {{"id", id},
                 {"properties",
                  json::array({{{"name", FieldTypeProperty}, {"type", "int"}, {"value", id}}})}};
    if (id == mapgrid::GoFieldType) tile["type"] = GoTileType;
    tiles.push_back(std::move(tile));
  }
  return tiles;
}

// The picture is one row of tiles without gaps: 15 tiles of the default size 10 make it 150 wide
// and 10 high. The callers add firstgid, or the type and versions of a file.
json TilesetJson(const MapToWrite& map) {
  const int size = map.tile_size;
  return {{"columns", TileTypeCount},
          {"image", map.image},
          {"imageheight", size},
          {"imagewidth", TileTypeCount * size},
          {"margin", 0},
          {"name", TilesetName},
          {"spacing", 0},
          {"tilecount", TileTypeCount},
          {"tileheight", size},
          {"tiles", TilesJson()},
          {"tilewidth", size}};
}

// Null stands both for an absent key and for a value that is no object, so malformed input needs
// no check before a lookup. A member that holds JSON null still gives a pointer. The pointer leads
// into `object` and lasts no longer than it.
const json* Member(const json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::optional<std::int64_t> Integer(const json& object, const char* key) {
  const json* value = Member(object, key);
  if (!value || !value->is_number_integer()) return std::nullopt;
  return value->get<std::int64_t>();
}

std::string Text(const json& object, const char* key) {
  const json* value = Member(object, key);
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

// The tileset's tiles' field type properties; the first that is no int 0..14
// ends the reading with its error.
void ReadFieldTypes(const json& tileset, TilesetRead& read) {
  const json* tiles = Member(tileset, "tiles");
  if (!tiles || !tiles->is_array()) return;
  for (const json& tile : *tiles) {
    const json* properties = Member(tile, "properties");
    const auto id = Integer(tile, "id");
    if (!properties || !properties->is_array() || !id) continue;
    for (const json& property : *properties) {
      if (Text(property, "name") != FieldTypeProperty) continue;
      // The declared type counts as well as the value: a property of type "float" with the value 3
      // becomes none here, and so an error.
      const auto value =
          Text(property, "type") == "int" ? Integer(property, "value") : std::nullopt;
      read.error = FieldTypeError(*id, value);
      // An empty error means the value is an int 0..14 and hence set, which the dereference below
      // depends on. Entries read before a bad one stay in field_types.
      if (!read.error.empty()) return;
      read.field_types[*id] = *value;
    }
  }
}

TilesetRead TilesetOf(const json& tileset) {
  TilesetRead read;
  read.first_gid = Integer(tileset, "firstgid");
  read.source = Text(tileset, "source");
  ReadFieldTypes(tileset, read);
  return read;
}

// Fails in two ways: data of the wrong kind or count gives none with `error`, while one bad entry
// gives the numbers before it and a reason in the result's own error.
std::optional<DecodedTiles> TilesOfArray(const json* data, std::size_t cells, std::string& error) {
  if (!data || !data->is_array()) {
    error = "its layer data is not an array of tile numbers";
    return std::nullopt;
  }
  if (data->size() != cells) {
    error = "its layer data holds " + std::to_string(data->size()) + " tile numbers, not " +
            std::to_string(cells);
    return std::nullopt;
  }
  DecodedTiles tiles;
  tiles.gids.reserve(cells);
  for (const json& tile : *data) {
    // The parser stores whole numbers from 0 up as unsigned, so -1, 2.5 and "3" all end the
    // reading here. The count of numbers kept so far is the index of the bad cell.
    if (!tile.is_number_unsigned()) {
      tiles.error =
          CellName(static_cast<int>(tiles.gids.size())) + ": " + tile.dump() + " is no tile number";
      break;
    }
    tiles.gids.push_back(tile.get<std::uint64_t>());
  }
  return tiles;
}

std::optional<DecodedTiles> TilesOfLayer(const json& layer, std::size_t cells, std::string& error) {
  const json* data = Member(layer, "data");
  const json* encoding = Member(layer, "encoding");
  if (!encoding || *encoding == "csv") return TilesOfArray(data, cells, error);
  if (*encoding != "base64") {
    error = "its layer data has the encoding " + encoding->dump() + "; Tiled's are csv and base64";
    return std::nullopt;
  }
  const json* compression = Member(layer, "compression");
  // The "?" matches no known compression. Without a compression member the format is none but no
  // error follows, and value_or below makes it Base64. A member that is no string, such as 5, also
  // gives none and is reported; "zlib" gives Base64Zlib.
  const auto format = Base64FormatOfCompression(
      compression && compression->is_string() ? compression->get<std::string>() : "?");
  if (compression && !format) {
    error = "its layer data has the compression " + compression->dump() +
            "; Tiled's are zlib, gzip and zstd";
    return std::nullopt;
  }
  if (!data || !data->is_string()) {
    error = "its layer data is base64 but not a string";
    return std::nullopt;
  }
  auto gids =
      TilesOfBase64(data->get<std::string>(), format.value_or(LayerFormat::Base64), cells, error);
  if (!gids) return std::nullopt;
  return DecodedTiles{std::move(*gids), {}};
}

}  // namespace

std::string JsonMapText(const MapToWrite& map) {
  json layer = {{"height", MapRows},
                {"id", 1},
                {"name", LayerName},
                {"opacity", 1},
                {"type", "tilelayer"},
                {"visible", true},
                {"width", MapColumns},
                {"x", 0},
                {"y", 0}};
  if (map.layer_format == LayerFormat::Csv || map.layer_format == LayerFormat::Xml) {
    layer["data"] = map.gids;
  } else {
    layer["encoding"] = "base64";
    layer["data"] = LayerDataText(map.gids, MapColumns, map.layer_format);
    if (const std::string compression = CompressionName(map.layer_format); !compression.empty())
      layer["compression"] = compression;
  }
  // An embedded tileset is merged into the object that holds firstgid; an external one leaves just
  // firstgid and the file's name, and its tiles go into JsonTilesetText's output.
  json tileset = {{"firstgid", FirstGid}};
  if (map.tileset_file.empty())
    tileset.update(TilesetJson(map));
  else
    tileset["source"] = map.tileset_file;
  const json out = {{"compressionlevel", -1},
                    {"height", MapRows},
                    {"infinite", false},
                    {"layers", json::array({layer})},
                    {"nextlayerid", 2},
                    {"nextobjectid", 1},
                    {"orientation", "orthogonal"},
                    {"renderorder", "right-down"},
                    {"tiledversion", TiledVersion},
                    {"tileheight", map.tile_size},
                    {"tilesets", json::array({tileset})},
                    {"tilewidth", map.tile_size},
                    {"type", "map"},
                    {"version", FormatVersion},
                    {"width", MapColumns}};
  // dump throws on a string that is not valid UTF-8, so the image and tileset file names must be
  // UTF-8.
  return out.dump(JsonIndent) + "\n";
}

std::string JsonTilesetText(const MapToWrite& map) {
  json tileset = TilesetJson(map);
  tileset["tiledversion"] = TiledVersion;
  tileset["type"] = "tileset";
  tileset["version"] = FormatVersion;
  return tileset.dump(JsonIndent) + "\n";
}

std::optional<MapRead> ReadJsonMap(std::string_view text, std::string& error) {
  // The layers' data is unpacked after the map's shape is judged, from the
  // document they share.
  const auto map = std::make_shared<const json>(json::parse(text, nullptr, false));
  // With exceptions turned off, a syntax error yields a discarded value, which has to be caught
  // before the lookups.
  if (map->is_discarded() || !map->is_object()) {
    error = "not a JSON object, so not a Tiled JSON map";
    return std::nullopt;
  }
  const json* type = Member(*map, "type");
  if (type && *type != "map") {
    error = "not a Tiled map (its type is " + type->dump() + ")";
    return std::nullopt;
  }
  MapRead read;
  if (const json* orientation = Member(*map, "orientation");
      orientation && orientation->is_string())
    read.orientation = orientation->get<std::string>();
  const json* infinite = Member(*map, "infinite");
  // Just the boolean true counts: the number 1 or the text "true" leaves the map finite.
  read.infinite = infinite && *infinite == true;
  read.width = Integer(*map, "width");
  read.height = Integer(*map, "height");
  read.tile_width = Integer(*map, "tilewidth");
  read.tile_height = Integer(*map, "tileheight");
  if (const json* tilesets = Member(*map, "tilesets"); tilesets && tilesets->is_array())
    for (const json& tileset : *tilesets) read.tilesets.push_back(TilesetOf(tileset));
  if (const json* layers = Member(*map, "layers"); layers && layers->is_array()) {
    for (const json& layer : *layers) {
      LayerRead layer_read;
      layer_read.type = Text(layer, "type");
      layer_read.width = Integer(layer, "width");
      layer_read.height = Integer(layer, "height");
      layer_read.chunks = Member(layer, "chunks") != nullptr;
      // The reference leads to the element inside the document, not to a loop copy, and the
      // captured share of `map` keeps that element alive after ReadJsonMap returns.
      layer_read.tiles = [map, &layer](std::size_t cells, std::string& why) {
        return TilesOfLayer(layer, cells, why);
      };
      read.layers.push_back(std::move(layer_read));
    }
  }
  return read;
}

std::optional<TilesetRead> ReadJsonTileset(std::string_view text, std::string& error) {
  const json tileset = json::parse(text, nullptr, false);
  if (tileset.is_discarded() || !tileset.is_object()) {
    error = "not a JSON object, so not a Tiled JSON tileset";
    return std::nullopt;
  }
  const json* type = Member(tileset, "type");
  if (type && *type != "tileset") {
    error = "not a Tiled tileset (its type is " + type->dump() + ")";
    return std::nullopt;
  }
  return TilesetOf(tileset);
}

}  // namespace zebmap::tiled
