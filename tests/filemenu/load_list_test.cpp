/*
 * Types key scripts into the editor and checks what the load list leaves on the screen, in MapGrid
 * and in the cursor and field globals. Run puts StartMap in memory and on screen and then plays
 * the script; in most tests "<Esc>l" opens the list over the map folder of a temporary drive.
 * Since StartMap and the maps on the drive mostly fill different rows, the row of boxes drawn
 * afterwards tells whether a load or a plain redraw took place. The screen checks read pixels
 * back, so positions in the helpers and in the tests have to agree.
 */
#include "filemenu/load_list.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "editor/editor_state.h"
#include "editor/main_loop.h"
#include "editor/placing.h"
#include "platform/graph.h"
#include "tests/support/editor_fixture.h"
#include "tests/support/temp_drive.h"

namespace {

namespace fs = std::filesystem;
using namespace editor;
using testing_support::BoxIs;
using testing_support::CountInBox;
using testing_support::GridOf;
using testing_support::MapText;
using testing_support::TextAt;
using testing_support::WriteBytes;

constexpr int Red = 4;

// A map with type `type` in the ten cells of row `row`, below the list.
Grid RowMap(int row, int type) {
  // Cell i lies in row i / MapColumns and column i % MapColumns, so only the first ten columns of
  // one row are filled.
  return GridOf(
      [row, type](int i) { return i / MapColumns == row && i % MapColumns < 10 ? type : 0; });
}

const Grid StartMap = RowMap(20, 1);

// True when none of the ten cells is wholly colour 0 inside its grid lines; for row 20 the first
// box is x 1 to 9, y 201 to 209. It shows that something is drawn there, not which type.
bool RowShown(int row) {
  for (int c = 0; c < 10; ++c)
    if (BoxIs(10 * c + 1, 10 * row + 1, 10 * c + 9, 10 * row + 9, 0)) return false;
  return true;
}

// The marker ">" of entry s at (1, 15s - 10), in red.
bool MarkerAt(int s) {
  // s counts from 1 but EntryAt counts from 0: marker s stands beside entry s - 1, so MarkerAt(2)
  // and EntryAt(1) both read at y = 20.
  return TextAt(1, 15 * s - 10, 1, Red) == ">";
}
// Entry k at (20, 5 + 15k): the 13 characters of its FoundName, zeros blank.
std::string EntryAt(int k) {
  // Thirteen characters of 8 pixels from x = 20 reach x = 124, the right edge of the entry boxes
  // tested below.
  return TextAt(20, 5 + 15 * k, 13, Red);
}

class LoadListTest : public testing_support::EditorFixture {
 protected:
  // The editor with StartMap in memory and on screen, the cursor on (100, 50)
  // and field type 7; then the script.
  int Run(const std::string& script) {
    StartUp();
    MapGrid = StartMap;
    ClearMapArea();
    RedrawMap();
    // Values other than 0, so that a test finding 0 afterwards proves the list has reset them.
    CursorX = 100;
    CursorY = 50;
    CurrentFieldType = 7;
    return ContinueWithKeys(script);
  }
  void WriteMap(const std::string& name, const Grid& grid) {
    WriteBytes(drive.Maps() / name, MapText(grid));
  }
  // Written in the order c, A, b, so the listed order A, b, c cannot simply be the order of
  // writing. Row and type differ per file, which shows the one that was loaded.
  void WriteThreeMaps() {
    WriteMap("c.map", RowMap(23, 4));
    WriteMap("A.MAP", RowMap(21, 1));
    WriteMap("b.map", RowMap(22, 2));
  }

  // Belongs to the test object, so its files outlast the repeated EditorFixture::SetUp calls
  // inside a test.
  testing_support::TempDrive drive;
};

TEST_F(LoadListTest, ListsTheMapsInRedWithTheMarkerOnTheFirst) {
  WriteThreeMaps();
  // Neither of these two files may appear: one has another ending, the other begins with a dot.
  WriteBytes(drive.Maps() / "notes.txt", "");
  WriteBytes(drive.Maps() / ".hidden.map", "");
  EXPECT_EQ(Run("<Esc>l"), -1);
  EXPECT_EQ(EntryAt(0), "A.MAP        ");
  EXPECT_EQ(EntryAt(1), "b.map        ");
  EXPECT_EQ(EntryAt(2), "c.map        ");
  EXPECT_TRUE(BoxIs(20, 50, 124, 58, 0));  // no fourth entry
  EXPECT_TRUE(MarkerAt(1));
  EXPECT_EQ(CountInBox(1, 0, 9, 300, Red), CountInBox(1, 5, 9, 13, Red));  // one marker only
  EXPECT_TRUE(BoxIs(0, 200, 639, 300, 0));  // the map area was cleared
  EXPECT_EQ(CursorX, 0);
  EXPECT_EQ(CursorY, 0);
  EXPECT_EQ(CurrentFieldType, 0);
}

TEST_F(LoadListTest, MarkerWrapsBothWaysAndMovesOnlyFor72And80) {
  WriteThreeMaps();
  struct Case {
    const char* keys;  // after "<Esc>l"
    int marked;
  };
  // An arrow key arrives as 0 and then 72 or 80, the codes of 'H' and 'P', so the typed capitals
  // move the marker too. With three entries "HH" goes 1, 3, 2, while "hp" leaves it on 1.
  const Case cases[] = {
      {"<Up>", 3},     {"<Down>", 2}, {"<Down><Down><Down>", 1},
      {"<Up><Up>", 2}, {"hp", 1},     {"P", 2},
      {"PH", 1},       {"HH", 2},     {"x<Tab>", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EditorFixture::SetUp();
    EXPECT_EQ(Run(std::string("<Esc>l") + c.keys), -1);
    for (int s = 1; s <= 3; ++s) EXPECT_EQ(MarkerAt(s), s == c.marked) << s;
    EXPECT_TRUE(BoxIs(1, 0, 9, 4, 0));
    // The third marker covers y 35 to 43; a fourth would begin at y = 50.
    EXPECT_TRUE(BoxIs(1, 50, 9, 300, 0));
  }
}

TEST_F(LoadListTest, EnterLoadsTheChosenEntryAndErasesTheList) {
  WriteThreeMaps();
  EXPECT_EQ(Run("<Esc>l<Down><Enter>"), -1);
  EXPECT_EQ(LastKey, 13);
  EXPECT_EQ(MapGrid, RowMap(22, 2));
  EXPECT_TRUE(RowShown(22));
  EXPECT_FALSE(RowShown(20));
  EXPECT_TRUE(BoxIs(11, 0, 639, 209, 0));  // list and marker gone; the cursor frame alone at (0, 0)
  EXPECT_TRUE(BoxIs(0, 11, 10, 209, 0));
  // The outline of an 11 by 11 square has 4 * 11 - 4 = 40 pixels.
  EXPECT_EQ(CountInBox(0, 0, 10, 10, 15), 40);
  EXPECT_EQ(CursorX, 0);
  EXPECT_EQ(CursorY, 0);
  EXPECT_EQ(CurrentFieldType, 0);
  EXPECT_TRUE(BoxIs(150, 325, 622, 333, 0));  // the menu wiped the prompt line
}

TEST_F(LoadListTest, EscRedrawsTheMapInMemory) {
  WriteThreeMaps();
  EXPECT_EQ(Run("<Esc>l<Down><Esc>"), -1);
  EXPECT_EQ(LastKey, 27);
  EXPECT_EQ(MapGrid, StartMap);
  EXPECT_TRUE(RowShown(20));
  // Stops at y = 199 because row 20, where StartMap is drawn, begins at y = 200.
  EXPECT_TRUE(BoxIs(11, 0, 639, 199, 0));
  EXPECT_EQ(CountInBox(0, 0, 10, 10, 15), 40);
  EXPECT_EQ(CursorX, 0);
  EXPECT_EQ(CursorY, 0);
  EXPECT_EQ(CurrentFieldType, 0);
  EXPECT_TRUE(BoxIs(150, 325, 622, 333, 0));
}

TEST_F(LoadListTest, EmptyOrMissingFolder) {
  struct Case {
    const char* keys;
    bool marker_on_first;
  };
  // With no entries Up takes the marker off the screen, as a wrap to entry 0 at y = -10 would, and
  // Down brings it back to the first place.
  const Case cases[] = {
      {"", true}, {"<Up>", false}, {"<Up><Up>", false}, {"<Up><Down>", true}, {"<Down>", true}};
  for (bool missing : {false, true}) {
    for (const Case& c : cases) {
      // A key of 0 means that the script stops with the list still open; 13 and 27 are the codes
      // LastKey must hold after Enter and Esc.
      const std::pair<const char*, int> ends[] = {{"", 0}, {"<Enter>", 13}, {"<Esc>", 27}};
      for (const auto& [end, end_key] : ends) {
        SCOPED_TRACE(std::string(missing ? "missing folder, " : "empty folder, ") + c.keys + end);
        EditorFixture::SetUp();
        fs::create_directories(drive.Maps());
        if (missing) fs::remove_all(drive.Maps());
        EXPECT_EQ(Run(std::string("<Esc>l") + c.keys + end), -1);
        if (end_key) {
          EXPECT_EQ(LastKey, end_key);
          // Enter has no entry to load here, so it must end like Esc, with the old map kept and
          // drawn again.
          EXPECT_EQ(MapGrid, StartMap);
          EXPECT_TRUE(RowShown(20));
          EXPECT_EQ(CountInBox(0, 0, 639, 300, Red), 0);
          EXPECT_EQ(CountInBox(0, 0, 10, 10, 15), 40);
          continue;
        }
        // The map area holds the marker alone, or nothing.
        EXPECT_EQ(MarkerAt(1), c.marker_on_first);
        const int marker = c.marker_on_first ? CountInBox(1, 5, 9, 13, Red) : 0;
        EXPECT_EQ(CountInBox(0, 0, 639, 300, Red), marker);
        EXPECT_EQ(CountInBox(0, 0, 639, 300, 0), 640 * 301 - marker);
      }
    }
  }
}

TEST_F(LoadListTest, LongNamesAreShownShortAndLoadedByTheirWholeName) {
  WriteMap("verylongname1.map", RowMap(21, 1));
  WriteMap("verylongname2.map", RowMap(22, 2));
  EXPECT_EQ(Run("<Esc>l"), -1);
  // Both names look the same on screen, so only the loaded map can show that the whole second name
  // was used.
  EXPECT_EQ(EntryAt(0), "verylongname ");
  EXPECT_EQ(EntryAt(1), "verylongname ");
  EditorFixture::SetUp();
  EXPECT_EQ(Run("<Esc>l<Down><Enter>"), -1);
  EXPECT_EQ(MapGrid, RowMap(22, 2));
}

TEST_F(LoadListTest, MoreEntriesThanTheScreenHolds) {
  for (int i = 1; i <= 40; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "m%02d.map", i);
    // Number 40 gets row 20 + 0 and type 40 % 15 = 10, the map expected at the end of this test.
    WriteMap(name, RowMap(20 + i % 10, i % 15));
  }
  EXPECT_EQ(Run(""), -1);
  // The screen below the map area is not blank, so a copy taken without the list serves to show
  // that an off-screen marker changes no pixel there.
  const std::vector<std::uint8_t> before(platform::FrameBuffer(),
                                         platform::FrameBuffer() + 640 * 480);

  EditorFixture::SetUp();
  EXPECT_EQ(Run("<Esc>l"), -1);
  EXPECT_EQ(EntryAt(0), "m01.map      ");
  EXPECT_EQ(EntryAt(20), "m21.map      ");  // y = 305, over the blue band
  EXPECT_EQ(EntryAt(31), "m32.map      ");  // y = 470, the last on the screen

  EditorFixture::SetUp();
  EXPECT_EQ(Run("<Esc>l<Up>"), -1);  // the 40th, its marker at y = 590
  EXPECT_TRUE(BoxIs(1, 0, 9, 300, 0));
  for (int y = 301; y < 480; ++y)
    for (int x = 0; x <= 9; ++x)
      EXPECT_EQ(platform::GetPixel(x, y), before[static_cast<std::size_t>(640 * y + x)])
          << "no marker at (" << x << ", " << y << ")";

  EditorFixture::SetUp();
  EXPECT_EQ(Run("<Esc>l<Up><Enter>"), -1);
  EXPECT_EQ(MapGrid, RowMap(20, 10));
  EXPECT_TRUE(BoxIs(20, 305, 124, 313, 0));  // erased entries leave black boxes
  EXPECT_TRUE(BoxIs(20, 470, 124, 478, 0));
}

}  // namespace
