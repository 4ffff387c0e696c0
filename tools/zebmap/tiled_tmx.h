// Tiled's XML forms, TMX maps (.tmx) and TSX tilesets (.tsx), through
// pugixml: the text export writes, and what a map or tileset file holds,
// read for tiled.cpp to judge (the TMX row of tiled_forms.cpp). pugixml
// reads no DTD and fetches no external entity, so a file can name nothing
// beyond itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tools/zebmap/tiled_model.h"

namespace zebmap::tiled {

// The map, with the tileset embedded or naming its file; and the tileset
// file.
std::string TmxMapText(const MapToWrite& map);
std::string TsxTilesetText(const MapToWrite& map);

// None, with `error` set to a one-line reason, for text that is not
// well-formed XML or whose root is no <map> (a <tileset>).
std::optional<MapRead> ReadTmxMap(std::string_view text, std::string& error);
std::optional<TilesetRead> ReadTsxTileset(std::string_view text, std::string& error);

}  // namespace zebmap::tiled
