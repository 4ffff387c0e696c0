/*
 * Writes a picture of colour numbers as a 4-bit palette PNG, one packed row at a time. The output
 * file and the libpng structs belong to scope objects, so every early return releases them. The
 * header and palette have to be set before the info is written, and the info before the first row.
 */
#include "hosts/common/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hosts/common/stdio_file.h"
#include "platform/colours.h"

namespace platform {
namespace {

// The destructor also copes with a half-finished start, since png_destroy_write_struct accepts
// null pointers.
struct PngWriteStruct {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngWriteStruct() { png_destroy_write_struct(&png, &info); }
};

}  // namespace

bool WritePalettePng(const std::string& file, int width, int height,
                     const std::vector<std::uint8_t>& pixels, std::string& error, int zlib_level) {
  const StdioFile out = OpenStdioFile(file, "wb");
  if (!out) {
    error = file + ": " + std::strerror(errno);
    return false;
  }
  PngWriteStruct writer;
  writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!writer.png) {
    error = "libpng could not start";
    return false;
  }
  writer.info = png_create_info_struct(writer.png);
  // libpng reports its errors by jumping to this point, so it has to be set before the first call
  // that writes.
  if (!writer.info || setjmp(png_jmpbuf(writer.png))) {
    error = file + ": libpng could not write the picture";
    return false;
  }
  png_init_io(writer.png, out.get());
  png_set_compression_level(writer.png, zlib_level);
  // Row filters do not help pictures of palette indices; without them zlib
  // has less to try and the files come out no larger.
  png_set_filter(writer.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(writer.png, writer.info, static_cast<png_uint_32>(width),
               static_cast<png_uint_32>(height), 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (std::size_t i = 0; i < VgaColours.size(); ++i) {
    // The table holds red, green and blue from the high byte down; each cast keeps only the lowest
    // eight bits.
    palette[i].red = static_cast<png_byte>(VgaColours[i] >> 16);
    palette[i].green = static_cast<png_byte>(VgaColours[i] >> 8);
    palette[i].blue = static_cast<png_byte>(VgaColours[i]);
  }
  png_set_PLTE(writer.png, writer.info, palette, 16);
  png_write_info(writer.png, writer.info);
  // Two colour numbers a byte, the left one in the high nibble.
  const auto columns = static_cast<std::size_t>(width);
  // Rounded up for odd widths: 5 pixels take 3 bytes, the last with pixel 4 in its high nibble and
  // zero below.
  std::vector<png_byte> row((columns + 1) / 2);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* from = pixels.data() + static_cast<std::size_t>(y) * columns;
    for (std::size_t x = 0; x + 1 < columns; x += 2)
      row[x / 2] = static_cast<png_byte>((from[x] << 4) | (from[x + 1] & 15));
    if (columns % 2) row.back() = static_cast<png_byte>(from[columns - 1] << 4);
    png_write_row(writer.png, row.data());
  }
  png_write_end(writer.png, writer.info);
  // Flushing here brings out a late write error such as a full disk; the closer of StdioFile
  // discards the result of fclose.
  if (std::fflush(out.get()) != 0) {
    error = file + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace platform
