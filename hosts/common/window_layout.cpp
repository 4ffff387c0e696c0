/*
 * Integer arithmetic for placing a picture: whole factors when it fits, otherwise a shrunken
 * rectangle of the same aspect.
 */
#include "hosts/common/window_layout.h"

#include <algorithm>

namespace hosts {

int LargestWholeScale(int area_w, int area_h, int picture_w, int picture_h) {
  if (picture_w <= 0 || picture_h <= 0) return 1;
  // Division rounds down: 1920 x 1080 for a 640 x 480 picture gives min(3, 2) = 2.
  return std::max(1, std::min(area_w / picture_w, area_h / picture_h));
}

PictureRect LetterboxRect(int window_w, int window_h, int picture_w, int picture_h) {
  PictureRect rect;
  if (window_w <= 0 || window_h <= 0 || picture_w <= 0 || picture_h <= 0) return rect;
  if (window_w >= picture_w && window_h >= picture_h) {
    rect.scale = LargestWholeScale(window_w, window_h, picture_w, picture_h);
    rect.width = picture_w * rect.scale;
    rect.height = picture_h * rect.scale;
  } else if (static_cast<long long>(window_w) * picture_h <=
             static_cast<long long>(window_h) * picture_w) {
    // The window is narrower than the picture's aspect: full width.
    rect.width = window_w;
    // Multiplying before dividing keeps precision, and 64 bits prevent overflow. A 500 x 480
    // window for 640 x 480 gives height 240000 / 640 = 375 and y = 52.
    rect.height = static_cast<int>(static_cast<long long>(window_w) * picture_h / picture_w);
  } else {
    rect.height = window_h;
    rect.width = static_cast<int>(static_cast<long long>(window_h) * picture_w / picture_h);
  }
  rect.x = (window_w - rect.width) / 2;
  rect.y = (window_h - rect.height) / 2;
  return rect;
}

}  // namespace hosts
