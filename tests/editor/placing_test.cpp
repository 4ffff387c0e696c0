#include "editor/placing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "editor/editor_state.h"
#include "editor/field_types.h"
#include "editor/main_loop.h"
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

// A colour that no picture uses, to see which pixels were changed.
constexpr int Untouched = 11;
constexpr int White = 15;

void FillBox(int x1, int y1, int x2, int y2, int colour) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) platform::PutPixel(x, y, colour);
}

void PutCursorOn(int column, int row) {
  CursorX = static_cast<std::int16_t>(column * CellSize);
  CursorY = static_cast<std::int16_t>(row * CellSize);
}

bool InteriorIs(int column, int row, int colour) {
  const int x = column * CellSize, y = row * CellSize;
  return BoxIs(x + 1, y + 1, x + 9, y + 9, colour);
}

// The GO picture's interior: the light blue square (1..9, 1..9) with its
// diagonals, the rest black.
bool ShowsGoField(int column, int row) {
  const int x = column * CellSize, y = row * CellSize;
  return BoxIs(x + 1, y + 1, x + 9, y + 1, 9) && BoxIs(x + 1, y + 9, x + 9, y + 9, 9) &&
         Pixel(x + 5, y + 5) == 9 && Pixel(x + 3, y + 7) == 9 && Pixel(x + 5, y + 3) == 0 &&
         CountInBox(x + 1, y + 1, x + 9, y + 9, 9) == 32 + 2 * 7 - 1;
}

// The black grid lines of a full redraw: rows 0, 10, ..., 300 and columns 0,
// 10, ..., 630 of the map area, except the white cursor frame at (0, 0).
int GridPixelsNotBlack() {
  int count = 0;
  for (int y = 0; y <= 300; y += CellSize) count += 640 - CountInBox(0, y, 639, y, 0);
  for (int x = 0; x <= 630; x += CellSize)
    for (int y = 0; y <= 300; ++y) count += y % CellSize != 0 && Pixel(x, y) != 0;
  return count - (4 * 10);  // the frame's 40 pixels
}

class PlacingTest : public testing_support::EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    GoCellIndex = NoGoCell;
  }

  void Place(std::int16_t type) {
    CurrentFieldType = type;
    PlaceField();
  }
};

TEST_F(PlacingTest, PlacedFieldIsStoredDrawnAndShownAfterFeldart) {
  PutCursorOn(12, 4);
  Place(7);
  EXPECT_EQ(MapGrid[268], 7);
  EXPECT_EQ(CountInBox(0, 0, 639, 479, 0) + CountInBox(120, 40, 130, 50, 2) +
                CountInBox(120, 40, 130, 50, 4) + CountInBox(310, 380, 326, 388, White),
            640 * 480);
  EXPECT_EQ(Pixel(124, 42), 4);  // the red dots of the upper circle
  EXPECT_EQ(Pixel(126, 42), 4);
  EXPECT_EQ(TextAt(310, 380, 1, White), "7");
  EXPECT_EQ(GetColor(), White);
  EXPECT_EQ(CurrentFieldType, 7);
  EXPECT_EQ(CursorX, 120);
  EXPECT_EQ(CursorY, 40);
  EXPECT_EQ(GoCellIndex, NoGoCell);
}

// Step 1 blanks x + 1..x + 10 by y + 1..y + 10; the left and top outline and
// the neighbours' interiors stay.
TEST_F(PlacingTest, PlacingBlanksTheInteriorAndTheRightAndBottomOutline) {
  FillBox(100, 100, 130, 130, Untouched);
  PutCursorOn(11, 11);
  MapGrid[CellIndex(11, 11)] = 4;
  Place(0);
  EXPECT_EQ(MapGrid[CellIndex(11, 11)], 0);
  EXPECT_TRUE(BoxIs(111, 111, 120, 120, 0));
  EXPECT_TRUE(BoxIs(110, 110, 120, 110, Untouched));  // top outline
  EXPECT_TRUE(BoxIs(110, 110, 110, 120, Untouched));  // left outline
  EXPECT_EQ(CountInBox(100, 100, 130, 130, Untouched), 31 * 31 - 100);
  EXPECT_EQ(TextAt(310, 380, 1, White), "0");
}

TEST_F(PlacingTest, PlacingAtTheBottomRightCellReachesRow300) {
  FillBox(600, 280, 639, 310, Untouched);
  PutCursorOn(63, 29);
  Place(4);
  EXPECT_EQ(MapGrid[1919], 4);
  EXPECT_EQ(CountInBox(631, 291, 639, 300, Untouched), 0);
  EXPECT_TRUE(BoxIs(600, 301, 639, 310, Untouched));
  EXPECT_TRUE(BoxIs(600, 280, 629, 300, Untouched));
  EXPECT_TRUE(BoxIs(630, 280, 639, 289, Untouched));
  EXPECT_EQ(Pixel(632, 292), 8);  // the lattice
  EXPECT_EQ(Pixel(631, 291), 0);
}

// The GO rule. Cells are (column, row); the GO field placed before is at
// `go_before` (none when -1), and the map holds `map` before the placement.
struct GoCase {
  const char* name;
  int go_before;
  std::vector<std::pair<std::size_t, std::int16_t>> map;  // cell index, type
  int cell;                                               // where the new GO field goes
  std::vector<std::pair<std::size_t, std::int16_t>> after;
};

const GoCase GoCases[] = {
    {"first GO field of the run", -1, {{5, 6}, {300, 1}}, 200, {{5, 6}, {300, 1}, {200, 6}}},
    {"second GO field removes the first", 100, {{100, 6}}, 200, {{100, 0}, {200, 6}}},
    {"GO onto the current GO cell keeps it", 100, {{100, 6}}, 100, {{100, 6}}},
    {"overwritten GO cell keeps its type", 100, {{100, 1}}, 200, {{100, 1}, {200, 6}}},
    {"other GO fields of a loaded map stay",
     100,
     {{100, 6}, {7, 6}},
     200,
     {{100, 0}, {7, 6}, {200, 6}}},
    {"loaded map without GO at the remembered cell",
     100,
     {{101, 6}},
     200,
     {{100, 0}, {101, 6}, {200, 6}}},
};

TEST_F(PlacingTest, GoRuleRemovesOnlyTheGoFieldPlacedBefore) {
  for (const GoCase& c : GoCases) {
    SCOPED_TRACE(c.name);
    platform::ResetGraphicsDevice();
    ResetEditorState();
    GoCellIndex = static_cast<std::int16_t>(c.go_before);
    for (auto [i, type] : c.map) MapGrid[i] = type;
    Grid expected = MapGrid;
    for (auto [i, type] : c.after) expected[i] = type;
    PutCursorOn(c.cell % MapColumns, c.cell / MapColumns);
    Place(GoFieldType);
    EXPECT_EQ(MapGrid, expected);
    EXPECT_EQ(GoCellIndex, c.cell);
    EXPECT_TRUE(ShowsGoField(c.cell % MapColumns, c.cell / MapColumns));
    if (c.go_before >= 0 && expected[static_cast<std::size_t>(c.go_before)] == 0) {
      EXPECT_TRUE(InteriorIs(c.go_before % MapColumns, c.go_before / MapColumns, 0));
    }
    EXPECT_EQ(CursorX, 0);
    EXPECT_EQ(CursorY, 0);
    EXPECT_EQ(CurrentFieldType, 0);
    EXPECT_EQ(TextAt(CurrentTypeValueX, StatusLineY, 1, White), "0");
    EXPECT_EQ(GridPixelsNotBlack(), 0);
    EXPECT_TRUE(BoxIs(0, 0, 10, 0, White));  // the cursor frame at (0, 0)
  }
}

// After a GO field the value after "Feldart:" is the type of cell 0.
TEST_F(PlacingTest, AfterGoTheStatusShowsTheTypeOfCellZero) {
  MapGrid[0] = 13;
  PutCursorOn(20, 5);
  Place(GoFieldType);
  EXPECT_EQ(TextAt(StoredTypeValueX, StatusLineY, 2, White), "13");
  EXPECT_EQ(GetColor(), White);
}

TEST_F(PlacingTest, GoRuleSequenceThroughTheMainLoop) {
  ASSERT_EQ(RunEditorWithKeys("F6<Enter><Space><Down><Right>F6<Enter><Space>."), -1);
  EXPECT_EQ(MapGrid[0], 0);
  EXPECT_EQ(MapGrid[65], 6);
  EXPECT_EQ(GoCellIndex, 65);
  EXPECT_TRUE(ShowsGoField(1, 1));
  EXPECT_TRUE(InteriorIs(0, 0, 0));
  EXPECT_EQ(CurrentFieldType, 0);
}

TEST_F(PlacingTest, PlacedSpeckleTurnsIntoAFilledSquareOnRedraw) {
  RecordedRandom random(RecordedRandom::AlwaysHighest);
  PutCursorOn(3, 0);
  Place(3);
  EXPECT_TRUE(BoxIs(31, 1, 39, 9, 12));
  PutCursorOn(9, 9);
  Place(GoFieldType);
  EXPECT_EQ(MapGrid[3], 3);
  EXPECT_EQ(CountInBox(31, 1, 39, 9, 4), 81 - 1);  // six dots, all on (9, 9)
  EXPECT_EQ(Pixel(39, 9), 12);
}

TEST_F(PlacingTest, RedrawOverAnEmptyMapLeavesOnlyTheCursorFrame) {
  CursorX = 200;
  CursorY = 150;
  CurrentFieldType = 9;
  ClearMapArea();
  RedrawMap();
  EXPECT_EQ(CursorX, 0);
  EXPECT_EQ(CursorY, 0);
  EXPECT_EQ(CurrentFieldType, 9);
  EXPECT_EQ(GetColor(), White);
  EXPECT_EQ(CountInBox(0, 0, 639, 300, White), 40);
  EXPECT_EQ(CountInBox(0, 0, 10, 10, White), 40);
  EXPECT_TRUE(BoxIs(1, 1, 9, 9, 0));
}

// Over a screen of another colour, an empty map shows which pixels the redraw
// itself paints: the grid lines and the cursor frame, nothing inside a cell.
TEST_F(PlacingTest, RedrawPaintsEveryGridLineBlack) {
  FillBox(0, 0, 639, 479, Untouched);
  RedrawMap();
  EXPECT_EQ(GridPixelsNotBlack(), 0);
  int interiors = 0;
  for (int row = 0; row < MapRows; ++row)
    for (int column = 0; column < MapColumns; ++column)
      interiors += InteriorIs(column, row, Untouched);
  EXPECT_EQ(interiors, MapCells);
  EXPECT_TRUE(BoxIs(0, 301, 639, 479, Untouched));
}

TEST_F(PlacingTest, RedrawSkipsUnknownTypesAndDrawsEveryOtherCellInItsSquare) {
  MapGrid[CellIndex(3, 2)] = 15;
  MapGrid[CellIndex(4, 2)] = -1;
  MapGrid[CellIndex(5, 2)] = 1;
  MapGrid[CellIndex(2, 2)] = 6;
  MapGrid[CellIndex(4, 1)] = 4;
  MapGrid[CellIndex(63, 29)] = 14;
  ClearMapArea();
  RedrawMap();
  EXPECT_TRUE(InteriorIs(3, 2, 0));
  EXPECT_TRUE(InteriorIs(4, 2, 0));
  EXPECT_TRUE(ShowsGoField(2, 2));
  EXPECT_TRUE(BoxIs(52, 22, 58, 22, 7));  // type 1: the second light grey ring
  EXPECT_EQ(Pixel(55, 25), 8);
  EXPECT_EQ(Pixel(42, 11), 8);    // type 4: the lattice
  EXPECT_EQ(Pixel(633, 295), 7);  // type 14: the body
  EXPECT_EQ(GridPixelsNotBlack(), 0);
  const int drawn = 81 - CountInBox(21, 21, 29, 29, 0) + 81 - CountInBox(51, 21, 59, 29, 0) + 81 -
                    CountInBox(41, 11, 49, 19, 0) + 81 - CountInBox(631, 291, 639, 299, 0);
  EXPECT_EQ(300 * 640 - CountInBox(0, 0, 639, 299, 0) - 40, drawn);
}

TEST_F(PlacingTest, ClearMapAreaPaintsRows0To300Only) {
  FillBox(0, 0, 639, 479, Untouched);
  platform::SetColor(White);
  ClearMapArea();
  EXPECT_TRUE(BoxIs(0, 0, 639, 300, 0));
  EXPECT_TRUE(BoxIs(0, 301, 639, 479, Untouched));
  EXPECT_EQ(GetColor(), 0);
}

}  // namespace
