/*
 * Draws the fixed part of the editor screen and checks the palette strip pixel by pixel: fifteen
 * icons, the numbers above them and the two blue bands. Three of the icons are speckled from
 * random draws, so tests that depend on those pixels install a RecordedRandom before drawing; its
 * answers fix the speckles, and its record shows how many draws were made. Expected positions are
 * screen coordinates, while the edges that divide the strip come from the palette's own table.
 */
#include "editor/palette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graph.h"
#include "tests/editor/recorded_random.h"
#include "tests/support/editor_fixture.h"

namespace {

using namespace editor;
using platform::GetColor;
using testing_support::BoxIs;
using testing_support::CountInBox;
using testing_support::Pixel;
using testing_support::RecordedRandom;
using testing_support::TextAt;

struct ScreenPixel {
  int x;
  int y;
  int colour;
};

// Each icon as the strip shows it with a generator that always yields 0 (so
// the speckle icons show their base colour only): the box that its non-black
// pixels fill, and pixels that its primitives fix.
struct IconCase {
  std::size_t type;
  // The right and bottom values belong to the box: 0..20 is 21 pixels wide.
  int left, top, right, bottom;
  std::vector<ScreenPixel> pixels;
};

// One entry for each type from 0 to 14. Pixels listed with colour 0 matter as much as the coloured
// ones: they pin down gaps and hollow insides, such as (10, 430) in the middle of icon 0, or the
// column just outside a square, such as x = 101 beside icon 3.
const IconCase IconCases[] = {
    {0, 0, 420, 20, 440, {{0, 420, 15}, {20, 440, 15}, {0, 430, 15}, {10, 430, 0}, {1, 421, 0}}},
    {1, 45, 420, 65, 440, {{45, 420, 7}, {48, 423, 7}, {65, 440, 7}, {49, 424, 8}, {55, 430, 8}}},
    {2,
     74,
     419,
     94,
     440,
     {{74, 429, 2}, {94, 429, 2}, {84, 419, 2}, {74, 440, 2}, {94, 439, 2}, {84, 429, 0}}},
    {3, 102, 420, 121, 439, {{102, 420, 4}, {121, 439, 4}, {101, 430, 0}, {122, 430, 0}}},
    {4,
     131,
     420,
     151,
     440,
     {{131, 420, 8}, {151, 440, 8}, {132, 421, 8}, {133, 421, 0}, {133, 422, 8}, {150, 439, 0}}},
    {5,
     161,
     420,
     181,
     440,
     {{166, 420, 4},
      {162, 430, 4},
      {171, 430, 4},
      {161, 430, 0},
      {161, 431, 8},
      {181, 440, 8},
      {173, 432, 6},
      {179, 440, 6},
      {172, 432, 8},
      {180, 432, 8}}},
    {6, 191, 420, 211, 440, {{191, 420, 15}, {211, 440, 15}, {192, 426, 0}, {210, 436, 0}}},
    {7,
     225,
     421,
     237,
     441,
     {{233, 425, 4},
      {230, 425, 4},
      {231, 421, 2},
      {231, 441, 2},
      {225, 435, 2},
      {237, 435, 2},
      {231, 425, 0},
      {231, 435, 0}}},
    {8,
     251,
     420,
     271,
     440,
     {{251, 420, 15},
      {271, 440, 15},
      {261, 430, 15},
      {252, 420, 15},
      {251, 421, 15},
      {271, 420, 15},
      {251, 440, 15},
      {270, 420, 15},
      {265, 436, 6},
      {259, 440, 8}}},
    {9, 281, 424, 300, 440, {{281, 424, 6},  {299, 424, 6}, {300, 425, 6},  {300, 424, 0},
                             {282, 428, 6},  {283, 428, 7}, {282, 426, 14}, {290, 426, 14},
                             {298, 427, 14}, {290, 429, 7}, {281, 429, 6},  {290, 433, 1},
                             {281, 435, 9},  {284, 436, 9}, {285, 435, 1},  {300, 436, 9},
                             {300, 433, 0},  {285, 439, 6}, {290, 439, 0},  {293, 440, 6},
                             {300, 440, 6}}},
    {10, 311, 424, 330, 440, {{311, 424, 6},  {329, 424, 6},  {330, 425, 6},  {330, 424, 0},
                              {312, 428, 6},  {313, 428, 7},  {312, 426, 14}, {320, 426, 14},
                              {328, 427, 14}, {320, 429, 7},  {311, 429, 6},  {320, 433, 4},
                              {311, 435, 12}, {314, 436, 12}, {315, 435, 4},  {330, 436, 12},
                              {330, 433, 0},  {315, 439, 6},  {320, 439, 0},  {323, 440, 6},
                              {330, 440, 6}}},
    {11,
     345,
     424,
     357,
     436,
     {{345, 429, 8},
      {345, 431, 8},
      {357, 431, 8},
      {356, 429, 8},
      {350, 424, 8},
      {352, 424, 8},
      {351, 436, 8},
      {351, 430, 4},
      {354, 430, 4},
      {348, 430, 4},
      {351, 427, 4},
      {351, 433, 4},
      {349, 425, 0},
      {358, 430, 0}}},
    {12, 372, 420, 391, 439, {{372, 420, 15}, {391, 439, 15}, {371, 430, 0}}},
    {13, 402, 420, 421, 439, {{402, 420, 1}, {421, 439, 1}, {401, 439, 0}}},
    {14,
     435,
     420,
     447,
     439,
     {{435, 428, 7},
      {446, 436, 7},
      {439, 431, 7},
      {441, 420, 5},
      {441, 424, 5},
      {437, 424, 5},
      {445, 424, 5},
      {435, 437, 5},
      {447, 439, 5},
      {444, 437, 5},
      {436, 438, 0},
      {435, 431, 8},
      {438, 434, 8},
      {443, 431, 8},
      {446, 434, 8}}},
};

// Each icon's share of the strip runs from its edge L(k) to the column before
// the next edge; the last one's to the screen's right edge.
int ShareRight(std::size_t type) {
  // The test on type + 1 keeps the last icon from reading past the end of the table.
  return type + 1 < PaletteIconCount ? PaletteIconLeft[type + 1] - 1 : 639;
}

struct Box {
  // Starts inside out, with each edge beyond the opposite side of the screen, so the first
  // non-black pixel sets all four. An area without such a pixel keeps these values and matches no
  // icon.
  int left = 640, top = 480, right = -1, bottom = -1;
};

Box NonBlackBox(int x1, int y1, int x2, int y2) {
  Box box;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (Pixel(x, y) != 0) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

class PaletteTest : public testing_support::EditorFixture {
 protected:
  void DrawStrip() {
    // Starting from white lets the test of the final drawing colour see that drawing changed it to
    // blue.
    platform::SetColor(15);
    DrawFixedScreen();
  }
};

TEST_F(PaletteTest, IconsLieAtTheirEdgesWithTheirFixedPixels) {
  RecordedRandom random(RecordedRandom::AlwaysZero);
  DrawStrip();
  for (const IconCase& icon : IconCases) {
    SCOPED_TRACE(testing::Message() << "icon " << icon.type);
    // Rows 419 to 441 just hold the tallest icons: icon 2 begins at 419 and icon 7 ends at 441.
    // Starting higher would take in the numbers, which lie in rows 410 to 418. The columns run up
    // to the next icon's edge, so stray pixels between icons count as well.
    const Box box = NonBlackBox(PaletteIconLeft[icon.type], 419, ShareRight(icon.type), 441);
    EXPECT_EQ(box.left, icon.left);
    EXPECT_EQ(box.top, icon.top);
    EXPECT_EQ(box.right, icon.right);
    EXPECT_EQ(box.bottom, icon.bottom);
    for (const ScreenPixel& p : icon.pixels)
      EXPECT_EQ(Pixel(p.x, p.y), p.colour) << "(" << p.x << ", " << p.y << ")";
  }
}

TEST_F(PaletteTest, FilledIconsColourTheirWholeSquare) {
  RecordedRandom random(RecordedRandom::AlwaysZero);
  DrawStrip();
  // The light grey ring is four pixels thick: a square of 21 with a dark grey square of 13 inside
  // leaves 441 - 169 = 272.
  EXPECT_EQ(CountInBox(45, 420, 65, 440, 7), 21 * 21 - 13 * 13);
  EXPECT_TRUE(BoxIs(49, 424, 61, 436, 8));
  EXPECT_TRUE(BoxIs(102, 420, 121, 439, 4));
  EXPECT_TRUE(BoxIs(372, 420, 391, 439, 15));
  EXPECT_TRUE(BoxIs(402, 420, 421, 439, 1));
  // A one-pixel outline of a square of 21 has 4 * 20 pixels.
  EXPECT_EQ(CountInBox(0, 420, 20, 440, 15), 80);
  EXPECT_EQ(TextAt(193, 427, 2, 9), "GO");
}

TEST_F(PaletteTest, NumbersStandAboveTheIconsInWhite) {
  DrawStrip();
  for (std::size_t k = 0; k < PaletteIconCount; ++k) {
    const std::string number = std::to_string(k);
    EXPECT_EQ(TextAt(PaletteIconLeft[k], PaletteNumberY, static_cast<int>(number.size()), 15),
              number);
  }
  // Only the numbers: white glyphs on their black boxes.
  EXPECT_EQ(CountInBox(0, 410, 639, 418, 0) + CountInBox(0, 410, 639, 418, 15), 640 * 9);
  EXPECT_TRUE(BoxIs(0, 401, 639, 409, 0));
  EXPECT_TRUE(BoxIs(0, 442, 639, 479, 0));
}

TEST_F(PaletteTest, BandsAreSixBlueRowsEach) {
  RecordedRandom random(RecordedRandom::AlwaysZero);  // no blue specks in icon 12
  DrawStrip();
  EXPECT_TRUE(BoxIs(0, 315, 639, 320, 1));
  EXPECT_TRUE(BoxIs(0, 395, 639, 400, 1));
  EXPECT_TRUE(BoxIs(0, 0, 639, 314, 0));
  EXPECT_TRUE(BoxIs(0, 321, 639, 394, 0));
  // Below the second band, blue may occur only in icon 9 and the square of icon 13. Blue anywhere
  // else makes the total larger than the two parts.
  EXPECT_EQ(CountInBox(0, 401, 639, 479, 1),
            CountInBox(281, 430, 299, 438, 1) + CountInBox(402, 420, 421, 439, 1));
}

TEST_F(PaletteTest, LeavesTheDrawingColourAtBlue) {
  DrawStrip();
  EXPECT_EQ(GetColor(), 1);
}

// 400 draws of 20 per speckle icon, in the order icon 3, 12, 13, each row by
// row; a 19 gives the accent colour.
TEST_F(PaletteTest, SpeckleIconsTake400DrawsEachInOrder) {
  struct Case {
    const char* name;
    int first_hit, last_hit;  // the draws that yield 19
    int accent_at_3, accent_at_12, accent_at_13;
  };
  // Each case puts the accent into one icon's block of 400 draws, so a changed drawing order would
  // colour the wrong icon.
  const Case cases[] = {
      {"draws 0..399", 0, 399, 400, 0, 0},
      {"draws 400..799", 400, 799, 0, 400, 0},
      {"draws 800..1199", 800, 1199, 0, 0, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one test, so no SetUp runs between them; the screen must be cleared by hand.
    platform::ResetGraphicsDevice();
    // Misses answer n - 2 = 18, the value just below the accent's 19, so a threshold that is off
    // by one would show.
    RecordedRandom random(
        [&c](int call, int n) { return call >= c.first_hit && call <= c.last_hit ? 19 : n - 2; });
    DrawStrip();
    // 1200 entries of 20. The exact length also proves that drawing the rest of the screen takes
    // no random numbers.
    EXPECT_EQ(random.Asked(), std::vector<int>(1200, 20));
    EXPECT_EQ(CountInBox(102, 420, 121, 439, 12), c.accent_at_3);
    EXPECT_EQ(CountInBox(102, 420, 121, 439, 4), 400 - c.accent_at_3);
    EXPECT_EQ(CountInBox(372, 420, 391, 439, 1), c.accent_at_12);
    EXPECT_EQ(CountInBox(372, 420, 391, 439, 15), 400 - c.accent_at_12);
    EXPECT_EQ(CountInBox(402, 420, 421, 439, 3), c.accent_at_13);
    EXPECT_EQ(CountInBox(402, 420, 421, 439, 1), 400 - c.accent_at_13);
  }
}

TEST_F(PaletteTest, SpeckleIconGoesRowByRowFromItsSecondColumn) {
  // Within an icon's block, draw / 20 is the row and draw % 20 the column. Draw 21 gives row 1,
  // column 1, so (102 + 1, 420 + 1); draw 419 is number 19 of the second block, so (372 + 19,
  // 420).
  RecordedRandom random([](int call, int) { return call == 21 || call == 419 ? 19 : 0; });
  DrawStrip();
  EXPECT_EQ(Pixel(103, 421), 12);  // icon 3, draw 21: second row, second pixel
  EXPECT_EQ(CountInBox(102, 420, 121, 439, 12), 1);
  EXPECT_EQ(Pixel(391, 420), 1);  // icon 12, draw 19 of its own: first row, last pixel
  EXPECT_EQ(CountInBox(372, 420, 391, 439, 1), 1);
}

TEST_F(PaletteTest, StartUpScreenShowsTheStripAndTheBands) {
  ASSERT_EQ(RunEditorWithKeys(""), -1);
  EXPECT_EQ(CountInBox(0, 420, 20, 440, 15), 80);
  EXPECT_EQ(TextAt(PaletteIconLeft[14], PaletteNumberY, 2, 15), "14");
  EXPECT_TRUE(BoxIs(0, 315, 639, 320, 1));
  EXPECT_TRUE(BoxIs(0, 395, 639, 400, 1));
}

}  // namespace
