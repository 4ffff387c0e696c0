/*
 * Checks the pictures of the map's field types pixel by pixel, as drawn by the placing and by the
 * redrawing function. Pictures without random numbers are compared with tables of expected pixels;
 * the others run against scripted random answers, so that both their dots and the draws they ask
 * for can be foretold. Further tests cover the drawing colour left behind, unknown types, the
 * limits of the square, the screen's edge and repetition under a seed. Most tests clear or fill
 * the screen before each drawing, because pixels left from the last one would be counted too.
 */
#include "editor/field_types.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/graph.h"
#include "tests/editor/recorded_random.h"
#include "tests/support/editor_fixture.h"

namespace {

using namespace editor;
using platform::GetColor;
using platform::SetColor;
using testing_support::CountInBox;
using testing_support::Pixel;
using testing_support::RecordedRandom;

// A cell in the middle of the map, far from every screen edge.
constexpr int X = 200;
constexpr int Y = 100;
// A colour that no picture uses, to see which pixels a picture changed.
constexpr int Untouched = 11;

// The two ways of drawing a field. They are tested side by side because they need not agree: type
// 3 is a speckle when placed and a dotted square when redrawn.
enum class Operation { Placed, Redrawn };
constexpr Operation BothOperations[] = {Operation::Placed, Operation::Redrawn};

// Lets the tests loop over both functions and work in plain int. Types and coordinates are
// narrowed to 16 bits here, so callers must keep them within that range.
void Draw(Operation operation, std::int16_t type, int x = X, int y = Y) {
  if (operation == Operation::Placed)
    DrawPlacedField(type, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
  else
    DrawRedrawnField(type, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
}

const char* Name(Operation operation) {
  return operation == Operation::Placed ? "placed" : "redrawn";
}

void FillScreen(int colour) {
  for (int y = 0; y < platform::ScreenHeight; ++y)
    for (int x = 0; x < platform::ScreenWidth; ++x) platform::PutPixel(x, y, colour);
}

// Pixels outside the 11 x 11 square at (x, y) that are no longer `colour`.
int ChangedOutsideSquare(int x, int y, int colour) {
  int changed = 0;
  for (int py = 0; py < platform::ScreenHeight; ++py)
    for (int px = 0; px < platform::ScreenWidth; ++px) {
      // Both ends are inclusive: x to x + 10 is 11 pixels.
      const bool inside = px >= x && px <= x + 10 && py >= y && py <= y + 10;
      changed += !inside && Pixel(px, py) != colour;
    }
  return changed;
}

// The upper and lower edges take the corners and the sides leave them out, so each pixel counts
// once: 11 + 11 + 9 + 9 = 40 when the whole outline has the colour.
int OutlinePixels(int x, int y, int colour) {
  return CountInBox(x, y, x + 10, y, colour) + CountInBox(x, y + 10, x + 10, y + 10, colour) +
         CountInBox(x, y + 1, x, y + 9, colour) + CountInBox(x + 10, y + 1, x + 10, y + 9, colour);
}

// The whole square, cell pixels (0..10, 0..10), of every picture that uses no
// random numbers, row by row on a black screen. A hex digit is the colour that
// the primitives fix for that pixel; '?' marks a pixel that a sloped line or a
// circle may or may not take, which the device decides. `colours` are all the
// colours the square shows.
struct SquareCase {
  int type;
  const char* colours;
  // Indexed as rows[b][a], with b down and a across. Each string needs 11 characters, as the test
  // reads that many without checking the length.
  std::array<const char*, 11> rows;
};

// clang-format off
constexpr SquareCase Squares[] = {
    {1, "078", {
        "00000000000",
        "07777777770",
        "07777777770",
        "07788888770",
        "07788888770",
        "07788888770",
        "07788888770",
        "07788888770",
        "07777777770",
        "07777777770",
        "00000000000"}},
    {2, "02", {
        "00000000000",
        "000??2??000",
        "00???0???00",
        "0??00000??0",
        "0??00000??0",
        "02000000020",
        "0??00000??0",
        "0??00000??0",
        "00???0???00",
        "02222222220",
        "00000000000"}},
    {4, "08", {
        "88888888888",
        "80808080808",
        "88888888888",
        "80808080808",
        "88888888888",
        "80808080808",
        "88888888888",
        "80808080808",
        "88888888888",
        "80808080808",
        "88888888888"}},
    {5, "0468", {
        "00000400000",
        "0000???0000",
        "000?????000",
        "00???????00",
        "08444444400",
        "08888888800",
        "08866666800",
        "08866666800",
        "08866666800",
        "08866666800",
        "08866666800"}},
    {6, "09", {
        "00000000000",
        "09999999990",
        "09900000990",
        "09090009090",
        "09009090090",
        "09000900090",
        "09009090090",
        "09090009090",
        "09900000990",
        "09999999990",
        "00000000000"}},
    {7, "024", {
        "000??2??000",
        "000??0??000",
        "00024042000",
        "000??0??000",
        "000??2??000",
        "00???0???00",
        "00??000??00",
        "00200000200",
        "00??000??00",
        "00???0???00",
        "000??2??000"}},
    {8, "0468F", {
        "F00004000F0",
        "??00???0??0",
        "0????????00",
        "00???????00",
        "084????4400",
        "0888??88800",
        "088????6800",
        "08??66??800",
        "0??6666??00",
        "??866666??0",
        "F88666668F0"}},
    {9, "01689E", {
        "00000000000",
        "00666666000",
        "006EEEE6000",
        "00688886000",
        "00111111000",
        "00111111000",
        "00911119000",
        "00011110000",
        "00660066000",
        "00000000000",
        "00000000000"}},
    {10, "0468CE", {
        "00000000000",
        "00666666000",
        "006EEEE6000",
        "00688886000",
        "00444444000",
        "00444444000",
        "00C4444C000",
        "00044440000",
        "00660066000",
        "00000000000",
        "00000000000"}},
    {11, "048", {
        "00000000000",
        "00008880000",
        "00008880000",
        "000??4??000",
        "088??4??880",
        "08844444880",
        "088??4??880",
        "000??4??000",
        "00008880000",
        "00008880000",
        "00000000000"}},
    {14, "0578", {
        "000??5??000",
        "000??5??000",
        "00055055000",
        "000??5??000",
        "007??5??700",
        "00777777700",
        "00887778800",
        "00777777700",
        "00555755500",
        "00555055500",
        "00000000000"}},
};
// clang-format on

int HexColour(char c) {
  // Turns 'F' into 15. A '?' would make stoi throw, so the caller sorts those pixels out first.
  return std::stoi(std::string(1, c), nullptr, 16);
}

class FieldTypesTest : public testing_support::EditorFixture {};

TEST_F(FieldTypesTest, SquaresShowTheCataloguePictures) {
  for (const SquareCase& picture : Squares)
    for (Operation operation : BothOperations) {
      SCOPED_TRACE(testing::Message() << "type " << picture.type << ", " << Name(operation));
      // Starts each picture from a fresh screen, since the tables also give the pixels that the
      // picture leaves black.
      platform::ResetGraphicsDevice();
      Draw(operation, static_cast<std::int16_t>(picture.type));
      std::set<int> allowed, seen;
      for (const char* c = picture.colours; *c; ++c) allowed.insert(HexColour(*c));
      for (int b = 0; b <= 10; ++b)
        for (int a = 0; a <= 10; ++a) {
          const char wanted = picture.rows[static_cast<std::size_t>(b)][a];
          const int got = Pixel(X + a, Y + b);
          seen.insert(got);
          if (wanted == '?') {
            EXPECT_TRUE(allowed.count(got)) << "(" << a << ", " << b << ") is " << got;
          } else {
            EXPECT_EQ(got, HexColour(wanted)) << "(" << a << ", " << b << ")";
          }
        }
      // A '?' pixel accepts any listed colour, so the checks above would not notice a colour that
      // is listed but missing. Comparing the sets does: type 7 must show 0, 2 and 4, each at least
      // once.
      EXPECT_EQ(seen, allowed);
    }
}

// The colour each picture sets last; -1 where it sets none, so the colour
// stays as it was.
struct ColourCase {
  int type;
  int placed;
  int redrawn;
};

// Types 12 and 13 end on their fill colours, 15 and 1, not on their dot colours, 1 and 3:
// SprinkleDots leaves the drawing colour as it found it. Type 3 differs between the columns
// because the placed speckle sets no drawing colour.
constexpr ColourCase LastColours[] = {
    {0, -1, -1},  {1, 8, 8},    {2, 2, 2},      {3, -1, 4},          {4, 8, 8},
    {5, 6, 6},    {6, 9, 9},    {7, 2, 2},      {8, 15, 15},         {9, 6, 6},
    {10, 6, 6},   {11, 4, 4},   {12, 15, 15},   {13, 1, 1},          {14, 8, 8},
    {15, -1, -1}, {-1, -1, -1}, {1000, -1, -1}, {INT16_MIN, -1, -1}, {INT16_MAX, -1, -1},
};

TEST_F(FieldTypesTest, DrawingColourIsTheLastOneThePictureSet) {
  constexpr int Before = 13;  // set by no picture
  for (const ColourCase& c : LastColours)
    for (Operation operation : BothOperations) {
      SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << Name(operation));
      // Set again before each drawing, or a picture that sets no colour would be judged by what
      // the previous one left.
      SetColor(Before);
      Draw(operation, static_cast<std::int16_t>(c.type));
      const int wanted = operation == Operation::Placed ? c.placed : c.redrawn;
      EXPECT_EQ(GetColor(), wanted < 0 ? Before : wanted);
    }
}

TEST_F(FieldTypesTest, EmptyAndUnknownTypesDrawNothing) {
  RecordedRandom random(RecordedRandom::AlwaysZero);
  // Holds the empty type 0, the numbers next to the drawn range 1 to 14, namely 0 and 15, and both
  // ends of the 16-bit range, where a table lookup without a range check would go astray.
  for (int type : {0, 15, -1, 16, 1000, INT16_MIN, INT16_MAX})
    for (Operation operation : BothOperations) {
      SCOPED_TRACE(testing::Message() << "type " << type << ", " << Name(operation));
      FillScreen(Untouched);
      Draw(operation, static_cast<std::int16_t>(type));
      EXPECT_EQ(CountInBox(0, 0, 639, 479, Untouched), 640 * 480);
    }
  // The recorder lives through all the drawings, so this covers every type and both operations:
  // drawing nothing must not use up random numbers either.
  EXPECT_TRUE(random.Asked().empty());
}

// With the highest and the lowest random numbers the dots of 3, 12 and 13 lie
// at their farthest places.
TEST_F(FieldTypesTest, NoPictureChangesAPixelOutsideItsSquare) {
  // The types whose pictures stay off their own outline. The others may draw on it but not beyond
  // it.
  const std::set<int> wholly_inside = {1, 2, 6, 9, 10, 11};
  for (auto answer : {RecordedRandom::AlwaysHighest, RecordedRandom::AlwaysZero}) {
    RecordedRandom random(answer);
    for (int type = 1; type <= 14; ++type)
      for (Operation operation : BothOperations) {
        SCOPED_TRACE(testing::Message() << "type " << type << ", " << Name(operation));
        FillScreen(Untouched);
        Draw(operation, static_cast<std::int16_t>(type));
        EXPECT_EQ(ChangedOutsideSquare(X, Y, Untouched), 0);
        // The inner 9 x 9 pixels number 81, so at least one must have changed. Without this check
        // a picture that draws nothing would pass the test.
        EXPECT_LT(CountInBox(X + 1, Y + 1, X + 9, Y + 9, Untouched), 81);
        if (wholly_inside.count(type)) {
          // All 40 outline pixels keep the fill colour. The catalogue test cannot show this,
          // because there an outline drawn in black looks the same as one never drawn.
          EXPECT_EQ(OutlinePixels(X, Y, Untouched), 40);
        }
      }
  }
}

TEST_F(FieldTypesTest, PicturesInTheLastColumnAndRowStayOnTheScreen) {
  RecordedRandom random(RecordedRandom::AlwaysHighest);
  for (int type = 1; type <= 14; ++type)
    for (Operation operation : BothOperations) {
      SCOPED_TRACE(testing::Message() << "type " << type << ", " << Name(operation));
      FillScreen(Untouched);
      // The square covers columns 630 to 640, but the screen ends at 639, so its last column has
      // to be clipped. A pixel that wrapped round to the left edge would be counted as a change
      // outside the square.
      Draw(operation, static_cast<std::int16_t>(type), 630, 290);
      EXPECT_EQ(ChangedOutsideSquare(630, 290, Untouched), 0);
    }
}

// Type 3 placed: the speckle over (1..10, 1..10), row by row, one draw of 20
// per pixel; the top and left outline stay.
TEST_F(FieldTypesTest, PlacedSpeckleTakesOneDrawPerPixelRowByRow) {
  // One way of answering the random draws and the speckle expected from it. When light_red is 0, a
  // and b are fillers and are not looked at.
  struct Case {
    const char* name;
    RecordedRandom::Answer answer;
    int light_red;
    int a, b;  // a cell pixel that shows light red
  };
  const Case cases[] = {
      {"always 19", RecordedRandom::AlwaysHighest, 100, 10, 10},
      {"never 19", [](int, int n) { return n - 2; }, 0, 0, 0},
      // Draw 12 is the third pixel of the second row.
      {"19 on draw 12 only", [](int call, int) { return call == 12 ? 19 : 0; }, 1, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillScreen(Untouched);
    RecordedRandom random(c.answer);
    DrawPlacedField(3, X, Y);
    // Exactly 100 draws, each with the range 20. One draw more, or one with another range, fails
    // here even if the picture looks right.
    EXPECT_EQ(random.Asked(), std::vector<int>(100, 20));
    EXPECT_EQ(CountInBox(X + 1, Y + 1, X + 10, Y + 10, 12), c.light_red);
    // Together with the count above this accounts for all 100 pixels, so none keeps the old screen
    // colour.
    EXPECT_EQ(CountInBox(X + 1, Y + 1, X + 10, Y + 10, 4), 100 - c.light_red);
    EXPECT_TRUE(testing_support::BoxIs(X, Y, X + 10, Y, Untouched));
    EXPECT_TRUE(testing_support::BoxIs(X, Y, X, Y + 10, Untouched));
    if (c.light_red > 0) {
      EXPECT_EQ(Pixel(X + c.a, Y + c.b), 12);
    }
  }
}

// SprinkleDots: n := RandomBelow(5) + 1, then n + 1 dots, each from a draw of
// 8 for dx and then one for dy, at (dx + 2, dy + 2).
struct DotsCase {
  const char* name;
  // The first entry is n - 1 and two more follow for each dot, so a script holds 2 * first + 5
  // numbers: 5 for a first draw of 0, 13 for 4.
  std::vector<int> draws;
  // Distinct pixels, not dots: dots that fall on one another are listed once, since the test
  // compares this size with a count of pixels.
  std::vector<std::pair<int, int>> dots;  // cell pixels that show the dot colour
};

// In the first case the draws 0, 7 give (2, 9) and 7, 0 give (9, 2). Swapping dx and dy would give
// the same two pixels, so it is the other cases that prove the order: 3, 5 must land on (5, 7),
// not (7, 5).
const DotsCase DotsCases[] = {
    {"first draw 0: two dots", {0, 0, 7, 7, 0}, {{2, 9}, {9, 2}}},
    {"first draw 4: six dots",
     {4, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 7, 7},
     {{2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {9, 9}}},
    {"three dots on one pixel", {1, 3, 5, 3, 5, 3, 5}, {{5, 7}}},
};

// The ranges that a script of this length must be asked for: one 5, then 8 for each coordinate.
// Five draws give 5, 8, 8, 8, 8.
std::vector<int> SprinkleAsks(std::size_t draws) {
  std::vector<int> asks{5};
  asks.resize(draws, 8);
  return asks;
}

// Captures its own copy of the draws, so the answer does not depend on the caller's vector. A draw
// beyond the script makes at() throw instead of returning a made-up number.
RecordedRandom::Answer Script(const std::vector<int>& draws) {
  return [draws](int call, int) { return draws.at(static_cast<std::size_t>(call)); };
}

TEST_F(FieldTypesTest, SprinkleDotsDrawsTwoToSixDotsHorizontalFirst) {
  for (const DotsCase& c : DotsCases) {
    SCOPED_TRACE(c.name);
    platform::ResetGraphicsDevice();
    SetColor(7);
    RecordedRandom random(Script(c.draws));
    SprinkleDots(X, Y, 12);
    EXPECT_EQ(random.Asked(), SprinkleAsks(c.draws.size()));
    EXPECT_EQ(CountInBox(0, 0, 639, 479, 12), static_cast<int>(c.dots.size()));
    for (auto [a, b] : c.dots) EXPECT_EQ(Pixel(X + a, Y + b), 12) << a << ", " << b;
    // The dots are painted in 12 while the drawing colour set above must still be 7 afterwards.
    EXPECT_EQ(GetColor(), 7);
  }
}

// The dotted squares: the whole 11 x 11 square in the fill colour, the dots on
// top of it.
TEST_F(FieldTypesTest, DottedSquaresFillTheWholeSquareUnderTheDots) {
  struct Case {
    int type;
    Operation operation;
    int fill;
    int dot;
  };
  const Case cases[] = {
      {3, Operation::Redrawn, 4, 12},  {12, Operation::Placed, 15, 1},
      {12, Operation::Redrawn, 15, 1}, {13, Operation::Placed, 1, 3},
      {13, Operation::Redrawn, 1, 3},
  };
  // The first script is used because its two dots fall on different pixels, which the count of
  // fill pixels below relies on.
  const DotsCase& dots = DotsCases[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << Name(c.operation));
    FillScreen(Untouched);
    RecordedRandom random(Script(dots.draws));
    Draw(c.operation, static_cast<std::int16_t>(c.type));
    // The same draws as for SprinkleDots alone, so filling the square asks for no random numbers.
    EXPECT_EQ(random.Asked(), SprinkleAsks(dots.draws.size()));
    // The square has 11 x 11 = 121 pixels, outline included, and two of them are covered by dots,
    // which leaves 119.
    EXPECT_EQ(CountInBox(X, Y, X + 10, Y + 10, c.fill), 121 - 2);
    for (auto [a, b] : dots.dots) EXPECT_EQ(Pixel(X + a, Y + b), c.dot) << a << ", " << b;
  }
}

// Seeded, the dotted squares and the speckle look the same for the same seed
// and differ from one drawing to the next.
TEST_F(FieldTypesTest, SeededPicturesRepeatForTheSameSeed) {
  for (int type : {3, 12, 13})
    for (Operation operation : BothOperations) {
      SCOPED_TRACE(testing::Message() << "type " << type << ", " << Name(operation));
      // Three squares are drawn 20 columns apart so that they cannot overlap. The ones at 0 and 40
      // each come first after a Randomize and must match; the one at 20 continues the sequence and
      // must differ.
      platform::Randomize();
      Draw(operation, static_cast<std::int16_t>(type), 0, 0);
      Draw(operation, static_cast<std::int16_t>(type), 20, 0);
      platform::Randomize();
      Draw(operation, static_cast<std::int16_t>(type), 40, 0);
      int same_as_first = 0, same_as_second = 0;
      for (int b = 0; b <= 10; ++b)
        for (int a = 0; a <= 10; ++a) {
          same_as_first += Pixel(40 + a, b) == Pixel(a, b);
          same_as_second += Pixel(40 + a, b) == Pixel(20 + a, b);
        }
      EXPECT_EQ(same_as_first, 121);
      // One differing pixel is enough, since the fill and many of the speckle's pixels agree
      // between any two drawings.
      EXPECT_LT(same_as_second, 121);
    }
}

}  // namespace
