#include "platform/graph.h"

#include <gtest/gtest.h>

#include "tests/support/editor_fixture.h"

namespace {

using namespace platform;
using testing_support::BoxIs;
using testing_support::CountInBox;
using testing_support::Pixel;

class GraphTest : public testing_support::EditorFixture {
 protected:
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
  std::vector<std::uint8_t> first(FrameBuffer(), FrameBuffer() + ScreenWidth * ScreenHeight);
  ResetGraphicsDevice();
  SetColor(7);
  Rectangle(191, 420, 211, 440);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), FrameBuffer()));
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
    EXPECT_EQ(CountInBox(100 - r, 100 - r, 100 + r, 100 + r, 2), CountInBox(0, 0, 639, 479, 2))
        << r;
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        const int p = Pixel(100 + dx, 100 + dy);
        EXPECT_EQ(p, Pixel(100 - dx, 100 + dy));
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
  Line(0, 320, 640, 320);
  EXPECT_EQ(CountInBox(0, 320, 639, 320, 1), 640);
  EXPECT_EQ(CountInBox(0, 0, 639, 479, 1), 640);
  SetViewPort(630, 470, 639, 479, true);
  Line(0, 0, 20, 20);  // reaches beyond the bottom-right corner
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

}  // namespace
