/*
 * Draws the legend of field types and the two separator bands. DrawFixedScreen walks a table of
 * drawing functions in type order, handing each its left edge and writing the type's number after
 * it. The drawing colour is shared state: most icons set their own, some use the one they find, so
 * the white set between icons matters to the next icon as well as to the number. The speckled
 * icons also consume random numbers, which ties their look to the order of drawing.
 */
#include "editor/palette.h"

#include "editor/field_types.h"
#include "gfxtext/gfxtext.h"
#include "platform/graph.h"
#include "platform/random.h"

namespace editor {

using namespace colours;
using platform::Circle;
using platform::Line;
using platform::PutPixel;
using platform::Rectangle;
using platform::SetColor;

namespace {

constexpr int SpeckleSize = 20;
constexpr int SpeckleTop = 420;
constexpr int SpeckleChances = 20;
// One value out of the twenty that can be drawn, which gives the accent its chance of one in
// twenty.
constexpr int SpeckleHit = SpeckleChances - 1;
constexpr int BandRight = 640;  // one column past the screen's right edge

// Each icon draws at its own left edge L(k), screen pixels; icons 0 and 6 draw
// their squares in the colour 15 left by the number before them.

void DrawEmptyIcon(int left) {
  Rectangle(left, 420, left + 20, 440);
}

void DrawSquaresIcon(int left) {
  SetColor(LightGrey);
  // Each square lies one pixel inside the one before; at i = 10 both corners meet in the single
  // point (left + 10, 430).
  for (int i = 0; i <= 3; ++i) Rectangle(left + i, 420 + i, left + 20 - i, 440 - i);
  SetColor(DarkGrey);
  for (int i = 4; i <= 10; ++i) Rectangle(left + i, 420 + i, left + 20 - i, 440 - i);
}

void DrawCircleIcon(int left) {
  SetColor(Green);
  // With centre row 429 and radius 10 the circle reaches up to row 419, one above the square
  // icons.
  Circle(left + 10, 429, 10);
  Rectangle(left, 439, left + 20, 440);
}

void DrawSpeckledRedIcon(int left) {
  SpeckleIcon(left, Red, LightRed);
}

void DrawLatticeIcon(int left) {
  SetColor(DarkGrey);
  Rectangle(left, 420, left + 20, 440);
  // Verticals stand on odd offsets and horizontals on even ones, so single pixels stay open
  // between them; the verticals end at 17, which leaves the columns at 18 and 19 open together.
  for (int x = left + 1; x <= left + 17; x += 2) Line(x, 420, x, 440);
  for (int y = 422; y <= 438; y += 2) Line(left, y, left + 20, y);
}

void DrawGableIcon(int left) {
  SetColor(DarkGrey);
  for (int i = 1; i <= 10; ++i) Line(left, 430 + i, left + 20, 430 + i);
  SetColor(Red);
  // Ten lines fan out from one apex at (left + 5, 420) to the row below, filling a triangle.
  for (int i = 1; i <= 10; ++i) Line(left + 5, 420, left + i, 430);
  SetColor(Brown);
  // Drawn after the grey block of rows 431..440, which would otherwise cover these seven columns.
  for (int i = 1; i <= 7; ++i) Line(left + 11 + i, 432, left + 11 + i, 440);
}

void DrawGoIcon(int left) {
  // Uses the white left by the number of icon 5, so it has to come before the SetColor below.
  Rectangle(left + 20, 420, left, 440);
  SetColor(LightBlue);
  gfxtext::WriteTextAt(left + 2, 427, "GO");
}

void DrawTwoCirclesIcon(int left) {
  SetColor(Green);
  Circle(left + 10, 425, 4);
  PutPixel(left + 12, 425, Red);
  PutPixel(left + 9, 425, Red);
  // Still green, since PutPixel takes its own colour. The upper circle ends on row 429, where this
  // one begins; this one runs down to row 441, the strip's last.
  Circle(left + 10, 435, 6);
}

// The gable icon under a white X three pixels thick.
void DrawCrossedGableIcon(int left) {
  DrawGableIcon(left);
  SetColor(White);
  Line(left, 420, left + 20, 440);
  Line(left, 421, left + 19, 440);
  Line(left + 1, 420, left + 20, 439);
  Line(left + 20, 420, left, 440);
  Line(left + 19, 420, left, 439);
  Line(left + 20, 421, left + 1, 440);
}

// Paints in layers, each covering part of those before it: the body block, two brown outlines
// offset by one pixel, a grey fill over their lower part, the marks, and the yellow stripe on top
// of the grey. Reordering the steps changes the picture.
void DrawFigureIcon(int left, int body, int marks) {
  SetColor(body);
  for (int i = 0; i <= 8; ++i) Line(left, 430 + i, left + 18, 430 + i);
  for (int i = 0; i <= 1; ++i) {
    SetColor(Brown);
    Rectangle(left + i, 424 + i, left + 18 + i, 429);
    Line(left, 439 + i, left + 7, 439 + i);
    Line(left + 12, 439 + i, left + 19, 439 + i);
  }
  SetColor(LightGrey);
  for (int i = 0; i <= 15; ++i) Line(left + 2 + i, 426, left + 2 + i, 429);
  SetColor(marks);
  Rectangle(left, 435, left + 3, 436);
  Rectangle(left + 16, 435, left + 19, 436);
  SetColor(Yellow);
  Rectangle(left + 1, 426, left + 17, 427);
}

void DrawBlueFigureIcon(int left) {
  DrawFigureIcon(left, Blue, LightBlue);
}
void DrawRedFigureIcon(int left) {
  DrawFigureIcon(left, Red, LightRed);
}

void DrawCrossIcon(int left) {
  SetColor(DarkGrey);
  for (int i = 0; i <= 2; ++i) Line(left + 4, 429 + i, left + 7, 429 + i);
  for (int i = 0; i <= 2; ++i) Line(left + 11, 429 + i, left + 16, 429 + i);
  for (int i = 0; i <= 2; ++i) Line(left + 9 + i, 424, left + 9 + i, 428);
  for (int i = 0; i <= 2; ++i) Line(left + 9 + i, 432, left + 9 + i, 436);
  SetColor(Red);
  for (int i = 0; i <= 3; ++i) Circle(left + 10, 430, i);
}

void DrawSpeckledWhiteIcon(int left) {
  SpeckleIcon(left, White, Blue);
}
void DrawSpeckledBlueIcon(int left) {
  SpeckleIcon(left, Blue, Cyan);
}

void DrawRingFigureIcon(int left) {
  SetColor(LightGrey);
  for (int i = 0; i <= 11; ++i) Line(left + 4 + i, 428, left + 4 + i, 436);
  SetColor(Magenta);
  // Rings of radius 0 to 4 around row 424; the largest touches row 428, the top row of the grey
  // body, and so has to follow it.
  for (int i = 0; i <= 4; ++i) Circle(left + 10, 424, i);
  Rectangle(left + 4, 437, left + 7, 439);
  Rectangle(left + 13, 437, left + 16, 439);
  SetColor(DarkGrey);
  for (int i = 0; i <= 3; ++i) {
    Line(left + 4 + i, 431, left + 4 + i, 434);
    Line(left + 12 + i, 431, left + 12 + i, 434);
  }
}

using Icon = void (*)(int left);

// One icon for every field type, in type order.
static_assert(PaletteIconCount == HighestFieldType + 1);

// The index is the field type, so the order must match the type numbers. A missing entry would
// still compile, as a null pointer that DrawFixedScreen would call.
constexpr Icon Icons[PaletteIconCount] = {
    DrawEmptyIcon,         DrawSquaresIcon,      DrawCircleIcon,     DrawSpeckledRedIcon,
    DrawLatticeIcon,       DrawGableIcon,        DrawGoIcon,         DrawTwoCirclesIcon,
    DrawCrossedGableIcon,  DrawBlueFigureIcon,   DrawRedFigureIcon,  DrawCrossIcon,
    DrawSpeckledWhiteIcon, DrawSpeckledBlueIcon, DrawRingFigureIcon,
};

// Six blue rows ending on `bottom`, drawn from the bottom up.
void DrawBand(int bottom) {
  for (int i = 0; i < BandRows; ++i) Line(0, bottom - i, BandRight, bottom - i);
}

}  // namespace

void DrawFixedScreen() {
  for (std::size_t k = 0; k < PaletteIconCount; ++k) {
    Icons[k](PaletteIconLeft[k]);
    // Set again on every turn because the icon has left its own colour behind.
    SetColor(White);
    gfxtext::WriteNumberAt(PaletteIconLeft[k], PaletteNumberY, static_cast<std::int16_t>(k));
  }
  // DrawBand sets no colour itself.
  SetColor(Blue);
  DrawBand(UpperBandBottom);
  DrawBand(LowerBandBottom);
}

void SpeckleIcon(int left, int base, int accent) {
  // Each pixel takes exactly one random number whether it is hit or not, 20 x 20 = 400 in all,
  // about 20 of them accents. Swapping the loops would give the same numbers to other pixels.
  for (int b = 0; b < SpeckleSize; ++b)
    for (int a = 0; a < SpeckleSize; ++a)
      PutPixel(left + 1 + a, SpeckleTop + b,
               platform::RandomBelow(SpeckleChances) == SpeckleHit ? accent : base);
}

}  // namespace editor
