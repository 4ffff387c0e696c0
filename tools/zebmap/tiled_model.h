// What zebmap writes into and reads out of a Tiled map, shared by the TMX
// (tiled_tmx.cpp) and JSON (tiled_json.cpp) forms: the map and tileset that
// export writes, and a map as read, before tiled.cpp judges whether it is a
// ZEB map.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mapgrid/map_grid.h"
#include "tools/zebmap/tiled_layer_data.h"

namespace zebmap {

// The tiles of the tileset, one a field type: tile k stands for type k.
constexpr int TileTypeCount = mapgrid::FieldTypeCount;

}  // namespace zebmap

namespace zebmap::tiled {

constexpr char TiledVersion[] = "1.8.2";
constexpr char FormatVersion[] = "1.8";
constexpr char LayerName[] = "ZEB map";
constexpr char TilesetName[] = "ZEB field types";
// The tile number of the tileset's first tile in the maps export writes, so
// that a cell of field type k is tile number k + FirstGid.
constexpr int FirstGid = 1;
// Each tile's custom property, an int: the field type it stands for, the
// number the editor's palette shows.
constexpr char FieldTypeProperty[] = "field type";
// The tile type (Tiled 1.8's "Type" of a tile) of the GO field's tile.
constexpr char GoTileType[] = "GO";

// The map export writes: one tile layer of the grid, one tileset of the 15
// field types, its picture `image` beside the map, in `tileset_file` beside
// the map when that is not empty.
struct MapToWrite {
  std::vector<std::uint32_t> gids;  // field type + FirstGid, row after row
  int tile_size = 10;
  LayerFormat layer_format = LayerFormat::Csv;
  std::string image;
  std::string tileset_file;
};

// A tileset as read: embedded, or naming the file that holds it.
struct TilesetRead {
  std::optional<std::int64_t> first_gid;
  std::string source;  // the external tileset's file as the map names it; empty when embedded
  // The field type property of each tile that has one, by tile id.
  std::map<std::int64_t, std::int64_t> field_types;
  // Why a field type property is none of the 15 (FieldTypeError); empty when
  // every one is.
  std::string error;
};

// A layer as read. `tiles` unpacks its data, `cells` numbers of it; none,
// with the reason, when the data as a whole is not such numbers.
struct LayerRead {
  std::string type;  // as Tiled JSON names it: tilelayer, objectgroup, imagelayer, group
  std::optional<std::int64_t> width;
  std::optional<std::int64_t> height;
  bool chunks = false;  // its data is in chunks, as an infinite map's
  std::function<std::optional<DecodedTiles>(std::size_t cells, std::string& error)> tiles;
};

struct MapRead {
  std::optional<std::string> orientation;
  bool infinite = false;
  std::optional<std::int64_t> width;
  std::optional<std::int64_t> height;
  std::optional<std::int64_t> tile_width;
  std::optional<std::int64_t> tile_height;
  std::vector<TilesetRead> tilesets;
  std::vector<LayerRead> layers;
};

// A property's value that must be an int: an optional sign, then decimal
// digits, within 64 bits.
std::optional<std::int64_t> IntegerOfText(std::string_view text);

// The error for a field type property that is not an int 0..14; empty when
// it is one.
std::string FieldTypeError(std::int64_t tile_id, std::optional<std::int64_t> value);

}  // namespace zebmap::tiled
