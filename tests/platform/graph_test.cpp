/*
 * Checks the drawing calls by reading pixels back from the screen and counting or comparing them.
 * Drawing colour, viewport and screen contents are state that all calls share, so a test resets
 * the device or sets the viewport again between its cases. The early tests look at single pixels
 * and colour counts. The last two paint the whole screen with a pattern, work out separately which
 * pixels a call may change, make the call and compare every pixel, so a stray write shows up as
 * well as a missing one.
 */
#include "platform/graph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fonts.h"
#include "tests/support/editor_fixture.h"

namespace {

using namespace platform;
using testing_support::BoxIs;
using testing_support::CountInBox;
using testing_support::Pixel;

class GraphTest : public testing_support::EditorFixture {
 protected:
  // The base fixture is set up before graphics starts; each test then begins on an empty 640 by
  // 480 screen with colour 15.
  void SetUp() override {
    EditorFixture::SetUp();
    int driver = 0, mode = 0;
    InitGraph(driver, mode, "c:\\zeb\\zeb\\graph");
  }
};

TEST_F(GraphTest, StartsAt640x480WithColour15) {
  EXPECT_EQ(GraphResult(), 0);
  EXPECT_EQ(GetMaxX(), 639);
  EXPECT_EQ(GetMaxY(), 479);
  EXPECT_EQ(GetColor(), 15);
  EXPECT_TRUE(BoxIs(0, 0, 639, 479, 0));
}

TEST_F(GraphTest, FailsWhenHostHasNoScreen) {
  // SetUp has already started graphics, so the device is reset before a start is tried on a host
  // without a screen.
  ResetGraphicsDevice();
  host.graphics_available = false;
  int driver = 0, mode = 0;
  InitGraph(driver, mode, "c:\\zeb\\zeb\\graph");
  EXPECT_NE(GraphResult(), 0);
  EXPECT_FALSE(GraphicsActive());
}

TEST_F(GraphTest, LineDrawsBothEndPoints) {
  SetColor(4);
  Line(10, 20, 13, 20);
  EXPECT_EQ(CountInBox(0, 0, 639, 479, 4), 4);
  EXPECT_EQ(Pixel(10, 20), 4);
  EXPECT_EQ(Pixel(13, 20), 4);
  // A line whose ends coincide still sets its one pixel.
  SetColor(2);
  Line(5, 5, 5, 5);
  EXPECT_EQ(Pixel(5, 5), 2);
  Line(100, 100, 110, 105);
  EXPECT_EQ(Pixel(100, 100), 2);
  EXPECT_EQ(Pixel(110, 105), 2);
  EXPECT_EQ(CountInBox(100, 100, 110, 105, 2), 11);  // one pixel per column
}

TEST_F(GraphTest, RectangleCornersInEitherOrderAndSinglePixel) {
  SetColor(7);
  Rectangle(211, 420, 191, 440);
  // A copy is needed because the reset and the second drawing reuse the same buffer.
  std::vector<std::uint8_t> first(FrameBuffer(), FrameBuffer() + ScreenWidth * ScreenHeight);
  ResetGraphicsDevice();
  SetColor(7);
  Rectangle(191, 420, 211, 440);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), FrameBuffer()));
  // Two full rows of 21 pixels and two sides of 19 between them make 80, each corner counted once.
  EXPECT_EQ(CountInBox(191, 420, 211, 440, 7), 2 * 21 + 2 * 19);
  EXPECT_TRUE(BoxIs(192, 421, 210, 439, 0));
  ResetGraphicsDevice();
  SetColor(8);
  Rectangle(55, 430, 55, 430);
  EXPECT_EQ(CountInBox(0, 0, 639, 479, 8), 1);
  EXPECT_EQ(Pixel(55, 430), 8);
}

TEST_F(GraphTest, CircleIsSymmetricWithRadiusOnBothAxes) {
  for (int r = 0; r <= 10; ++r) {
    ResetGraphicsDevice();
    SetColor(2);
    Circle(100, 100, r);
    EXPECT_EQ(Pixel(100 + r, 100), 2) << r;
    EXPECT_EQ(Pixel(100 - r, 100), 2) << r;
    EXPECT_EQ(Pixel(100, 100 + r), 2) << r;
    EXPECT_EQ(Pixel(100, 100 - r), 2) << r;
    // Equal counts mean that no pixel lies outside the circle's bounding square.
    EXPECT_EQ(CountInBox(100 - r, 100 - r, 100 + r, 100 + r, 2), CountInBox(0, 0, 639, 479, 2))
        << r;
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        const int p = Pixel(100 + dx, 100 + dy);
        EXPECT_EQ(p, Pixel(100 - dx, 100 + dy));
        // Swapping dx and dy mirrors in the diagonal; with the left-right mirror above, this ties
        // all eight octants together.
        EXPECT_EQ(p, Pixel(100 + dy, 100 + dx));
      }
  }
  ResetGraphicsDevice();
  SetColor(2);
  Circle(50, 50, 0);
  EXPECT_EQ(CountInBox(0, 0, 639, 479, 2), 1);
}

TEST_F(GraphTest, PutPixelKeepsDrawingColour) {
  SetColor(9);
  PutPixel(3, 4, 12);
  EXPECT_EQ(Pixel(3, 4), 12);
  EXPECT_EQ(GetColor(), 9);
}

TEST_F(GraphTest, PixelsOffScreenAreDiscardedWhateverTheViewport) {
  SetColor(1);
  // The line is 641 pixels long; the last, at x = 640, must vanish and not turn up at the start of
  // the next row.
  Line(0, 320, 640, 320);
  EXPECT_EQ(CountInBox(0, 320, 639, 320, 1), 640);
  EXPECT_EQ(CountInBox(0, 0, 639, 479, 1), 640);
  SetViewPort(630, 470, 639, 479, true);
  Line(0, 0, 20, 20);  // reaches beyond the bottom-right corner
  // From origin (630, 470) only the steps 0 to 9 of the diagonal are on the screen, hence 10 more
  // pixels.
  EXPECT_EQ(CountInBox(0, 0, 639, 479, 1), 640 + 10);
  SetViewPort(0, 0, 639, 479, true);
  Rectangle(-700, -500, -600, -400);
  EXPECT_EQ(CountInBox(0, 0, 639, 479, 1), 650);
}

TEST_F(GraphTest, ViewportMovesOriginAndClearsItsBoxInclusive) {
  SetColor(14);
  for (int y = 0; y < 20; ++y) Line(0, y, 30, y);
  SetViewPort(5, 6, 13, 14, false);
  PutPixel(0, 0, 4);
  EXPECT_EQ(Pixel(5, 6), 4);
  ClearViewPort();
  EXPECT_TRUE(BoxIs(5, 6, 13, 14, 0));
  // The four neighbours just outside the box keep the 14 painted before, so both corners belong to
  // the cleared area and nothing beyond them does.
  EXPECT_EQ(Pixel(4, 6), 14);
  EXPECT_EQ(Pixel(14, 6), 14);
  EXPECT_EQ(Pixel(5, 5), 14);
  EXPECT_EQ(Pixel(5, 15), 14);
}

TEST_F(GraphTest, TextIsEightPixelsACharacterInDrawingColour) {
  EXPECT_EQ(TextWidth(""), 0);
  EXPECT_EQ(TextWidth("GO"), 16);
  EXPECT_EQ(TextHeight("GO"), 8);
  EXPECT_EQ(TextHeight(""), 8);
  SetColor(9);
  SetViewPort(193, 427, 209, 435, false);
  OutTextXY(0, 0, "GO");
  EXPECT_EQ(testing_support::TextAt(193, 427, 2, 9), "GO");
  EXPECT_GT(CountInBox(193, 427, 208, 434, 9), 10);
  EXPECT_EQ(CountInBox(0, 0, 639, 479, 9), CountInBox(193, 427, 208, 434, 9));
}

// Every screen pixel set to a colour of its own, so that a pixel written
// where it should not be shows.
std::vector<int> PaintPattern() {
  // PutPixel counts from the viewport's origin, so callers first set the viewport to the whole
  // screen.
  std::vector<int> screen(ScreenWidth * ScreenHeight);
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) {
      // 7 and 16 share no factor, so any 16 neighbours in a row have 16 different colours.
      const int colour = (x * 7 + y * 3) % 16;
      PutPixel(x, y, colour);
      screen[static_cast<std::size_t>(y * ScreenWidth + x)] = colour;
    }
  return screen;
}

// Counts every wrong pixel but reports only the first five, which keeps a badly failed comparison
// readable.
void ExpectScreen(const std::vector<int>& expected) {
  int wrong = 0;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      if (Pixel(x, y) != expected[static_cast<std::size_t>(y * ScreenWidth + x)] && wrong++ < 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << Pixel(x, y);
  EXPECT_EQ(wrong, 0);
}

// Viewports inside the screen and across each of its edges (screen pixels).
struct Box {
  int x1, y1, x2, y2;
};
// The last two boxes end before they begin (x from 300 to 299, y from 12 to 11), so nothing may be
// cleared.
constexpr Box Viewports[] = {{5, 6, 13, 14},       {0, 0, 639, 479},  {630, 470, 700, 520},
                             {-20, -9, 4, 3},      {600, -3, 639, 2}, {-8, 476, 7, 479},
                             {300, 200, 299, 250}, {10, 12, 40, 11}};

TEST_F(GraphTest, ClearViewPortSetsExactlyTheViewportsPixelsOnTheScreen) {
  for (const Box& box : Viewports) {
    SetViewPort(0, 0, 639, 479, true);
    std::vector<int> expected = PaintPattern();
    for (int y = std::max(box.y1, 0); y <= std::min(box.y2, 479); ++y)
      for (int x = std::max(box.x1, 0); x <= std::min(box.x2, 639); ++x)
        expected[static_cast<std::size_t>(y * ScreenWidth + x)] = 0;
    SetViewPort(box.x1, box.y1, box.x2, box.y2, false);
    ClearViewPort();
    SCOPED_TRACE(std::to_string(box.x1) + "," + std::to_string(box.y1));
    ExpectScreen(expected);
  }
}

TEST_F(GraphTest, TextSetsItsGlyphsBitsAndNothingElseOnAndAcrossTheEdges) {
  std::string all_codes;
  for (int code = 0; code < 256; ++code) all_codes += static_cast<char>(code);
  struct Case {
    int origin_x, origin_y, x, y;
    std::string text;
  };
  // The strings reach past each edge: "EDGE" starts at 636 and shows four columns, "corner" loses
  // five columns and three rows, and "above" lies wholly off the screen.
  const Case cases[] = {{0, 0, 3, 5, all_codes.substr(32, 78)},
                        {0, 0, 0, 0, all_codes.substr(0, 80)},
                        {0, 0, 0, 472, all_codes.substr(80, 80)},
                        {0, 0, 4, 400, all_codes.substr(176, 80)},
                        {600, 0, 36, 100, "EDGE"},
                        {0, 0, -5, -3, "corner"},
                        {100, 475, 0, 0, "bottom"},
                        {-30, 200, 0, 0, "left side"},
                        {630, 470, 0, 0, "\xDB\xDB"},
                        {0, 0, 620, -8, "above"}};
  for (const Case& c : cases) {
    SetViewPort(0, 0, 639, 479, true);
    std::vector<int> expected = PaintPattern();
    SetColor(13);
    for (std::size_t i = 0; i < c.text.size(); ++i)
      for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
          const int x = c.origin_x + c.x + 8 * static_cast<int>(i) + col;
          const int y = c.origin_y + c.y + row;
          if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) continue;
          // Bit 0x80 is the leftmost column. Clear bits keep the pattern, as text paints no
          // background; the cast keeps codes from 128 up from becoming negative indexes.
          if (Font8x8[static_cast<std::uint8_t>(c.text[i])][row] & (0x80 >> col))
            expected[static_cast<std::size_t>(y * ScreenWidth + x)] = 13;
        }
    SetViewPort(c.origin_x, c.origin_y, 639, 479, false);
    OutTextXY(c.x, c.y, c.text);
    SCOPED_TRACE(c.text);
    ExpectScreen(expected);
  }
}

}  // namespace
