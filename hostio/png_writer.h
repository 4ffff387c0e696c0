// Writes a picture of colour numbers 0..15 as a palette PNG in the 16 VGA
// colours, through libpng. Used by the screen dump and by map rendering.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hostio {

// zlib's compression levels: its default (small files), and its fastest,
// which zebmap uses for folders of map pictures.
constexpr int DefaultPngLevel = -1;
constexpr int FastestPngLevel = 1;

// `pixels` holds width x height colour numbers, row after row. The file is
// replaced in one step (replacing_file.h): a picture that cannot be written
// whole leaves an existing file of that name as it was. On failure returns
// false and sets `error` to a one-line reason that names the file.
bool WritePalettePng(const std::string& file, int width, int height,
                     const std::vector<std::uint8_t>& pixels, std::string& error,
                     int zlib_level = DefaultPngLevel);

}  // namespace hostio
