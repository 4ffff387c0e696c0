#include "hosts/common/text_screen_image.h"

#include <gtest/gtest.h>

#include "platform/fonts.h"

namespace {

using hosts::HasBlinkingText;
using hosts::RenderTextScreen;
using hosts::TextImageHeight;
using hosts::TextImageWidth;
using platform::TextCell;
using platform::TextScreen;

constexpr std::uint8_t FullBlock = 219;

class TextScreenImage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The full block fills its whole 8 x 16 cell, so every pixel of a cell
    // holding it is in the foreground colour.
    for (std::uint8_t row : platform::Font8x16[FullBlock]) ASSERT_EQ(row, 0xFF);
  }

  void Put(std::size_t column, std::size_t row, std::uint8_t character, std::uint8_t attribute) {
    screen[row * platform::TextColumns + column] = TextCell{character, attribute};
  }

  // The colour number at picture pixel (x, y).
  int At(int x, int y) const { return pixels[static_cast<std::size_t>(y * TextImageWidth + x)]; }

  // True when every picture pixel of the box x1..x2 by y1..y2 has that colour.
  bool BoxIs(int x1, int y1, int x2, int y2, int colour) const {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (At(x, y) != colour) return false;
    return true;
  }

  TextScreen screen{};
  std::vector<std::uint8_t> pixels;
};

TEST_F(TextScreenImage, BlankScreenIsBlackAt640x400) {
  pixels.assign(7, 9);
  RenderTextScreen(screen, true, pixels);
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(640 * 400));
  EXPECT_TRUE(BoxIs(0, 0, 639, 399, 0));
}

TEST_F(TextScreenImage, CellCoversItsOwn8x16BoxOnly) {
  Put(3, 2, FullBlock, 0x0E);  // yellow on black
  RenderTextScreen(screen, true, pixels);
  EXPECT_TRUE(BoxIs(24, 32, 31, 47, 14));
  // The cells around it keep their black.
  EXPECT_TRUE(BoxIs(16, 32, 23, 47, 0));
  EXPECT_TRUE(BoxIs(32, 32, 39, 47, 0));
  EXPECT_TRUE(BoxIs(24, 16, 31, 31, 0));
  EXPECT_TRUE(BoxIs(24, 48, 31, 63, 0));
}

TEST_F(TextScreenImage, LastCellEndsAtTheBottomRightCorner) {
  Put(79, 24, FullBlock, 0x0C);
  RenderTextScreen(screen, true, pixels);
  EXPECT_TRUE(BoxIs(632, 384, 639, 399, 12));
  EXPECT_EQ(At(631, 399), 0);
  EXPECT_EQ(At(639, 383), 0);
}

TEST_F(TextScreenImage, GlyphInForegroundOnBackground) {
  Put(0, 0, 'A', 0x1E);  // yellow on blue
  RenderTextScreen(screen, true, pixels);
  const auto& glyph = platform::Font8x16[static_cast<std::uint8_t>('A')];
  int yellow = 0, blue = 0, bits = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (At(x, y) == 14) ++yellow;
      if (At(x, y) == 1) ++blue;
      if (glyph[y] & (0x80 >> x)) ++bits;
    }
  }
  EXPECT_GT(bits, 0);
  EXPECT_EQ(yellow, bits);
  EXPECT_EQ(yellow + blue, 8 * 16);
}

TEST_F(TextScreenImage, AttributeBit7BlinksInsteadOfBrighteningTheBackground) {
  Put(0, 0, ' ', 0x47);        // red background
  Put(1, 0, ' ', 0xC7);        // blinking, background still red (4), not light red
  Put(2, 0, FullBlock, 0xCE);  // blinking yellow on red
  for (bool visible : {true, false}) {
    RenderTextScreen(screen, visible, pixels);
    EXPECT_TRUE(BoxIs(0, 0, 15, 15, 4)) << visible;
    EXPECT_TRUE(BoxIs(16, 0, 23, 15, visible ? 14 : 4)) << visible;
  }
}

TEST_F(TextScreenImage, SteadyTextShowsInBothBlinkPhases) {
  Put(5, 5, FullBlock, 0x09);
  for (bool visible : {true, false}) {
    RenderTextScreen(screen, visible, pixels);
    EXPECT_TRUE(BoxIs(40, 80, 47, 95, 9)) << visible;
  }
}

TEST_F(TextScreenImage, HasBlinkingTextOnlyWhereTheBlinkShows) {
  struct Case {
    std::uint8_t character, attribute;
    bool blinks;
  };
  const Case cases[] = {
      {'Z', 0x8E, true},        // the blinking yellow of the exit screen
      {FullBlock, 0xF0, true},  // black glyph blinking on light grey
      {'Z', 0x0E, false},       // steady
      {' ', 0x8E, false},       // a blinking blank looks the same in both phases
      {0, 0x8E, false},         // code 0 draws blank
      {'Z', 0x91, false},       // blinking blue glyph on blue
  };
  EXPECT_FALSE(HasBlinkingText(screen));
  for (const Case& c : cases) {
    screen = TextScreen{};
    Put(40, 12, c.character, c.attribute);
    EXPECT_EQ(HasBlinkingText(screen), c.blinks)
        << int(c.character) << " attribute " << int(c.attribute);
  }
}

}  // namespace
