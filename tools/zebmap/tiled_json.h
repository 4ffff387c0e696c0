// Tiled JSON maps (.tmj) and tilesets (.tsj), through nlohmann-json: the
// text export writes, and what a map or tileset file holds, read for
// tiled.cpp to judge. The JSON row of tiled_forms.cpp.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tools/zebmap/tiled_model.h"

namespace zebmap::tiled {

// The map, with the tileset embedded or naming its file; and the tileset
// file. The layer format must not be Xml, which Tiled JSON does not have.
std::string JsonMapText(const MapToWrite& map);
std::string JsonTilesetText(const MapToWrite& map);

// None, with `error` set to a one-line reason, for text that is no JSON
// object, or a JSON file of another type than a map (tileset).
std::optional<MapRead> ReadJsonMap(std::string_view text, std::string& error);
std::optional<TilesetRead> ReadJsonTileset(std::string_view text, std::string& error);

}  // namespace zebmap::tiled
