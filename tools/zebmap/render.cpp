/*
 * Draws a grid with the editor's own drawing code into the one shared framebuffer and copies
 * pixels from there into a picture. The generator must be started before the map area is drawn, as
 * some fields take random numbers. The copy comes last, since the next drawing overwrites what the
 * framebuffer holds.
 */
#include "tools/zebmap/render.h"

#include <algorithm>

#include "editor/field_types.h"
#include "editor/palette.h"
#include "editor/placing.h"
#include "hostio/png_writer.h"
#include "platform/graph.h"
#include "platform/random.h"

namespace zebmap {

namespace {

// The colour the editor's start-up leaves before it draws the palette strip.
constexpr int StartUpColour = editor::colours::White;

}  // namespace

void StartPictureGenerator(std::optional<std::uint32_t> seed) {
  if (seed) platform::FixRandomSeed(*seed);
  platform::Randomize();
  platform::SetColor(StartUpColour);
  // Called for the random numbers it uses up; what it paints in the map area is cleared again by
  // DrawMapArea.
  editor::DrawFixedScreen();
}

void DrawMapArea(const mapgrid::Grid& grid) {
  editor::ClearMapArea();
  editor::DrawRedrawnCells(grid);
  editor::DrawGridLines();
}

Picture FramebufferPicture(int x, int y, int width, int height, int scale) {
  Picture picture{width * scale, height * scale, {}};
  picture.pixels.resize(static_cast<std::size_t>(picture.width) *
                        static_cast<std::size_t>(picture.height));
  const std::uint8_t* frame = platform::FrameBuffer();
  std::uint8_t* out = picture.pixels.data();
  for (int row = 0; row < height; ++row) {
    const std::uint8_t* source = frame + (y + row) * platform::ScreenWidth + x;
    std::uint8_t* first = out;
    if (scale == 1) {
      out = std::copy(source, source + width, out);
      continue;
    }
    for (int column = 0; column < width; ++column)
      for (int k = 0; k < scale; ++k) *out++ = source[column];
    // The row just widened is copied for the remaining scale - 1 rows: at scale 3, one is built
    // and two are copied.
    for (int k = 1; k < scale; ++k) out = std::copy(first, first + picture.width, out);
  }
  return picture;
}

Picture RenderMap(const mapgrid::Grid& grid, std::optional<std::uint32_t> seed, int scale) {
  StartPictureGenerator(seed);
  DrawMapArea(grid);
  return FramebufferPicture(0, 0, MapAreaWidth, MapAreaHeight, scale);
}

bool WritePicture(const std::string& file, const Picture& picture, std::string& error) {
  return hostio::WritePalettePng(file, picture.width, picture.height, picture.pixels, error,
                                 hostio::FastestPngLevel);
}

}  // namespace zebmap
