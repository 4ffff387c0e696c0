#include "tools/zebmap/tiled_forms.h"

#include "platform/ascii_case.h"
#include "platform/host_system.h"
#include "tools/zebmap/tiled_json.h"
#include "tools/zebmap/tiled_tmx.h"

namespace zebmap::tiled {

namespace {

// TMX and TSX begin with '<', after blanks and a UTF-8 byte order mark that
// either form may have.
bool LooksLikeXml(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && text[first] == '<';
}

// JSON takes whatever text is no XML, and its reader says when that is no
// JSON object either.
bool AnyText(std::string_view) {
  return true;
}

}  // namespace

const std::vector<TiledForm>& TiledForms() {
  static const std::vector<TiledForm> forms = {
      {"TMX",
       "TMX",
       {".tmx"},
       "_tiles.tsx",
       {LayerFormat::Csv, LayerFormat::Base64, LayerFormat::Base64Zlib, LayerFormat::Base64Gzip,
        LayerFormat::Base64Zstd, LayerFormat::Xml},
       LooksLikeXml,
       ReadTmxMap,
       ReadTsxTileset,
       TmxMapText,
       TsxTilesetText},
      {"JSON",
       "Tiled JSON",
       {".tmj", ".json"},
       "_tiles.tsj",
       {LayerFormat::Csv, LayerFormat::Base64, LayerFormat::Base64Zlib, LayerFormat::Base64Gzip,
        LayerFormat::Base64Zstd},
       AnyText,
       ReadJsonMap,
       ReadJsonTileset,
       JsonMapText,
       JsonTilesetText},
  };
  return forms;
}

const TiledForm* FormOfName(const std::string& file) {
  using platform::host_system::PathOf;
  const std::string extension =
      platform::LoweredAscii(platform::host_system::Utf8Of(PathOf(file).extension()));
  for (const TiledForm& form : TiledForms())
    for (const std::string& known : form.extensions)
      if (extension == known) return &form;
  return nullptr;
}

const TiledForm& FormOfText(std::string_view text) {
  for (const TiledForm& form : TiledForms())
    if (form.holds(text)) return form;
  return TiledForms().back();
}

}  // namespace zebmap::tiled
