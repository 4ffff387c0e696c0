// Reading the framebuffer in tests.
#pragma once

#include <string>

namespace testing_support {

// The colour number at a screen pixel; -1 off the screen.
int Pixel(int x, int y);
// True when every pixel of the box x1..x2 by y1..y2 has that colour.
bool BoxIs(int x1, int y1, int x2, int y2, int colour);
// How many pixels of the box have that colour.
int CountInBox(int x1, int y1, int x2, int y2, int colour);
// The text drawn at (x, y) in the 8 x 8 font in `colour`, read back glyph by
// glyph for `length` characters; '?' where a cell matches no glyph exactly.
std::string TextAt(int x, int y, int length, int colour);
// Row `row` of the text console, trailing blanks removed.
std::string ConsoleRow(int row);

}  // namespace testing_support
