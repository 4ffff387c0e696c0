// The forms of Tiled map that export writes and import reads, one row a form:
// its file names, the name of its external tileset, the layer formats it
// holds, and its reader and writer. tiled.cpp takes everything it does with
// a form from this table, so a new form is a row here plus its reader and
// writer (as tiled_tmx.* and tiled_json.* are); tests/tools/
// zebmap_reference_test.cpp then names the help text, man page and
// completions that do not list it yet.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/zebmap/tiled_layer_data.h"
#include "tools/zebmap/tiled_model.h"

namespace zebmap::tiled {

struct TiledForm {
  // As the help and the errors name it, short ("JSON") and in full ("Tiled JSON").
  const char* name;
  const char* full_name;
  // The extensions of its map files, in lower case with the dot (any case
  // matches); the first is the one the synopses show.
  std::vector<std::string> extensions;
  // The name of an external tileset's file: the map's stem and this.
  const char* tileset_suffix;
  std::vector<LayerFormat> layer_formats;
  // Whether a file's text is in this form; import tells the forms apart by
  // their text, not by the file's name.
  bool (*holds)(std::string_view text);
  std::optional<MapRead> (*read_map)(std::string_view text, std::string& error);
  std::optional<TilesetRead> (*read_tileset)(std::string_view text, std::string& error);
  std::string (*map_text)(const MapToWrite& map);
  std::string (*tileset_text)(const MapToWrite& map);
};

const std::vector<TiledForm>& TiledForms();

// The form whose extension the file's name has; none for another name.
const TiledForm* FormOfName(const std::string& file);
// The first form that holds the text. The last row holds any text, so that
// its reader names what is wrong with one that is no Tiled file at all.
const TiledForm& FormOfText(std::string_view text);

}  // namespace zebmap::tiled
