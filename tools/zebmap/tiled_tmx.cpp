/*
 * Writes TMX maps and TSX tilesets as pugixml documents and reads them back into MapRead and
 * TilesetRead. Both writers start from the same empty document with its XML declaration and share
 * the tileset builder; both readers go through one parse step that checks the root element's name.
 * Number attributes that are missing or malformed are passed on as none for the caller to judge.
 * Each layer read gets a function that decodes its data when called and holds a share of the
 * document, as pugixml's nodes are mere handles into it.
 */
#include "tools/zebmap/tiled_tmx.h"

#include <memory>
#include <pugixml.hpp>

#include "tools/zebmap/map_reading.h"

namespace zebmap::tiled {

using mapgrid::MapColumns;
using mapgrid::MapRows;

namespace {

constexpr char Indent[] = " ";

// pugixml's output, into a string.
class StringWriter : public pugi::xml_writer {
 public:
  // pugixml may hand over its output in several pieces, so each call appends.
  void write(const void* data, std::size_t size) override {
    text.append(static_cast<const char*>(data), size);
  }
  std::string text;
};

// The declaration has to be the first child, ahead of the root that the callers append. It
// promises UTF-8, which is what TextOf then writes.
pugi::xml_document NewDocument() {
  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  return document;
}

std::string TextOf(const pugi::xml_document& document) {
  StringWriter writer;
  document.save(writer, Indent, pugi::format_indent, pugi::encoding_utf8);
  return writer.text;
}

// The attributes and children of a tileset, after its firstgid or version.
void FillTileset(pugi::xml_node tileset, const MapToWrite& map) {
  tileset.append_attribute("name") = TilesetName;
  tileset.append_attribute("tilewidth") = map.tile_size;
  tileset.append_attribute("tileheight") = map.tile_size;
  tileset.append_attribute("tilecount") = TileTypeCount;
  tileset.append_attribute("columns") = TileTypeCount;
  pugi::xml_node image = tileset.append_child("image");
  image.append_attribute("source") = map.image.c_str();
  image.append_attribute("width") = TileTypeCount * map.tile_size;
  image.append_attribute("height") = map.tile_size;
  for (int id = 0; id < TileTypeCount; ++id) {
    pugi::xml_node tile = tileset.append_child("tile");
    // Tile id k stands for field type k, which a cell shows as tile number k + FirstGid: type 3 is
    // id 3 and gid 4.
    tile.append_attribute("id") = id;
    if (id == mapgrid::GoFieldType) tile.append_attribute("type") = GoTileType;
    pugi::xml_node property = tile.append_child("properties").append_child("property");
    property.append_attribute("name") = FieldTypeProperty;
    property.append_attribute("type") = "int";
    property.append_attribute("value") = id;
  }
}

void FillLayer(pugi::xml_node layer, const MapToWrite& map) {
  layer.append_attribute("id") = 1;
  layer.append_attribute("name") = LayerName;
  layer.append_attribute("width") = MapColumns;
  layer.append_attribute("height") = MapRows;
  pugi::xml_node data = layer.append_child("data");
  // An Xml layer's data gets no encoding attribute, and TilesOfLayer takes that absence as the
  // sign of tile elements.
  if (map.layer_format == LayerFormat::Xml) {
    for (const std::uint32_t gid : map.gids)
      data.append_child("tile").append_attribute("gid") = gid;
    return;
  }
  data.append_attribute("encoding") = map.layer_format == LayerFormat::Csv ? "csv" : "base64";
  // Csv and plain base64 have an empty name and get no attribute; TilesOfLayer refuses csv data
  // that has one.
  if (const std::string compression = CompressionName(map.layer_format); !compression.empty())
    data.append_attribute("compression") = compression.c_str();
  // The numbers on lines of their own, as Tiled writes them.
  std::string text(1, '\n');
  text += LayerDataText(map.gids, MapColumns, map.layer_format);
  text += '\n';
  data.append_child(pugi::node_pcdata).set_value(text.c_str());
}

std::optional<std::int64_t> IntegerAttribute(pugi::xml_node node, const char* name) {
  const pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return std::nullopt;
  return IntegerOfText(attribute.value());
}

// The XML document of the text; none, with the reason, when it is not
// well-formed or its root is not `root`.
std::shared_ptr<pugi::xml_document> Parse(std::string_view text, const char* root, const char* what,
                                          std::string& error) {
  // Shared ownership lets the layer functions made by ReadTmxMap keep the document. load_buffer
  // copies the text, so the caller's buffer may go once the call is over.
  auto document = std::make_shared<pugi::xml_document>();
  const pugi::xml_parse_result result =
      document->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
  if (!result) {
    error = std::string("not well-formed XML (") + result.description() + " at byte " +
            std::to_string(result.offset) + "), so not a Tiled " + what;
    return nullptr;
  }
  const std::string name = document->document_element().name();
  if (name != root) {
    error = std::string("not a Tiled ") + what + " (its root element is <" + name + ">)";
    return nullptr;
  }
  return document;
}

// Reads a tileset inside a map and the root of a TSX file alike. A missing source reads as the
// empty string, which marks a tileset as embedded. A file written by TsxTilesetText has no
// firstgid, so there first_gid stays none.
TilesetRead TilesetOf(pugi::xml_node tileset) {
  TilesetRead read;
  read.first_gid = IntegerAttribute(tileset, "firstgid");
  read.source = tileset.attribute("source").value();
  for (const pugi::xml_node tile : tileset.children("tile")) {
    const auto id = IntegerAttribute(tile, "id");
    if (!id) continue;
    // A tile without properties yields a null node, whose children are an empty range, so the loop
    // simply does not run.
    for (const pugi::xml_node property : tile.child("properties").children("property")) {
      if (std::string_view(property.attribute("name").value()) != FieldTypeProperty) continue;
      const auto value = std::string_view(property.attribute("type").value()) == "int"
                             ? IntegerAttribute(property, "value")
                             : std::nullopt;
      read.error = FieldTypeError(*id, value);
      // The first bad property ends the reading. Past this return `value` is known to be set, as
      // an empty error means an int 0..14.
      if (!read.error.empty()) return read;
      read.field_types[*id] = *value;
    }
  }
  return read;
}

std::optional<DecodedTiles> TilesOfElements(pugi::xml_node data, std::size_t cells,
                                            std::string& error) {
  // Counted before anything is kept, so a wrong number of elements costs no memory for tiles and
  // gives no partial result.
  std::size_t count = 0;
  for ([[maybe_unused]] const pugi::xml_node tile : data.children("tile")) ++count;
  if (count != cells) {
    error = "its layer data holds " + std::to_string(count) + " <tile> elements, not " +
            std::to_string(cells);
    return std::nullopt;
  }
  DecodedTiles tiles;
  tiles.gids.reserve(cells);
  for (const pugi::xml_node tile : data.children("tile")) {
    const pugi::xml_attribute gid_text = tile.attribute("gid");
    // Tiled leaves out the gid of an empty tile.
    const auto gid =
        gid_text ? TileNumberOfText(gid_text.value()) : std::optional<std::uint64_t>(0);
    // A bad gid ends the reading with the earlier numbers kept: after 7 good cells the error names
    // the cell of index 7.
    if (!gid) {
      tiles.error = CellName(static_cast<int>(tiles.gids.size())) + ": gid '" + gid_text.value() +
                    "' is no tile number";
      break;
    }
    tiles.gids.push_back(*gid);
  }
  return tiles;
}

std::optional<DecodedTiles> TilesOfLayer(pugi::xml_node layer, std::size_t cells,
                                         std::string& error) {
  const pugi::xml_node data = layer.child("data");
  if (!data) {
    error = "its tile layer has no <data>";
    return std::nullopt;
  }
  const std::string encoding = data.attribute("encoding").value();
  const pugi::xml_attribute compression = data.attribute("compression");
  // A missing attribute reads as the empty string, so an absent and an empty encoding mean the
  // same.
  if (encoding.empty()) return TilesOfElements(data, cells, error);
  if (encoding == "csv" && !compression) return TilesOfCsv(data.text().get(), cells, error);
  if (encoding == "csv") {
    error = "its layer data is CSV with a compression, which only base64 data has";
    return std::nullopt;
  }
  if (encoding != "base64") {
    error = "its layer data has the encoding \"" + encoding +
            "\"; Tiled's are csv, base64 and none (a <tile> element a tile)";
    return std::nullopt;
  }
  // A missing compression reads as empty and gives Base64; "zlib" gives Base64Zlib, and a name
  // such as "lzma" gives none and the error below.
  const auto format = Base64FormatOfCompression(compression.value());
  if (!format) {
    error = std::string("its layer data has the compression \"") + compression.value() +
            "\"; Tiled's are zlib, gzip and zstd";
    return std::nullopt;
  }
  auto gids = TilesOfBase64(data.text().get(), *format, cells, error);
  if (!gids) return std::nullopt;
  return DecodedTiles{std::move(*gids), {}};
}

}  // namespace

std::string TmxMapText(const MapToWrite& map) {
  pugi::xml_document document = NewDocument();
  pugi::xml_node root = document.append_child("map");
  root.append_attribute("version") = FormatVersion;
  root.append_attribute("tiledversion") = TiledVersion;
  root.append_attribute("orientation") = "orthogonal";
  root.append_attribute("renderorder") = "right-down";
  root.append_attribute("width") = MapColumns;
  root.append_attribute("height") = MapRows;
  root.append_attribute("tilewidth") = map.tile_size;
  root.append_attribute("tileheight") = map.tile_size;
  root.append_attribute("infinite") = 0;
  // The next free ids: the one layer has id 1, and there are no objects.
  root.append_attribute("nextlayerid") = 2;
  root.append_attribute("nextobjectid") = 1;
  pugi::xml_node tileset = root.append_child("tileset");
  // firstgid belongs to the map even when the tileset lies in a file of its own, so it is written
  // in both cases.
  tileset.append_attribute("firstgid") = FirstGid;
  if (map.tileset_file.empty())
    FillTileset(tileset, map);
  else
    tileset.append_attribute("source") = map.tileset_file.c_str();
  FillLayer(root.append_child("layer"), map);
  return TextOf(document);
}

std::string TsxTilesetText(const MapToWrite& map) {
  pugi::xml_document document = NewDocument();
  pugi::xml_node tileset = document.append_child("tileset");
  tileset.append_attribute("version") = FormatVersion;
  tileset.append_attribute("tiledversion") = TiledVersion;
  FillTileset(tileset, map);
  return TextOf(document);
}

std::optional<MapRead> ReadTmxMap(std::string_view text, std::string& error) {
  // The layers' data is unpacked after the map's shape is judged, from the
  // document they share.
  const auto document = Parse(text, "map", "TMX map", error);
  if (!document) return std::nullopt;
  const pugi::xml_node map = document->document_element();
  MapRead read;
  if (const pugi::xml_attribute orientation = map.attribute("orientation"))
    read.orientation = orientation.value();
  read.infinite = std::string_view(map.attribute("infinite").value()) == "1";
  read.width = IntegerAttribute(map, "width");
  read.height = IntegerAttribute(map, "height");
  read.tile_width = IntegerAttribute(map, "tilewidth");
  read.tile_height = IntegerAttribute(map, "tileheight");
  // One pass keeps tilesets and layers in document order and skips other elements. A group is
  // recorded as one layer, and the layers inside it are not entered.
  for (const pugi::xml_node child : map.children()) {
    const std::string_view name = child.name();
    if (name == "tileset") {
      read.tilesets.push_back(TilesetOf(child));
      continue;
    }
    if (name != "layer" && name != "objectgroup" && name != "imagelayer" && name != "group")
      continue;
    LayerRead layer;
    // TMX's "layer" takes the name Tiled JSON uses, so that both forms give the caller the same
    // type names.
    layer.type = name == "layer" ? "tilelayer" : std::string(name);
    layer.width = IntegerAttribute(child, "width");
    layer.height = IntegerAttribute(child, "height");
    // Without a data element the chain goes through a null node, whose child is null too, and the
    // result is false.
    layer.chunks = static_cast<bool>(child.child("data").child("chunk"));
    // `child` is a handle that owns nothing; the captured document keeps the tree behind it alive
    // after ReadTmxMap returns. For a layer without a data element, such as a group, the function
    // gives an error when called.
    layer.tiles = [document, child](std::size_t cells, std::string& why) {
      return TilesOfLayer(child, cells, why);
    };
    read.layers.push_back(std::move(layer));
  }
  return read;
}

std::optional<TilesetRead> ReadTsxTileset(std::string_view text, std::string& error) {
  const auto document = Parse(text, "tileset", "TSX tileset", error);
  if (!document) return std::nullopt;
  return TilesetOf(document->document_element());
}

}  // namespace zebmap::tiled
