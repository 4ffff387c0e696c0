#include "editor/field_types.h"

#include <iterator>

#include "platform/graph.h"
#include "platform/random.h"

namespace editor {

using namespace colours;
using platform::RandomBelow;
using platform::SetColor;

namespace {

constexpr int LastCellPixel = 10;  // the far outline of the square, cell pixels
constexpr int SpeckleChances = 20;
constexpr int SpeckleHit = SpeckleChances - 1;

// A cell origin in screen pixels; the primitives below take cell pixels
// relative to it, as the catalogue states them.
struct Cell {
  int x;
  int y;

  void Rectangle(int a1, int b1, int a2, int b2) const {
    platform::Rectangle(x + a1, y + b1, x + a2, y + b2);
  }
  void Line(int a1, int b1, int a2, int b2) const {
    platform::Line(x + a1, y + b1, x + a2, y + b2);
  }
  void Circle(int a, int b, int radius) const { platform::Circle(x + a, y + b, radius); }
  void PutPixel(int a, int b, int colour) const { platform::PutPixel(x + a, y + b, colour); }
};

// Colours the whole 11 x 11 square, outline included, with six nested outlines.
void FillCellSquare(int x, int y, int colour) {
  const Cell cell{x, y};
  SetColor(colour);
  for (int i = 0; i <= LastCellPixel / 2; ++i)
    cell.Rectangle(i, i, LastCellPixel - i, LastCellPixel - i);
}

// The placed type 3: pixels (1..10, 1..10) row by row, light red one in twenty,
// red otherwise; one random draw per pixel.
void SpeckleCell(int x, int y) {
  const Cell cell{x, y};
  for (int b = 1; b <= LastCellPixel; ++b)
    for (int a = 1; a <= LastCellPixel; ++a)
      cell.PutPixel(a, b, RandomBelow(SpeckleChances) == SpeckleHit ? LightRed : Red);
}

// The dark grey block with a red gable and a brown inner block of types 5 and 8.
void DrawGableFigure(int x, int y) {
  const Cell cell{x, y};
  SetColor(DarkGrey);
  for (int i = 1; i <= 8; ++i) cell.Line(i, 4, i, 10);
  SetColor(Red);
  for (int i = 2; i <= 8; ++i) cell.Line(5, 0, i, 4);
  SetColor(Brown);
  for (int i = 3; i <= 7; ++i) cell.Line(i, 6, i, 10);
}

// The small figure of types 9 and 10 in its body colour and side-dot colour.
void DrawFigure(int x, int y, int body, int dots) {
  const Cell cell{x, y};
  SetColor(Brown);
  cell.Rectangle(2, 1, 7, 3);
  SetColor(DarkGrey);
  cell.Rectangle(3, 2, 6, 3);
  SetColor(Yellow);
  cell.Line(3, 2, 6, 2);
  SetColor(body);
  cell.Rectangle(2, 4, 7, 5);
  cell.Rectangle(3, 6, 6, 7);
  cell.PutPixel(2, 6, dots);
  cell.PutPixel(7, 6, dots);
  SetColor(Brown);
  cell.Line(2, 8, 3, 8);
  cell.Line(6, 8, 7, 8);
}

void DrawConcentricSquares(Cell cell) {
  SetColor(LightGrey);
  cell.Rectangle(1, 1, 9, 9);
  cell.Rectangle(2, 2, 8, 8);
  SetColor(DarkGrey);
  cell.Rectangle(3, 3, 7, 7);
  cell.Rectangle(4, 4, 6, 6);
  cell.Rectangle(5, 5, 5, 5);
}

void DrawCircleOnBase(Cell cell) {
  SetColor(Green);
  cell.Circle(5, 5, 4);
  cell.Line(1, 9, 9, 9);
}

void DrawLattice(Cell cell) {
  SetColor(DarkGrey);
  cell.Rectangle(0, 0, 10, 10);
  for (int i = 2; i <= 8; i += 2) cell.Line(i, 0, i, 10);
  for (int j = 2; j <= 8; j += 2) cell.Line(0, j, 10, j);
}

void DrawGoField(Cell cell) {
  SetColor(LightBlue);
  cell.Rectangle(1, 1, 9, 9);
  cell.Line(1, 1, 9, 9);
  cell.Line(1, 9, 9, 1);
}

void DrawTwoCircles(Cell cell) {
  SetColor(Green);
  cell.Circle(5, 2, 2);
  cell.PutPixel(4, 2, Red);
  cell.PutPixel(6, 2, Red);
  cell.Circle(5, 7, 3);
}

void DrawCrossedGable(Cell cell) {
  DrawGableFigure(cell.x, cell.y);
  SetColor(White);
  cell.Line(0, 0, 9, 10);
  cell.Line(0, 10, 9, 0);
}

void DrawCrossAroundDisc(Cell cell) {
  SetColor(DarkGrey);
  for (int j = 4; j <= 6; ++j) cell.Line(1, j, 3, j);
  for (int j = 4; j <= 6; ++j) cell.Line(7, j, 9, j);
  for (int i = 4; i <= 6; ++i) cell.Line(i, 1, i, 3);
  for (int i = 4; i <= 6; ++i) cell.Line(i, 7, i, 9);
  SetColor(Red);
  for (int radius = 0; radius <= 2; ++radius) cell.Circle(5, 5, radius);
}

void DrawRingFigure(Cell cell) {
  SetColor(Black);
  cell.Rectangle(0, 0, 10, 10);
  SetColor(LightGrey);
  for (int i = 2; i <= 8; ++i) cell.Line(i, 4, i, 8);
  SetColor(Magenta);
  cell.Rectangle(2, 8, 4, 9);
  cell.Rectangle(6, 8, 8, 9);
  cell.Circle(5, 2, 1);
  cell.Circle(5, 2, 2);
  SetColor(DarkGrey);
  cell.Line(2, 6, 3, 6);
  cell.Line(7, 6, 8, 6);
}

void DrawGable(Cell cell) {
  DrawGableFigure(cell.x, cell.y);
}
void DrawBlueFigure(Cell cell) {
  DrawFigure(cell.x, cell.y, Blue, LightBlue);
}
void DrawRedFigure(Cell cell) {
  DrawFigure(cell.x, cell.y, Red, LightRed);
}

void DrawDottedWhiteSquare(Cell cell) {
  FillCellSquare(cell.x, cell.y, White);
  SprinkleDots(cell.x, cell.y, Blue);
}

void DrawDottedBlueSquare(Cell cell) {
  FillCellSquare(cell.x, cell.y, Blue);
  SprinkleDots(cell.x, cell.y, Cyan);
}

void DrawPlacedSpeckle(Cell cell) {
  SpeckleCell(cell.x, cell.y);
}

void DrawRedrawnSpeckle(Cell cell) {
  FillCellSquare(cell.x, cell.y, Red);
  SprinkleDots(cell.x, cell.y, LightRed);
}

using Picture = void (*)(Cell);

// The pictures by field type; both operations draw them, except type 3, whose
// placed and redrawn pictures differ. Type 0 is the empty field.
constexpr Picture SharedPictures[] = {
    nullptr,
    DrawConcentricSquares,
    DrawCircleOnBase,
    nullptr,
    DrawLattice,
    DrawGable,
    DrawGoField,
    DrawTwoCircles,
    DrawCrossedGable,
    DrawBlueFigure,
    DrawRedFigure,
    DrawCrossAroundDisc,
    DrawDottedWhiteSquare,
    DrawDottedBlueSquare,
    DrawRingFigure,
};
static_assert(std::size(SharedPictures) == mapgrid::FieldTypeCount);
constexpr std::int16_t SpeckledFieldType = 3;

void DrawPicture(std::int16_t type, Picture speckled, std::int16_t x, std::int16_t y) {
  if (type < 0 || type > HighestFieldType) return;
  const Picture picture = type == SpeckledFieldType ? speckled : SharedPictures[type];
  if (picture) picture(Cell{x, y});
}

}  // namespace

void DrawPlacedField(std::int16_t type, std::int16_t x, std::int16_t y) {
  DrawPicture(type, DrawPlacedSpeckle, x, y);
}

void DrawRedrawnField(std::int16_t type, std::int16_t x, std::int16_t y) {
  DrawPicture(type, DrawRedrawnSpeckle, x, y);
}

void SprinkleDots(int x, int y, int colour) {
  const Cell cell{x, y};
  const int n = RandomBelow(5) + 1;
  for (int dot = 0; dot <= n; ++dot) {
    const int dx = RandomBelow(8) + 2;
    const int dy = RandomBelow(8) + 2;
    cell.PutPixel(dx, dy, colour);
  }
}

}  // namespace editor
