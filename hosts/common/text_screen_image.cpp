#include "hosts/common/text_screen_image.h"

#include <algorithm>
#include <iterator>

#include "platform/fonts.h"

namespace hosts {
namespace {

constexpr int GlyphWidth = 8;
constexpr int GlyphHeight = 16;
constexpr std::uint8_t BlinkBit = 0x80;

std::uint8_t Foreground(std::uint8_t attribute) {
  return attribute & 0x0F;
}
std::uint8_t Background(std::uint8_t attribute) {
  return (attribute >> 4) & 0x07;
}
bool Blinks(std::uint8_t attribute) {
  return (attribute & BlinkBit) != 0;
}

// Paints the cell in column `column`, row `row` into the 640 x 400 picture.
void RenderCell(const platform::TextCell& cell, std::size_t column, std::size_t row,
                bool blink_visible, std::vector<std::uint8_t>& pixels) {
  const bool glyph_shown = !Blinks(cell.attribute) || blink_visible;
  const auto& glyph = platform::Font8x16[cell.character];
  const std::uint8_t fg = Foreground(cell.attribute);
  const std::uint8_t bg = Background(cell.attribute);
  for (std::size_t y = 0; y < GlyphHeight; ++y) {
    std::uint8_t* line = &pixels[(row * GlyphHeight + y) * TextImageWidth + column * GlyphWidth];
    for (int x = 0; x < GlyphWidth; ++x)
      line[x] = glyph_shown && (glyph[y] & (0x80 >> x)) ? fg : bg;
  }
}

}  // namespace

void RenderTextScreen(const platform::TextScreen& screen, bool blink_visible,
                      std::vector<std::uint8_t>& pixels) {
  pixels.resize(TextImageWidth * TextImageHeight);
  for (std::size_t row = 0; row < platform::TextRows; ++row)
    for (std::size_t column = 0; column < platform::TextColumns; ++column)
      RenderCell(screen[row * platform::TextColumns + column], column, row, blink_visible, pixels);
}

// A blinking cell whose glyph has no pixel in a colour other than the
// background looks the same in both phases (a blinking blank, say), so it
// needs no timer.
bool HasBlinkingText(const platform::TextScreen& screen) {
  return std::any_of(screen.begin(), screen.end(), [](const platform::TextCell& cell) {
    if (!Blinks(cell.attribute) || Foreground(cell.attribute) == Background(cell.attribute))
      return false;
    const auto& glyph = platform::Font8x16[cell.character];
    return std::any_of(std::begin(glyph), std::end(glyph),
                       [](std::uint8_t row) { return row != 0; });
  });
}

}  // namespace hosts
