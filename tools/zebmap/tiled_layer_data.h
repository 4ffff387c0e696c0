// The tile numbers of a Tiled tile layer in each of Tiled's layer formats:
// CSV text, and base64 of the numbers as 32-bit little-endian words,
// uncompressed or compressed with zlib, gzip or Zstandard (libsodium for
// base64, zlib, libzstd). Used by the TMX and JSON readers and writers of
// tiled_tmx.cpp and tiled_json.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zebmap {

// Tiled's layer formats. Xml (one <tile gid="..."/> element a tile) exists in
// TMX only; in Tiled JSON, Csv and Xml are both an array of numbers.
enum class LayerFormat { Csv, Base64, Base64Zlib, Base64Gzip, Base64Zstd, Xml };

// The name of each format on zebmap's command line (csv, base64, base64-zlib,
// base64-gzip, base64-zstd, xml), and back.
std::string LayerFormatName(LayerFormat format);
std::optional<LayerFormat> LayerFormatNamed(std::string_view name);

// The compression of a base64 format as Tiled names it ("", "zlib", "gzip",
// "zstd"), and back; none for a name Tiled does not use.
std::string CompressionName(LayerFormat format);
std::optional<LayerFormat> Base64FormatOfCompression(std::string_view compression);

// The tiles of a layer as read so far: every tile number, or the first ones
// and the reason reading stopped at the next (`error`, which names its cell).
struct DecodedTiles {
  std::vector<std::uint64_t> gids;
  std::string error;
};

// The numbers of Tiled's CSV text: `cells` numbers separated by commas, with
// blanks and line breaks anywhere around them. None, with `error` set, when
// the count differs.
std::optional<DecodedTiles> TilesOfCsv(std::string_view text, std::size_t cells,
                                       std::string& error);
// A tile number written as text (an XML tile's gid attribute, a CSV field):
// decimal digits within 32 bits; none for anything else.
std::optional<std::uint64_t> TileNumberOfText(std::string_view text);

// The numbers of base64 text (blanks and line breaks around and inside it
// are skipped) in a base64 format: exactly `cells` 32-bit words once
// unpacked, else none with `error` set.
std::optional<std::vector<std::uint64_t>> TilesOfBase64(std::string_view text, LayerFormat format,
                                                        std::size_t cells, std::string& error);

// The text a layer's data holds in a format other than Xml: CSV with one
// row of the layer a line, each number followed by a comma but the last, or
// the base64 of the packed, compressed words.
std::string LayerDataText(const std::vector<std::uint32_t>& gids, int columns, LayerFormat format);

}  // namespace zebmap
