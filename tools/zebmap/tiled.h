// Maps exchanged with the Tiled map editor, in each form of tiled_forms.h
// (TMX, Tiled JSON).
//
// A ZEB map becomes an orthogonal map of 64 x 30 tiles with one tile layer,
// row after row, and one tileset of the 15 field pictures, tile k for field
// type k, in a PNG beside the map: one row of 15 tiles, no margin, no
// spacing. Each tile carries its field type as the int property "field
// type", and the GO field's tile has the type "GO", so that Tiled shows them
// beside each tile. Tiles are 10 x 10 pixels (the cell's top and left
// outline and its interior, so the tiled map is the map area as the editor
// shows it, less its bottom grid line) or 11 x 11 (the whole square with both
// outlines). The layer data is in any of Tiled's layer formats
// (tiled_layer_data.h). Called by the export and import commands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mapgrid/map_grid.h"
#include "tools/zebmap/render.h"
#include "tools/zebmap/tiled_layer_data.h"

namespace zebmap {

constexpr int SmallTile = 10;
constexpr int LargeTile = 11;

struct ExportOptions {
  int tile_size = SmallTile;
  // The tileset in a file of its own beside the map, not in the map: a .tsx
  // beside a TMX map, a .tsj beside a JSON map.
  bool external_tileset = false;
  // The seed of the pictures of types 3, 12 and 13, as for render.
  std::optional<std::uint32_t> seed;
  LayerFormat layer_format = LayerFormat::Csv;
};

// The tileset's picture: one row of the 15 tiles, tile k the redrawn picture
// of type k with the black grid lines on its outline, drawn after
// StartPictureGenerator(seed).
Picture TilesetPicture(int tile_size, std::optional<std::uint32_t> seed);

// The files an export writes for the map file `map`: the tileset's picture
// and, for an external tileset, its file (the map's stem and the form's
// tileset suffix: .tsx beside a .tmx, .tsj beside a .tmj), both beside it.
std::string TilesetImagePath(const std::string& map);
std::string TilesetFilePath(const std::string& map);

// The first cell whose value is no field type (0..14), which no tile stands
// for; none when every cell holds a field type.
std::optional<int> CellWithoutTile(const mapgrid::Grid& grid);

// Whether export can write the map file `map` with the options: its name
// asks for a form, and the layer format is one that form has (xml is TMX's
// alone). False with `error` set to a one-line reason.
bool CheckExportTarget(const std::string& map, const ExportOptions& options, std::string& error);

// Writes the map, the tileset picture and, when asked, the tileset file, each
// replaced in one step. False with `error` set to a one-line reason when the
// target cannot be written (CheckExportTarget), a cell has no tile or a file
// cannot be written.
bool ExportTiledMap(const mapgrid::Grid& grid, const std::string& map, const ExportOptions& options,
                    std::string& error);

// The grid of a Tiled map, given as the text of a TMX file (the text begins
// with '<') or of a JSON file, whose external tileset, when it has one, is
// read from `folder`. The tiles are the tileset's first 15 (tile ids 0..14,
// tile numbers firstgid..firstgid+14); a tile's field type is its "field
// type" property when it has one, else its tile id; an empty tile is 0.
// None, with `error` set to a one-line reason (without the map's file name),
// for anything else: other sizes, orientations, tile sizes, an infinite map,
// more layers or tilesets, layer data that does not unpack to 1920 tile
// numbers, flipped or rotated tiles, tiles outside the 15.
std::optional<mapgrid::Grid> GridOfTiledMap(std::string_view text, std::string& error,
                                            const std::string& folder = ".");
// Reads the file and returns its grid; errors name the file (the tileset's
// file, for an error in it).
std::optional<mapgrid::Grid> ImportTiledMap(const std::string& map, std::string& error);

}  // namespace zebmap
