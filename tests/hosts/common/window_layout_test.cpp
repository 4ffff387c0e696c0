/*
 * Checks the arithmetic that fits a picture into a window. The tables cover the largest
 * whole-number scale, the centred rectangle with its borders, and the smaller rectangle used when
 * the picture does not fit at its own size. The expected rectangles are listed as x, y, width,
 * height and scale.
 */
#include "hosts/common/window_layout.h"

#include <gtest/gtest.h>

namespace {

using hosts::LargestWholeScale;
using hosts::LetterboxRect;
using hosts::PictureRect;

struct ScaleCase {
  int area_w, area_h;
  int expected;
};

TEST(WindowLayout, LargestWholeScaleOfThe640x480Picture) {
  // The tighter axis decides: 1920 x 1080 holds 3 pictures across but only 2.25 down, so the scale
  // is 2. The result does not go below 1, even for an area smaller than the picture or an empty
  // one.
  const ScaleCase cases[] = {
      {640, 480, 1},   {1280, 1024, 2}, {1280, 960, 2},  {1279, 960, 1},
      {1280, 959, 1},  {1920, 1080, 2}, {2560, 1440, 3}, {3840, 2160, 4},
      {1920, 1440, 3}, {639, 480, 1},   {100, 100, 1},   {0, 0, 1},
  };
  for (const ScaleCase& c : cases)
    EXPECT_EQ(LargestWholeScale(c.area_w, c.area_h, 640, 480), c.expected)
        << c.area_w << " x " << c.area_h;
}

struct LetterboxCase {
  int window_w, window_h, picture_w, picture_h;
  PictureRect expected;
};

void ExpectLetterbox(const LetterboxCase& c) {
  const PictureRect r = LetterboxRect(c.window_w, c.window_h, c.picture_w, c.picture_h);
  const auto where = ::testing::Message() << c.window_w << " x " << c.window_h;
  EXPECT_EQ(r.x, c.expected.x) << where;
  EXPECT_EQ(r.y, c.expected.y) << where;
  EXPECT_EQ(r.width, c.expected.width) << where;
  EXPECT_EQ(r.height, c.expected.height) << where;
  EXPECT_EQ(r.scale, c.expected.scale) << where;
}

TEST(WindowLayout, LetterboxRectCentresTheScaledPicture) {
  // Each offset is half of what is left over, rounded down. For 1300 x 1000 that is 20 / 2 = 10
  // and 40 / 2 = 20; for a width of 1279 it is 639 / 2 = 319, with 320 left on the right.
  const LetterboxCase cases[] = {
      // Exact fits.
      {640, 480, 640, 480, {0, 0, 640, 480, 1}},
      {1280, 960, 640, 480, {0, 0, 1280, 960, 2}},
      // Borders on both axes, the odd pixel going right and down.
      {1300, 1000, 640, 480, {10, 20, 1280, 960, 2}},
      {1281, 961, 640, 480, {0, 0, 1280, 960, 2}},
      // A wide window: borders left and right only.
      {2000, 960, 640, 480, {360, 0, 1280, 960, 2}},
      // A tall window: borders above and below only.
      {1280, 1024, 640, 480, {0, 32, 1280, 960, 2}},
      // Not quite twice the size: stays at 1.
      {1279, 959, 640, 480, {319, 239, 640, 480, 1}},
      // The text screen picture in the window of the graphics screen.
      {1280, 960, 640, 400, {0, 80, 1280, 800, 2}},
      {640, 480, 640, 400, {0, 40, 640, 400, 1}},
  };
  for (const LetterboxCase& c : cases) ExpectLetterbox(c);
}

TEST(WindowLayout, LetterboxRectShrinksToTheAspectWhenScale1DoesNotFit) {
  // Scale 0 marks a picture shrunk by a fraction. At 639 x 480 the height is 639 * 480 / 640 =
  // 479.25, cut to 479, and the one spare row halves to an offset of 0.
  const LetterboxCase cases[] = {
      {320, 480, 640, 480, {0, 120, 320, 240, 0}},
      {640, 240, 640, 480, {160, 0, 320, 240, 0}},
      {639, 480, 640, 480, {0, 0, 639, 479, 0}},
      {400, 400, 640, 400, {0, 75, 400, 250, 0}},
  };
  for (const LetterboxCase& c : cases) ExpectLetterbox(c);
}

TEST(WindowLayout, LetterboxRectOfAnEmptyWindowIsEmpty) {
  // One side of 0 is enough to make both width and height 0.
  for (const auto& [w, h] : {std::pair{0, 0}, std::pair{0, 480}, std::pair{640, 0}}) {
    const PictureRect r = LetterboxRect(w, h, 640, 480);
    EXPECT_EQ(r.width, 0);
    EXPECT_EQ(r.height, 0);
  }
}

}  // namespace
