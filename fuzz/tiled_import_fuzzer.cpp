// Fuzzes zebmap's import of Tiled maps on arbitrary bytes: TMX and JSON,
// every layer format, embedded and external tilesets.
//
// The input is a map's text and, after a line "--tileset--", the text of the
// external tileset it may name: written beside it as t_tiles.tsx and
// t_tiles.tsj, the names export gives the tileset of a map t.tmx or t.tmj.
// Besides surviving the sanitizers, import keeps two promises: a failure has
// a one-line reason; a grid it accepts holds field types only, and comes back
// the same from every form and layer format export writes, with the tileset
// embedded and in a file of its own.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz/scratch_drive.h"
#include "mapgrid/map_grid.h"
#include "tools/zebmap/tiled.h"
#include "tools/zebmap/tiled_forms.h"
#include "tools/zebmap/tiled_model.h"

namespace {

constexpr std::string_view TilesetMark = "\n--tileset--\n";

[[noreturn]] void Broken(const char* promise, std::string_view input) {
  std::fprintf(stderr, "tiled import fuzzer: %s (input of %zu bytes)\n", promise, input.size());
  std::abort();
}

void WriteFile(const std::filesystem::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The grid back through each form, layer format and kind of tileset.
void CheckRoundTrip(const mapgrid::Grid& grid, const std::filesystem::path& folder,
                    std::string_view input) {
  namespace tiled = zebmap::tiled;
  tiled::MapToWrite out;
  for (const std::int16_t cell : grid) {
    if (cell < 0 || cell >= zebmap::TileTypeCount) Broken("a cell holds no field type", input);
    out.gids.push_back(static_cast<std::uint32_t>(tiled::FirstGid + cell));
  }
  out.image = "rt_tiles.png";
  for (const tiled::TiledForm& form : tiled::TiledForms()) {
    for (const zebmap::LayerFormat format : form.layer_formats) {
      for (const bool external : {false, true}) {
        out.layer_format = format;
        out.tileset_file = external ? std::string("rt") + form.tileset_suffix : "";
        if (external) WriteFile(folder / out.tileset_file, form.tileset_text(out));
        std::string error;
        const auto again = zebmap::GridOfTiledMap(form.map_text(out), error, folder.string());
        if (!again || *again != grid)
          Broken("an accepted grid does not come back from export", input);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzzing::ScratchDrive scratch("tiled");
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t mark = input.find(TilesetMark);
  const std::string_view map = input.substr(0, mark);
  const std::string_view tileset =
      mark == std::string_view::npos ? std::string_view() : input.substr(mark + TilesetMark.size());
  const std::filesystem::path& folder = scratch.Root();
  WriteFile(folder / "t_tiles.tsx", tileset);
  WriteFile(folder / "t_tiles.tsj", tileset);
  std::string error;
  const auto grid = zebmap::GridOfTiledMap(map, error, folder.string());
  if (grid)
    CheckRoundTrip(*grid, folder, input);
  else if (error.empty() || error.find('\n') != std::string::npos)
    Broken("a refusal without a one-line reason", input);
  return 0;
}
