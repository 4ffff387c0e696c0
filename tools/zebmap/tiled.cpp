/*
 * Converts a grid to a Tiled map with its tileset picture, and a Tiled map back to a grid. Export
 * settles the name, the layer format and the cells before it writes anything. Import has the form
 * recognised from the text parse it, then judges the map's shape, its tileset and its layer in
 * that order, and last turns each tile number into a field type. The first failure ends the work:
 * the step that meets it fills the error string, and callers further out put the file's name
 * before it where it is still missing.
 */
#include "tools/zebmap/tiled.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "editor/screen_layout.h"
#include "hostio/stdio_file.h"
#include "platform/host_system.h"
#include "platform/replacing_file.h"
#include "tools/zebmap/map_reading.h"
#include "tools/zebmap/tiled_forms.h"
#include "tools/zebmap/tiled_model.h"

namespace zebmap {

using editor::CellSize;
using mapgrid::MapCells;
using mapgrid::MapColumns;
using mapgrid::MapRows;
using platform::host_system::PathOf;
using platform::host_system::Utf8Of;
using tiled::TiledForm;
namespace fs = std::filesystem;

namespace tiled {

// The whole text has to be one decimal number: "-5" is read, while "12a", "+5", " 5" and a number
// beyond 64 bits give none.
std::optional<std::int64_t> IntegerOfText(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || stop != end) return std::nullopt;
  return value;
}

// An empty result means that the value is a field type. A missing value stands for a property that
// is there but holds no int.
std::string FieldTypeError(std::int64_t tile_id, std::optional<std::int64_t> value) {
  const std::string tile = "tile " + std::to_string(tile_id) + " of the tileset";
  if (!value) return tile + ": its \"" + FieldTypeProperty + "\" property is not an int";
  if (*value < 0 || *value >= TileTypeCount)
    return tile + " has the field type " + std::to_string(*value) +
           ", which is none of the 15 (0..14)";
  return {};
}

}  // namespace tiled

namespace {

// The largest Tiled file import reads, map or tileset: far above any map of
// 64 x 30 tiles (one in the XML layer format, every tile named with the
// longest tile number, takes some 60 KiB), and small enough that what the
// JSON and XML readers build of a file (some 20 times its size) stays small.
constexpr std::size_t LargestTiledFile = 1u << 20;
constexpr char TilesetImageSuffix[] = "_tiles.png";
// The bits of a Tiled tile number that flip or rotate the tile.
constexpr std::uint64_t TransformBits = 0xF0000000;

// Only the last extension is dropped: maps/a.b.tmx with the suffix _tiles.png becomes
// maps/a.b_tiles.png.
std::string Beside(const std::string& map, const char* suffix) {
  const fs::path path = PathOf(map);
  fs::path name = path.stem();
  name += suffix;
  return Utf8Of(path.parent_path() / name);
}

// A failed Write skips Commit, so an incomplete text is not put in the file's place.
bool WriteText(const std::string& file, const std::string& text, std::string& error) {
  platform::ReplacingFile out(file);
  if (out.Write(text) && out.Commit()) return true;
  error = file + ": " + out.FailureReason();
  return false;
}

// The whole file, up to the largest a Tiled map may be. With `files_only`
// (a tileset the map names), a device or a pipe is refused before anything
// is read from it.
bool ReadWholeFile(const std::string& file, std::string& text, std::string& error,
                   bool files_only = false) {
  const hostio::StdioFile in = hostio::OpenStdioFile(file, "rb");
  if (in && files_only && !platform::host_system::IsFileStream(in.get())) {
    error = file + ": not a file but a device or a pipe";
    return false;
  }
  if (in) {
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) {
      text.append(buffer, n);
      // Checked after every piece and not once at the end, so that an endless input stops too; at
      // most one buffer beyond the limit is ever held. A file of exactly 1 MiB still passes.
      if (text.size() > LargestTiledFile) {
        error = file + ": larger than " + std::to_string(LargestTiledFile >> 20) +
                " MiB, which no Tiled map of 64 x 30 tiles is";
        return false;
      }
    }
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    if (!std::ferror(in.get())) return true;
  }
  // Reached when the file did not open as well as when a read failed; errno gives the reason for
  // both.
  error = file + ": " + std::strerror(errno);
  return false;
}

// "a, b or c".
std::string Listed(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The last item is joined by "or", the ones before it by a comma; two items give "a or b", and
    // a single one stands alone.
    if (i > 0) text += i + 1 == items.size() ? " or " : ", ";
    text += items[i];
  }
  return text;
}

bool Holds(const TiledForm& form, LayerFormat format) {
  return std::find(form.layer_formats.begin(), form.layer_formats.end(), format) !=
         form.layer_formats.end();
}

// Why a name asks for no form: "the name of a Tiled map ends in .tmx (TMX)
// or in .tmj or .json (JSON)", from the forms' extensions.
std::string NoFormError() {
  std::vector<std::string> names;
  for (const TiledForm& form : tiled::TiledForms())
    names.push_back("in " + Listed(form.extensions) + " (" + form.name + ")");
  std::string text = "the name of a Tiled map ends ";
  for (std::size_t i = 0; i < names.size(); ++i) text += (i > 0 ? " or " : "") + names[i];
  return text;
}

// Why the form has no such layer format: the forms that have it, and the
// form's own uncompressed ones to take instead.
std::string NoLayerFormatError(const TiledForm& form, LayerFormat format) {
  std::vector<std::string> having;
  for (const TiledForm& other : tiled::TiledForms())
    if (Holds(other, format)) having.emplace_back(other.name);
  std::vector<std::string> instead;
  for (const LayerFormat own : form.layer_formats)
    if (CompressionName(own).empty()) instead.push_back(LayerFormatName(own));
  return std::string(form.full_name) + " has no " + LayerFormatName(format) + " layer format (" +
         Listed(having) + " has; for " + form.name + " take " + Listed(instead) + ")";
}

// Judging a map as read: each step checks one thing and names it when it fails.

bool CheckMapShape(const tiled::MapRead& map, std::string& error) {
  if (map.orientation != "orthogonal") {
    error = "not an orthogonal map; a ZEB map is orthogonal";
    return false;
  }
  if (map.infinite) {
    error = "an infinite map; a ZEB map is 64 x 30 tiles";
    return false;
  }
  // A size the map does not give is shown as "?" in the messages.
  const auto number = [](const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : std::string("?");
  };
  // An empty optional is unequal to any number, so a missing width or height is refused here as
  // well.
  if (map.width != MapColumns || map.height != MapRows) {
    error = "a map of " + number(map.width) + " x " + number(map.height) +
            " tiles; a ZEB map is 64 x 30";
    return false;
  }
  // The width is tested for presence before it is dereferenced. A missing height differs from it,
  // so that case is refused like 10 x 11.
  if (!map.tile_width || map.tile_width != map.tile_height ||
      (*map.tile_width != SmallTile && *map.tile_width != LargeTile)) {
    error = "tiles of " + number(map.tile_width) + " x " + number(map.tile_height) +
            " pixels; zebmap reads tiles of 10 x 10 or 11 x 11";
    return false;
  }
  return true;
}

// The map's one tileset, with the tiles of its external file when it has one.
std::optional<tiled::TilesetRead> TilesetOf(const tiled::MapRead& map, const std::string& folder,
                                            std::string& error) {
  if (map.tilesets.size() != 1) {
    error = "a ZEB map has one tileset, this map " + std::to_string(map.tilesets.size());
    return std::nullopt;
  }
  tiled::TilesetRead tileset = map.tilesets[0];
  if (!tileset.first_gid || *tileset.first_gid < 1) {
    error = "the tileset has no firstgid of 1 or more";
    return std::nullopt;
  }
  // A fault the reader noted in the tileset counts only now, after the map's shape has been
  // accepted.
  if (!tileset.error.empty()) {
    error = tileset.error;
    return std::nullopt;
  }
  if (tileset.source.empty()) return tileset;
  const fs::path source = PathOf(tileset.source);
  // A relative source is taken from the map's folder, not from the working directory.
  const std::string file = Utf8Of(source.is_absolute() ? source : PathOf(folder) / source);
  std::string text;
  if (!ReadWholeFile(file, text, error, true)) {
    error = "its tileset " + error;
    return std::nullopt;
  }
  // The form comes from the tileset's own text, so it need not be the form of the map that names
  // it.
  auto external = tiled::FormOfText(text).read_tileset(text, error);
  // The reader can report a fault through the error argument or inside its result; both end up in
  // the one message below.
  if (external && !external->error.empty()) error = external->error;
  if (!external || !external->error.empty()) {
    error = "its tileset " + file + ": " + error;
    return std::nullopt;
  }
  // Only the field types are taken over. The firstgid stays the one the map gave, since it says
  // where this map's tile numbers begin.
  tileset.field_types = std::move(external->field_types);
  return tileset;
}

std::optional<DecodedTiles> LayerTiles(const tiled::MapRead& map, std::string& error) {
  if (map.layers.size() != 1) {
    error = "a ZEB map has one layer, this map " + std::to_string(map.layers.size());
    return std::nullopt;
  }
  const tiled::LayerRead& layer = map.layers[0];
  if (layer.type != "tilelayer") {
    error = "its layer is " + (layer.type.empty() ? "untyped" : layer.type) + ", not a tile layer";
    return std::nullopt;
  }
  if (layer.chunks) {
    error = "its tile layer is in chunks, as an infinite map's; a ZEB map is 64 x 30 tiles";
    return std::nullopt;
  }
  if (layer.width != MapColumns || layer.height != MapRows) {
    error = "its tile layer is not 64 x 30 tiles";
    return std::nullopt;
  }
  // The layer data is unpacked only once the layer is known to be a plain one of 64 x 30, with
  // 1920 as the number of tiles expected.
  return layer.tiles(static_cast<std::size_t>(MapCells), error);
}

// With a firstgid of 5 the tiles 5..19 are accepted. Tile 7 has the id 2 and gives field type 2,
// unless the tileset assigns that id another type, say 9.
std::optional<std::int16_t> FieldTypeOfTile(std::uint64_t gid, const tiled::TilesetRead& tileset,
                                            int cell, std::string& error) {
  // Tested before the range, because a flipped tile 3 arrives as a number like 0x80000003 and
  // would otherwise be reported as a tile outside the 15.
  if (gid & TransformBits) {
    error = CellName(cell) + ": a flipped or rotated tile; ZEB fields have one picture each";
    return std::nullopt;
  }
  // An empty tile belongs to no tileset, so it is settled before the firstgid comes into play.
  if (gid == 0) return 0;
  // The firstgid is 1 or more (TilesetOf): in unsigned numbers the tileset's
  // last tile and the tile's place in it are exact, whatever their size.
  const auto first = static_cast<std::uint64_t>(*tileset.first_gid);
  const std::uint64_t last = first + (TileTypeCount - 1);
  if (gid < first || gid > last) {
    error = CellName(cell) + ": tile " + std::to_string(gid) +
            " is none of the 15 field types (tiles " + std::to_string(first) + ".." +
            std::to_string(last) + ")";
    return std::nullopt;
  }
  const auto id = static_cast<std::int64_t>(gid - first);
  const auto it = tileset.field_types.find(id);
  return static_cast<std::int16_t>(it == tileset.field_types.end() ? id : it->second);
}

std::optional<mapgrid::Grid> GridOfMapRead(const tiled::MapRead& map, const std::string& folder,
                                           std::string& error) {
  if (!CheckMapShape(map, error)) return std::nullopt;
  const auto tileset = TilesetOf(map, folder, error);
  if (!tileset) return std::nullopt;
  const auto tiles = LayerTiles(map, error);
  if (!tiles) return std::nullopt;
  mapgrid::Grid grid{};
  for (std::size_t i = 0; i < tiles->gids.size(); ++i) {
    const auto type = FieldTypeOfTile(tiles->gids[i], *tileset, static_cast<int>(i), error);
    if (!type) return std::nullopt;
    grid[i] = *type;
  }
  // Looked at only after the tiles that did unpack: a bad tile among them is reported first, with
  // its cell, and this error only when they are all good.
  if (!tiles->error.empty()) {
    error = tiles->error;
    return std::nullopt;
  }
  return grid;
}

}  // namespace

// Types 0..14 go into the first 15 cells of the top row and are drawn as an ordinary map, from
// which the tiles are then cut. The other cells stay 0.
Picture TilesetPicture(int tile_size, std::optional<std::uint32_t> seed) {
  mapgrid::Grid first_row{};
  for (std::size_t k = 0; k < TileTypeCount; ++k) first_row[k] = static_cast<std::int16_t>(k);
  StartPictureGenerator(seed);
  DrawMapArea(first_row);
  Picture tiles{TileTypeCount * tile_size, tile_size, {}};
  tiles.pixels.resize(static_cast<std::size_t>(tiles.width) *
                      static_cast<std::size_t>(tiles.height));
  for (int k = 0; k < TileTypeCount; ++k) {
    // The step is the cell size whatever the tile size, so a tile of 11 pixels also takes the grid
    // line it shares with the next cell.
    const Picture tile = FramebufferPicture(CellSize * k, 0, tile_size, tile_size, 1);
    // The tiles lie side by side, so each tile's rows are spread over the picture's rows. With
    // tiles of 10 pixels the picture is 150 wide, and row 1 of tile 2 starts at pixel 1 * 150 + 20
    // = 170.
    for (int row = 0; row < tile_size; ++row)
      std::copy_n(tile.pixels.begin() + row * tile_size, tile_size,
                  tiles.pixels.begin() + row * tiles.width + k * tile_size);
  }
  return tiles;
}

std::optional<int> CellWithoutTile(const mapgrid::Grid& grid) {
  for (std::size_t i = 0; i < grid.size(); ++i)
    if (grid[i] < 0 || grid[i] >= TileTypeCount) return static_cast<int>(i);
  return std::nullopt;
}

std::string TilesetImagePath(const std::string& map) {
  return Beside(map, TilesetImageSuffix);
}

std::string TilesetFilePath(const std::string& map) {
  const TiledForm* form = tiled::FormOfName(map);
  // A name that asks for no form still gets a path, with the suffix of the last form;
  // ExportTiledMap refuses such a name before it gets here.
  return Beside(map, (form ? *form : tiled::TiledForms().back()).tileset_suffix);
}

bool CheckExportTarget(const std::string& map, const ExportOptions& options, std::string& error) {
  const TiledForm* form = tiled::FormOfName(map);
  if (!form) {
    error = map + ": " + NoFormError();
    return false;
  }
  if (!Holds(*form, options.layer_format)) {
    error = map + ": " + NoLayerFormatError(*form, options.layer_format);
    return false;
  }
  return true;
}

bool ExportTiledMap(const mapgrid::Grid& grid, const std::string& map, const ExportOptions& options,
                    std::string& error) {
  if (!CheckExportTarget(map, options, error)) return false;
  // Has to come before the tile numbers are made: a negative cell would wrap round in the unsigned
  // conversion, and one above 14 would name a tile the tileset lacks.
  if (const auto cell = CellWithoutTile(grid)) {
    error = CellName(*cell) + " holds " + std::to_string(grid[static_cast<std::size_t>(*cell)]) +
            ", which is no field type (0..14) and has no tile";
    return false;
  }
  tiled::MapToWrite out;
  // Field type 0 becomes the tileset's first tile and not the empty tile 0, so each cell of an
  // exported map shows a picture.
  for (const std::int16_t cell : grid)
    out.gids.push_back(static_cast<std::uint32_t>(tiled::FirstGid + cell));
  out.tile_size = options.tile_size;
  out.layer_format = options.layer_format;
  // The map names its picture and tileset by file name alone, without a folder, so the files can
  // be moved together.
  out.image = Utf8Of(PathOf(TilesetImagePath(map)).filename());
  if (options.external_tileset) out.tileset_file = Utf8Of(PathOf(TilesetFilePath(map)).filename());
  // The pointer cannot be null here, as CheckExportTarget has already refused a name without a
  // form.
  const TiledForm& form = *tiled::FormOfName(map);
  // The map is written last, so it is not replaced when a file it refers to could not be written.
  if (!WritePicture(TilesetImagePath(map), TilesetPicture(options.tile_size, options.seed), error))
    return false;
  if (options.external_tileset && !WriteText(TilesetFilePath(map), form.tileset_text(out), error))
    return false;
  return WriteText(map, form.map_text(out), error);
}

std::optional<mapgrid::Grid> GridOfTiledMap(std::string_view text, std::string& error,
                                            const std::string& folder) {
  // A byte order mark of UTF-16, little or big end first.
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
    error = "text in UTF-16, which Tiled never writes; save it as UTF-8";
    return std::nullopt;
  }
  // The text decides the form, not the file's extension.
  const auto map = tiled::FormOfText(text).read_map(text, error);
  if (!map) return std::nullopt;
  return GridOfMapRead(*map, folder, error);
}

std::optional<mapgrid::Grid> ImportTiledMap(const std::string& map, std::string& error) {
  std::string text;
  // This error already names the file and is returned as it is; those of GridOfTiledMap get the
  // name put before them below.
  if (!ReadWholeFile(map, text, error)) return std::nullopt;
  const std::string folder = Utf8Of(PathOf(map).parent_path());
  // A bare file name has an empty parent path, which stands for the current folder.
  auto grid = GridOfTiledMap(text, error, folder.empty() ? "." : folder);
  if (!grid) error = map + ": " + error;
  return grid;
}

}  // namespace zebmap
