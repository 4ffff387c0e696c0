#include "hostio/png_writer.h"

#include <png.h>

#include <new>
#include <string_view>

#include "platform/colours.h"
#include "platform/replacing_file.h"

namespace hostio {
namespace {

// What the encoder hands back through libpng's user pointers: the bytes of
// the file, and libpng's complaint when it gives up.
struct PngOutput {
  std::string bytes;
  std::string error;
};

// Called from inside libpng, which no exception may cross.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<PngOutput*>(png_get_io_ptr(png));
  if (!out->error.empty()) return;
  try {
    out->bytes.append(reinterpret_cast<const char*>(data), length);
  } catch (const std::bad_alloc&) {
    out->error = "out of memory";
  }
}

void NoFlush(png_structp) {}

[[noreturn]] void GiveUp(png_structp png, png_const_charp message) {
  static_cast<PngOutput*>(png_get_error_ptr(png))->error = message;
  png_longjmp(png, 1);
}

// Warnings would only go to standard error beside our own line.
void IgnoreWarning(png_structp, png_const_charp) {}

// Two colour numbers a byte, the left one in the high nibble, row after row.
std::vector<png_byte> PackedRows(int width, int height, const std::vector<std::uint8_t>& pixels) {
  const auto columns = static_cast<std::size_t>(width);
  const std::size_t stride = (columns + 1) / 2;
  std::vector<png_byte> rows(stride * static_cast<std::size_t>(height));
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    const std::uint8_t* from = pixels.data() + y * columns;
    png_byte* to = rows.data() + y * stride;
    for (std::size_t x = 0; x + 1 < columns; x += 2)
      to[x / 2] = static_cast<png_byte>((from[x] << 4) | (from[x + 1] & 15));
    if (columns % 2) to[stride - 1] = static_cast<png_byte>(from[columns - 1] << 4);
  }
  return rows;
}

// The PNG encoding of the packed rows into `out`. libpng leaves through
// longjmp on an error, so everything that owns memory lives with the caller:
// from setjmp on, this frame holds plain values only.
bool EncodePng(PngOutput& out, int width, int height, const png_byte* rows, int zlib_level) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, GiveUp, IgnoreWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    out.error = "libpng could not start";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_compression_level(png, zlib_level);
  // Row filters do not help pictures of palette indices; without them zlib
  // has less to try and the files come out no larger.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (std::size_t i = 0; i < platform::VgaColours.size(); ++i) {
    palette[i].red = static_cast<png_byte>(platform::VgaColours[i] >> 16);
    palette[i].green = static_cast<png_byte>(platform::VgaColours[i] >> 8);
    palette[i].blue = static_cast<png_byte>(platform::VgaColours[i]);
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  const std::size_t stride = (static_cast<std::size_t>(width) + 1) / 2;
  for (int y = 0; y < height; ++y) png_write_row(png, rows + static_cast<std::size_t>(y) * stride);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out.error.empty();
}

}  // namespace

bool WritePalettePng(const std::string& file, int width, int height,
                     const std::vector<std::uint8_t>& pixels, std::string& error, int zlib_level) {
  const std::vector<png_byte> rows = PackedRows(width, height, pixels);
  PngOutput out;
  if (!EncodePng(out, width, height, rows.data(), zlib_level)) {
    error = "cannot write " + file + ": " + out.error;
    return false;
  }
  platform::ReplacingFile picture(file);
  if (!picture.Write(out.bytes) || !picture.Commit()) {
    error = "cannot write " + file + ": " + picture.FailureReason();
    return false;
  }
  return true;
}

}  // namespace hostio
