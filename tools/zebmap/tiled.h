// Maps exchanged with the Tiled map editor as Tiled JSON (.tmj).
//
// A ZEB map becomes an orthogonal map of 64 x 30 tiles with one tile layer
// whose data is an array of tile numbers, row after row, and one tileset of
// the 15 field pictures, tile k for field type k, in a PNG beside the map:
// one row of 15 tiles, no margin, no spacing. Tiles are 10 x 10 pixels (the
// cell's top and left outline and its interior, so the tiled map is the map
// area as the editor shows it, less its bottom grid line) or 11 x 11 (the
// whole square with both outlines). Called by the export and import commands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editor/editor_state.h"
#include "tools/zebmap/render.h"

namespace zebmap {

constexpr int TileTypes = 15;
constexpr int SmallTile = 10;
constexpr int LargeTile = 11;
constexpr int FirstGid = 1;

struct ExportOptions {
  int tile_size = SmallTile;
  // The tileset in a .tsj file of its own beside the map, not in the map.
  bool external_tileset = false;
  // The seed of the pictures of types 3, 12 and 13, as for render.
  std::optional<std::uint32_t> seed;
};

// The tileset's picture: one row of the 15 tiles, tile k the redrawn picture
// of type k with the black grid lines on its outline, drawn after
// StartPictureGenerator(seed).
Picture TilesetPicture(int tile_size, std::optional<std::uint32_t> seed);

// The files an export writes for the map file `tmj`: the tileset's picture
// and, for an external tileset, its .tsj, both beside it.
std::string TilesetImagePath(const std::string& tmj);
std::string TilesetFilePath(const std::string& tmj);

// The first cell whose value is no field type (0..14), which no tile stands
// for; none when every cell holds a field type.
std::optional<int> CellWithoutTile(const editor::Grid& grid);

// Writes the map, the tileset picture and, when asked, the tileset file.
// False with `error` set to a one-line reason when a cell has no tile or a
// file cannot be written.
bool ExportTiledMap(const editor::Grid& grid, const std::string& tmj, const ExportOptions& options,
                    std::string& error);

// The grid of a Tiled JSON map of the form export writes: field type = tile
// id - firstgid, an empty tile 0. None, with `error` set to a one-line reason
// (without the file name), for anything else: other sizes, orientations, more
// layers or tilesets, layer data that is not an array, flipped or rotated
// tiles, tiles outside the 15.
std::optional<editor::Grid> GridOfTiledMap(std::string_view json_text, std::string& error);
// Reads the file and returns its grid; errors name the file.
std::optional<editor::Grid> ImportTiledMap(const std::string& tmj, std::string& error);

}  // namespace zebmap
