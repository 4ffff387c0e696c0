/*
 * Converts between a layer's tile numbers and the text of Tiled's layer formats. Reading base64
 * decodes the text, unpacks it into a buffer sized from the expected cell count, checks the exact
 * byte count and joins every four bytes into a number; writing runs the steps the other way. One
 * table ties each format to its command-line name and Tiled's compression name, and the lookups in
 * both directions go through it. Data that cannot be read is reported as a reason in a string,
 * while a failed compression throws std::bad_alloc.
 */
#include "tools/zebmap/tiled_layer_data.h"

#include <sodium.h>
#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <array>
#include <new>

#include "hostio/whole_number.h"
#include "tools/zebmap/map_reading.h"

namespace zebmap {

namespace {

constexpr std::size_t WordBytes = 4;
// zlib's window of 2^15 bytes; +16 writes a gzip wrapper, +32 reads either
// wrapper, as Tiled itself reads both compressions.
constexpr int ZlibWindowBits = 15;
constexpr int GzipWrapper = 16;
constexpr int EitherWrapper = 32;
constexpr int ZlibMemoryLevel = 8;
// What base64 text may hold beside its characters: the line breaks and
// indentation of a TMX file.
constexpr char Base64Blanks[] = " \t\r\n";

// One row a format: `name` is the command line's word, `compression` the value Tiled's files give,
// empty for a format without one.
struct FormatName {
  LayerFormat format;
  const char* name;
  const char* compression;
};

constexpr std::array<FormatName, 6> FormatNames = {{
    {LayerFormat::Csv, "csv", ""},
    {LayerFormat::Base64, "base64", ""},
    {LayerFormat::Base64Zlib, "base64-zlib", "zlib"},
    {LayerFormat::Base64Gzip, "base64-gzip", "gzip"},
    {LayerFormat::Base64Zstd, "base64-zstd", "zstd"},
    {LayerFormat::Xml, "xml", ""},
}};

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(Base64Blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(Base64Blanks) - first + 1);
}

std::string SizeReason(std::size_t bytes, std::size_t cells) {
  return "its layer data holds " + std::to_string(bytes) + " bytes, not " +
         std::to_string(cells * WordBytes) + " (" + std::to_string(cells) +
         " tile numbers of 4 bytes)";
}

// Shifting, instead of copying memory, puts the low byte first on any host: 258 becomes the bytes
// 2, 1, 0, 0.
std::string Packed(const std::vector<std::uint32_t>& gids) {
  std::string bytes;
  bytes.reserve(gids.size() * WordBytes);
  for (const std::uint32_t gid : gids)
    for (std::size_t k = 0; k < WordBytes; ++k)
      bytes.push_back(static_cast<char>(static_cast<std::uint8_t>(gid >> (8 * k))));
  return bytes;
}

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// libsodium asks to be started once before its first use; it fails only
// when the system gives it no randomness, which base64 does not need.
void StartSodium() {
  static const int started = sodium_init();
  (void)started;
}

// zlib's deflate of the bytes, with the zlib wrapper or the gzip one. zlib
// and zstd fail only for want of memory, which is thrown as for any
// allocation.
std::string Deflated(const std::string& bytes, bool gzip) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED,
                   ZlibWindowBits + (gzip ? GzipWrapper : 0), ZlibMemoryLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::bad_alloc();
  // deflateBound needs the stream set up above, and the size it gives is enough for the single
  // Z_FINISH call below to end the data.
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = const_cast<Bytef*>(Bytes(bytes));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) throw std::bad_alloc();
  return out;
}

// Inflates zlib or gzip data into at most `limit` bytes; more is an error,
// and so are bytes after the end of the packed data.
std::optional<std::string> Inflated(std::string_view packed, std::size_t limit,
                                    std::string& error) {
  z_stream stream{};
  if (inflateInit2(&stream, ZlibWindowBits + EitherWrapper) != Z_OK) {
    error = "zlib could not start";
    return std::nullopt;
  }
  // The spare byte tells full from overfull: at a limit of 1200 the buffer takes 1201, so output
  // cut off there is known to be too much. Data that would unpack to gigabytes stops at the same
  // point.
  std::string out(limit + 1, '\0');
  stream.next_in = const_cast<Bytef*>(Bytes(packed));
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&stream, Z_FINISH);
  // zlib leaves msg null when the input just runs out, hence the fallback words. The text is
  // copied while the stream still exists.
  const std::string reason = stream.msg ? stream.msg : "the data ends early";
  const std::size_t left = stream.avail_in;
  out.resize(stream.total_out);
  inflateEnd(&stream);
  // Bytes after the end of the packed data are no part of it: data that was
  // joined or damaged, not a layer.
  if (status == Z_STREAM_END && left == 0) return out;
  if (status == Z_STREAM_END) {
    error = std::to_string(left) + (left == 1 ? " byte follows" : " bytes follow") +
            " the end of the packed data";
    return std::nullopt;
  }
  error = out.size() > limit ? "more than " + std::to_string(limit) + " bytes once unpacked"
                             : "it does not unpack (" + reason + ")";
  return std::nullopt;
}

std::optional<std::string> ZstdInflated(std::string_view packed, std::size_t limit,
                                        std::string& error) {
  std::string out(limit + 1, '\0');
  // The one return value is a size or an error code, so it must pass ZSTD_isError before resize
  // uses it. The packed size has to cover whole frames exactly; other trailing bytes make the call
  // fail, so there is no count of leftover bytes as in Inflated.
  const std::size_t size = ZSTD_decompress(out.data(), out.size(), packed.data(), packed.size());
  if (ZSTD_isError(size)) {
    error = ZSTD_getErrorCode(size) == ZSTD_error_dstSize_tooSmall
                ? "more than " + std::to_string(limit) + " bytes once unpacked"
                : std::string("it does not unpack (") + ZSTD_getErrorName(size) + ")";
    return std::nullopt;
  }
  out.resize(size);
  return out;
}

}  // namespace

std::string LayerFormatName(LayerFormat format) {
  for (const FormatName& entry : FormatNames)
    if (entry.format == format) return entry.name;
  return {};
}

std::optional<LayerFormat> LayerFormatNamed(std::string_view name) {
  for (const FormatName& entry : FormatNames)
    if (name == entry.name) return entry.format;
  return std::nullopt;
}

std::string CompressionName(LayerFormat format) {
  for (const FormatName& entry : FormatNames)
    if (entry.format == format) return entry.compression;
  return {};
}

std::optional<LayerFormat> Base64FormatOfCompression(std::string_view compression) {
  // Csv, Base64 and Xml all have an empty compression in the table, so the loop would answer Csv.
  // Plain base64 therefore has to be settled first.
  if (compression.empty()) return LayerFormat::Base64;
  for (const FormatName& entry : FormatNames)
    if (compression == entry.compression) return entry.format;
  return std::nullopt;
}

std::optional<std::uint64_t> TileNumberOfText(std::string_view text) {
  std::uint32_t gid = 0;
  if (!hostio::ParseWholeNumber(text, gid)) return std::nullopt;
  return gid;
}

std::optional<DecodedTiles> TilesOfCsv(std::string_view text, std::size_t cells,
                                       std::string& error) {
  const std::string_view numbers = Trimmed(text);
  // The numbers are counted before any is kept, so that text of any length
  // costs no more than the layer's cells.
  const std::size_t count =
      numbers.empty() ? 0 : static_cast<std::size_t>(std::ranges::count(numbers, ',')) + 1;
  // A trailing comma counts as one more number: "1,2," makes three, the last of them empty, so it
  // fails either here or in the loop below.
  if (count != cells) {
    error = "its layer data (CSV) holds " + std::to_string(count) + " tile numbers, not " +
            std::to_string(cells);
    return std::nullopt;
  }
  DecodedTiles tiles;
  tiles.gids.reserve(cells);
  for (std::size_t start = 0; tiles.gids.size() < cells;) {
    const std::size_t comma = numbers.find(',', start);
    // At the last field `comma` is npos, and substr cuts the oversized length down to the end of
    // the text. `start` then wraps to 0, but by that time the loop has its `cells` numbers and
    // stops.
    const std::string_view field = Trimmed(numbers.substr(start, comma - start));
    const auto gid = TileNumberOfText(field);
    if (!gid) {
      tiles.error = CellName(static_cast<int>(tiles.gids.size())) + ": '" + std::string(field) +
                    "' is no tile number";
      break;
    }
    tiles.gids.push_back(*gid);
    start = comma + 1;
  }
  return tiles;
}

std::optional<std::vector<std::uint64_t>> TilesOfBase64(std::string_view text, LayerFormat format,
                                                        std::size_t cells, std::string& error) {
  StartSodium();
  // Every 4 characters give at most 3 bytes.
  std::string packed(text.size() / 4 * 3 + 3, '\0');
  std::size_t packed_size = 0;
  // With a null end pointer libsodium refuses text it cannot read to its end, instead of stopping
  // at the first foreign character. The original variant is the alphabet with + and /, padded with
  // =.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(packed.data()), packed.size(), text.data(),
                        text.size(), Base64Blanks, &packed_size, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    error = "its layer data is not base64";
    return std::nullopt;
  }
  packed.resize(packed_size);
  const std::size_t size = cells * WordBytes;
  std::optional<std::string> bytes;
  std::string reason;
  switch (format) {
    // Inflated recognises either wrapper by itself, so gzip data labelled zlib is read too.
    case LayerFormat::Base64Zlib:
    case LayerFormat::Base64Gzip:
      bytes = Inflated(packed, size, reason);
      break;
    case LayerFormat::Base64Zstd:
      bytes = ZstdInflated(packed, size, reason);
      break;
    default:
      bytes = std::move(packed);
      break;
  }
  if (!bytes) {
    error = "its layer data (" + CompressionName(format) + "): " + reason;
    return std::nullopt;
  }
  // The unpackers bound the size but accept less than `size`, and plain base64 has not been
  // measured at all, so the exact length is settled here. The loop below relies on it to index the
  // bytes.
  if (bytes->size() != size) {
    error = SizeReason(bytes->size(), cells);
    return std::nullopt;
  }
  std::vector<std::uint64_t> gids(cells);
  for (std::size_t i = 0; i < cells; ++i) {
    std::uint32_t gid = 0;
    // Low byte first, the reverse of Packed: 2, 1, 0, 0 is 2 + 1 * 256 = 258. The cast to uint8_t
    // keeps a byte of 0x80 or more from spreading sign bits over the higher ones.
    for (std::size_t k = 0; k < WordBytes; ++k)
      gid |= static_cast<std::uint32_t>(static_cast<std::uint8_t>((*bytes)[i * WordBytes + k]))
             << (8 * k);
    gids[i] = gid;
  }
  return gids;
}

std::string LayerDataText(const std::vector<std::uint32_t>& gids, int columns, LayerFormat format) {
  if (format == LayerFormat::Csv || format == LayerFormat::Xml) {
    std::string text;
    for (std::size_t i = 0; i < gids.size(); ++i) {
      text += std::to_string(gids[i]);
      // With 3 columns, six numbers become "1,2,3,", a line break and "4,5,6": the comma also ends
      // a row, and the last number has none. `columns` must not be 0.
      if (i + 1 < gids.size()) text += (i + 1) % static_cast<std::size_t>(columns) ? "," : ",\n";
    }
    return text;
  }
  std::string bytes = Packed(gids);
  if (format == LayerFormat::Base64Zlib || format == LayerFormat::Base64Gzip) {
    bytes = Deflated(bytes, format == LayerFormat::Base64Gzip);
  } else if (format == LayerFormat::Base64Zstd) {
    std::string out(ZSTD_compressBound(bytes.size()), '\0');
    const std::size_t size =
        ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), ZSTD_CLEVEL_DEFAULT);
    if (ZSTD_isError(size)) throw std::bad_alloc();
    out.resize(size);
    bytes = std::move(out);
  }
  StartSodium();
  // The length counts a terminating NUL, so 4 bytes take 8 characters and 1 more.
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), Bytes(bytes), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.pop_back();  // the terminating NUL
  return text;
}

}  // namespace zebmap
