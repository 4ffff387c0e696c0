/*
 * Checks how a map is written to and read from its text file, which holds decimal numbers in index
 * order, each followed by a blank when saved. Both directions work on the global MapGrid: a test
 * fills the grid, saves and looks at the bytes, or writes bytes, loads and looks at the grid. The
 * drive is a temporary folder made for each test, and MapPath names the same file as test.map
 * under drive.Maps().
 */
#include <gtest/gtest.h>

#include "editor/editor_state.h"
#include "filemenu/editor_map.h"
#include "tests/support/temp_drive.h"

namespace {

using editor::Grid;
using editor::MapCells;
using editor::MapGrid;
using testing_support::FolderEntries;
using testing_support::GridOf;
using testing_support::MapText;
using testing_support::ReadBytes;
using testing_support::TempDrive;
using testing_support::WriteBytes;

constexpr char MapPath[] = "c:\\zeb\\zeb\\eigene\\test.map";

class MapFileTest : public ::testing::Test {
 protected:
  // MapGrid outlives a single test. The first save below expects zeros without filling the grid,
  // so it depends on this reset.
  void SetUp() override { editor::ResetEditorState(); }
  void TearDown() override { editor::ResetEditorState(); }

  std::string Saved() const { return ReadBytes(drive.Maps() / "test.map"); }
  // Loads the bytes as a map file into MapGrid, which is full of 9s before.
  void LoadBytes(const std::string& bytes) {
    WriteBytes(drive.Maps() / "test.map", bytes);
    // A cell the loader fails to set stays 9 and shows up in the comparison.
    MapGrid.fill(9);
    filemenu::LoadMapFile(MapPath);
  }

  TempDrive drive;
};

// A grid holding `leading` in its first cells and 0 everywhere else.
Grid Leading(std::vector<std::int16_t> leading) {
  // The braces set each cell to 0 first. The list must not be longer than the grid, since
  // std::copy does not check.
  Grid grid{};
  std::copy(leading.begin(), leading.end(), grid.begin());
  return grid;
}

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST_F(MapFileTest, SavesExactlyTheFieldsAndNothingElse) {
  EXPECT_TRUE(filemenu::SaveMapFile(MapPath));
  EXPECT_EQ(Saved(), Repeated("0 ", 1920));
  EXPECT_EQ(Saved().size(), 3840u);

  MapGrid.fill(14);
  EXPECT_TRUE(filemenu::SaveMapFile(MapPath));
  EXPECT_EQ(Saved(), Repeated("14 ", 1920));
  EXPECT_EQ(Saved().size(), 5760u);

  // Seven characters for the three leading numbers and 1917 times two for the rest make 3841.
  MapGrid = Leading({3, 0, 12});
  EXPECT_TRUE(filemenu::SaveMapFile(MapPath));
  EXPECT_EQ(Saved(), "3 0 12 " + Repeated("0 ", 1917));
  EXPECT_EQ(Saved().size(), 3841u);

  // The extremes of a 16-bit cell. With 64 cells in front of the 32767, 1854 between and the final
  // -1, the expected text again has 1920 numbers.
  MapGrid.fill(-32768);
  MapGrid[64] = 32767;
  MapGrid[1919] = -1;
  EXPECT_TRUE(filemenu::SaveMapFile(MapPath));
  EXPECT_EQ(Saved(), Repeated("-32768 ", 64) + "32767 " + Repeated("-32768 ", 1854) + "-1 ");
}

TEST_F(MapFileTest, SavingOverALongerFileReplacesAllOfIt) {
  // The old file is longer than the 3840 bytes to come, so a writer that did not cut it would
  // leave its tail behind.
  WriteBytes(drive.Maps() / "test.map", Repeated("14 ", 1920) + "trailing junk\r\n");
  EXPECT_TRUE(filemenu::SaveMapFile(MapPath));
  EXPECT_EQ(Saved(), Repeated("0 ", 1920));
  EXPECT_EQ(FolderEntries(drive.Maps()), std::vector<std::string>{"test.map"});
}

TEST_F(MapFileTest, EverySixteenBitValueSurvivesSaveAndLoad) {
  // Steps of 1920 cover the 65536 values in 35 rounds. The last round begins at 32512, so 256
  // cells carry values and the others are padded with 0.
  for (int first = -32768; first <= 32767; first += MapCells) {
    const Grid grid = GridOf([first](int i) { return first + i <= 32767 ? first + i : 0; });
    MapGrid = grid;
    ASSERT_TRUE(filemenu::SaveMapFile(MapPath));
    // Clearing the grid makes sure that what is compared next came from the file.
    MapGrid.fill(0);
    filemenu::LoadMapFile(MapPath);
    ASSERT_EQ(MapGrid, grid) << "values from " << first;
  }
}

TEST_F(MapFileTest, ReaderRules) {
  const Grid types = GridOf([](int i) { return i % 15; });
  std::string by_rows, mixed_blanks;
  for (std::size_t i = 0; i < MapCells; ++i) {
    by_rows += std::to_string(types[i]) + (i % 64 == 63 ? "\r\n" : " ");
    mixed_blanks += "\t  \n" + std::to_string(types[i]);
  }
  std::string five_x = "5 x ";
  for (int i = 0; i < 1918; ++i) five_x += "1 ";
  const std::string two_thousand = MapText(types) + Repeated("7 ", 80);
  std::string huge_run(1 << 20, '1');

  struct Case {
    const char* name;
    std::string bytes;
    Grid expected;
  };
  // Reading stops at the first run that is no valid number, and the cells from there on are 0.
  // Values are read as 32 bits and cut to 16: 70000 - 65536 gives 4464. A run may have 32
  // characters, 31 zeros and the 5, but not 33. Literals are split after \x1a because the escape
  // would take in the next digit, and the one with zero bytes is given its length, 8 with the
  // closing zero.
  const Case cases[] = {
      {"one line, as saved", MapText(types), types},
      {"a row a line with CR LF", by_rows, types},
      {"tabs, line feeds and blanks in front", mixed_blanks, types},
      {"two numbers", "5 7", Leading({5, 7})},
      {"a letter as the second run", five_x, Leading({5})},
      {"digits followed by letters", "12abc 3 4", Leading({})},
      {"Ctrl-Z after a blank", "1 2 \x1a 3 4", Leading({1, 2})},
      {"Ctrl-Z right after a number",
       "1 12\x1a"
       "5 6",
       Leading({1, 12})},
      {"Ctrl-Z first",
       "\x1a"
       "1 2",
       Leading({})},
      {"other control codes separate",
       std::string("\0\x01 5\x1f"
                   "7\x7f",
                   8),
       Leading({5})},
      {"2000 numbers: the first 1920", two_thousand, types},
      {"low 16 bits", "70000 -1 65535 65536 -65536 -32769", Leading({4464, -1, -1, 0, 0, 32767})},
      {"signs", "+5 -0 +0 -7", Leading({5, 0, 0, -7})},
      {"values outside the field types", "99 -3", Leading({99, -3})},
      {"32-bit edges", "2147483647 -2147483648 1", Leading({-1, 0, 1})},
      {"beyond 32 bits", "1 2147483648 1", Leading({1})},
      {"below 32 bits", "1 -2147483649 1", Leading({1})},
      {"a sign alone", "1 - 2", Leading({1})},
      {"a sign twice", "1 --2 2", Leading({1})},
      {"a run of 32 characters", std::string(31, '0') + "5 6", Leading({5, 6})},
      {"a run of 33 characters", "1 " + std::string(32, '0') + "5 6", Leading({1})},
      {"a huge run", "4 " + huge_run, Leading({4})},
      {"an empty file", "", Leading({})},
      {"blanks only", "   \r\n\t", Leading({})},
  };
  for (const Case& c : cases) {
    LoadBytes(c.bytes);
    EXPECT_EQ(MapGrid, c.expected) << c.name;
  }
}

TEST_F(MapFileTest, MissingOrUnreadableFileLoadsAnEmptyMap) {
  // A missing file, a folder, a refused name and a missing folder end the same way: the 9s are
  // gone and the grid is 0.
  for (const char* path : {"c:\\zeb\\zeb\\eigene\\missing.map", "c:\\zeb\\zeb\\eigene",
                           "c:\\zeb\\zeb\\eigene\\a:b.map", "c:\\zeb\\zeb\\nothere\\auto.map"}) {
    MapGrid.fill(9);
    filemenu::LoadMapFile(path);
    EXPECT_EQ(MapGrid, Grid{}) << path;
  }
}

TEST_F(MapFileTest, FailedSaveKeepsTheOldFileAndSaysSo) {
  const std::string old_map = "3 0 12 " + Repeated("0 ", 1917);
  WriteBytes(drive.Maps() / "test.map", old_map);
  MapGrid.fill(14);
  {
    // The map of 14s needs 5760 bytes, so the save breaks off at 1000. The block lifts the limit
    // again before the later saves.
    testing_support::FileSizeLimit full_disk(1000);
    EXPECT_FALSE(filemenu::SaveMapFile(MapPath));
  }
  EXPECT_EQ(Saved(), old_map);
  EXPECT_EQ(FolderEntries(drive.Maps()), std::vector<std::string>{"test.map"});
  // A failed save must leave the map in memory alone, since the file still holds the old one and
  // the edits exist nowhere else.
  EXPECT_EQ(MapGrid, GridOf([](int) { return 14; }));

  EXPECT_FALSE(
      filemenu::SaveMapFile("c:\\zeb\\zeb\\eigene\\test.map\\inner.map"));  // a file as folder
  EXPECT_FALSE(filemenu::SaveMapFile("c:\\zeb\\zeb\\eigene\\.map"));        // empty base name
  EXPECT_EQ(Saved(), old_map);
  // The next save works as if nothing had happened.
  EXPECT_TRUE(filemenu::SaveMapFile(MapPath));
  EXPECT_EQ(Saved(), Repeated("14 ", 1920));
}

}  // namespace
