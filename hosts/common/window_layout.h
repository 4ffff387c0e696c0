// Where the 640 x 480 picture goes inside a window: the largest whole scale
// factor that fits, centred, with black borders. Window pixels throughout.
// Pure, so that the window host, the web page and the tests agree.
#pragma once

namespace hosts {

struct PictureRect {
  int x = 0;  // window pixels from the left
  int y = 0;  // window pixels from the top
  int width = 0;
  int height = 0;
  int scale = 0;  // whole factor; 0 when even scale 1 does not fit
};

// The largest whole factor with picture_w * f <= area_w and picture_h * f <=
// area_h, at least 1.
int LargestWholeScale(int area_w, int area_h, int picture_w, int picture_h);
// The picture scaled by the largest whole factor that fits the window and
// centred in it. When even factor 1 does not fit, the largest rectangle of the
// picture's aspect that fits, centred (scale 0).
PictureRect LetterboxRect(int window_w, int window_h, int picture_w, int picture_h);

}  // namespace hosts
