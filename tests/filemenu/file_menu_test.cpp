/*
 * Runs the file menu behind Esc through scripted keys and checks the results in three places: the
 * editor state, the screen, and the map files on a temporary drive. Run starts the editor with a
 * known map and cursor, then lets the main loop hand Esc to the menu; Fresh restores that starting
 * point between the cases of one test. Saving, loading, the autosave on quitting and the autosave
 * on closing the window are covered, with their failures. Expected files are built with MapText,
 * which writes a grid as the menu stores it.
 */
#include "filemenu/file_menu.h"

#include <gtest/gtest.h>

#include "editor/editor_state.h"
#include "editor/main_loop.h"
#include "editor/placing.h"
#include "platform/console.h"
#include "platform/host.h"
#include "tests/support/editor_fixture.h"
#include "tests/support/temp_drive.h"

namespace {

namespace fs = std::filesystem;
using namespace editor;
using testing_support::BoxIs;
using testing_support::ConsoleRow;
using testing_support::CountInBox;
using testing_support::FolderEntries;
using testing_support::GridOf;
using testing_support::MapText;
using testing_support::ReadBytes;
using testing_support::TextAt;
using testing_support::WriteBytes;

// The menu prompt is the longest text on this line with 59 characters. The name prompt has 33 and
// the error message 38, so both need blanks after them to cover it.
constexpr char MenuPrompt[] = "(N)eu / (S)peichern / (L)aden / (A)utosave laden / (Q)uit ?";
constexpr char NamePrompt[] = "Name eingeben (Nur 6 Buchstaben):";
constexpr char SaveFailed[] = "Fehler: Karte wurde nicht gespeichert!";

// The map in memory when a test starts: type 1 in the first ten cells of
// row 20; the autosave on disk: type 2 in the first ten cells of row 25.
const Grid StartMap =
    GridOf([](int i) { return i >= CellIndex(0, 20) && i < CellIndex(10, 20) ? 1 : 0; });
// Cells 1600 to 1609, apart from StartMap's 1280 to 1289, so the screen shows which map was drawn
// and whether the other was wiped.
const Grid AutosaveMap =
    GridOf([](int i) { return i >= CellIndex(0, 25) && i < CellIndex(10, 25) ? 2 : 0; });
// None of these start values is 0, so a reset to the origin or to type 0 can be told from no
// change.
constexpr std::int16_t StartX = 100;
constexpr std::int16_t StartY = 50;
constexpr std::int16_t StartType = 7;
constexpr std::int16_t StartGoCell = 5;

// True when the interior of the cell shows something.
bool CellShown(int index) {
  // Turns an index back into pixels: 1285 is column 5, row 20, so (50, 200). The 9 by 9 interior
  // leaves out the outline, where grid lines and the cursor frame lie.
  const int x = CellSize * (index % MapColumns);
  const int y = CellSize * (index / MapColumns);
  return CountInBox(x + 1, y + 1, x + 9, y + 9, 0) < 81;
}

bool RowShown(int row) {
  for (int c = 0; c < 10; ++c)
    if (!CellShown(CellIndex(c, row))) return false;
  return true;
}

// Not the opposite of RowShown: a row with some cells drawn fails both.
bool RowBlank(int row) {
  for (int c = 0; c < 10; ++c)
    if (CellShown(CellIndex(c, row))) return false;
  return true;
}

// The 59 characters of the prompt line at (150, 325) are black.
bool PromptLineBlank() {
  return BoxIs(150, 325, 622, 333, 0);
}

class FileMenuTest : public testing_support::EditorFixture {
 protected:
  // Starts the editor with StartMap in memory and on screen, the cursor on
  // (100, 50), field type 7 and a GO field remembered at cell 5; then types
  // the script. The exit code, or -1 when the keys ran out.
  int Run(const std::string& script) {
    // The order matters. The map is set after StartUp and drawn before the cursor is placed,
    // because RedrawMap puts the cursor back to (0, 0). The keys come last, when the whole state
    // is in place.
    StartUp();
    MapGrid = StartMap;
    ClearMapArea();
    RedrawMap();
    CursorX = StartX;
    CursorY = StartY;
    CurrentFieldType = StartType;
    GoCellIndex = StartGoCell;
    return ContinueWithKeys(script);
  }
  // The fixture as at the start of a test, with an empty maps folder.
  void Fresh() {
    // SetUp is called by hand because GoogleTest runs it once per test, not per case. Unread keys
    // and the count of closed graphics screens would otherwise carry over; remove_all also copes
    // with a maps folder that is missing or has become a plain file.
    EditorFixture::SetUp();
    host.keys.clear();
    host.graphics_closed = 0;
    fs::remove_all(drive.Maps());
    fs::create_directories(drive.Maps());
  }
  void WriteAutosave(const Grid& grid) { WriteBytes(drive.Maps() / "auto.map", MapText(grid)); }
  int Attribute(std::size_t row, std::size_t column) const {
    return platform::GetTextScreen()[row * platform::TextColumns + column].attribute;
  }

  testing_support::TempDrive drive;
};

TEST_F(FileMenuTest, WaysOutAndTheStateTheyLeave) {
  enum class After { Kept, Cleared, Autosave };
  struct Case {
    const char* script;
    std::uint8_t last_key;
    After grid;
    bool cursor_to_origin;  // and CurrentFieldType 0
  };
  // Leaving the load list with Esc keeps the map but still moves the cursor to the origin and sets
  // type 0. Leaving the name entry with Esc changes neither.
  const Case cases[] = {
      {"<Esc>N", 'N', After::Cleared, false},        {"<Esc>n", 'n', After::Cleared, false},
      {"<Esc>sname<Enter>", 13, After::Kept, false}, {"<Esc>Sname<Esc>", 27, After::Kept, false},
      {"<Esc>l<Enter>", 13, After::Autosave, true},  // auto.map is the only entry
      {"<Esc>L<Esc>", 27, After::Kept, true},        {"<Esc>a", 'a', After::Autosave, true},
      {"<Esc>A", 'A', After::Autosave, true},        {"<Esc>x", 'x', After::Kept, false},
      {"<Esc><Esc>", 27, After::Kept, false},        {"<Esc><Enter>", 13, After::Kept, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Fresh();
    // Written before the run, so that a load has something to find that differs from the map in
    // memory.
    WriteAutosave(AutosaveMap);
    EXPECT_EQ(Run(c.script), -1);
    EXPECT_EQ(LastKey, c.last_key);
    // Holds for each case: even a cleared or loaded map leaves the remembered GO cell alone.
    EXPECT_EQ(GoCellIndex, StartGoCell);
    EXPECT_TRUE(PromptLineBlank());
    switch (c.grid) {
      case After::Kept:
        EXPECT_EQ(MapGrid, StartMap);
        EXPECT_TRUE(RowShown(20));
        break;
      case After::Cleared:
        EXPECT_EQ(MapGrid, Grid{});
        EXPECT_TRUE(RowBlank(20));
        break;
      case After::Autosave:
        EXPECT_EQ(MapGrid, AutosaveMap);
        EXPECT_TRUE(RowBlank(20));
        EXPECT_TRUE(RowShown(25));
        break;
    }
    if (c.cursor_to_origin) {
      EXPECT_EQ(CursorX, 0);
      EXPECT_EQ(CursorY, 0);
      EXPECT_EQ(CurrentFieldType, 0);
    } else {
      EXPECT_EQ(CursorX, StartX);
      EXPECT_EQ(CursorY, StartY);
      EXPECT_EQ(CurrentFieldType, StartType);
    }
    // The cursor frame stands where the cursor is.
    EXPECT_EQ(CountInBox(CursorX, CursorY, CursorX + 10, CursorY + 10, 15), 40);
  }
}

TEST_F(FileMenuTest, KeyThatIsNoCommandActsInTheEditor) {
  EXPECT_EQ(Run("<Esc>M"), -1);
  EXPECT_EQ(CursorX, StartX + 10);
  EXPECT_TRUE(PromptLineBlank());

  Fresh();
  // The space is no menu command, so the editor places type 7 at column 10, row 5.
  EXPECT_EQ(Run("<Esc><Space>"), -1);
  EXPECT_EQ(MapGrid[CellIndex(StartX / 10, StartY / 10)], StartType);

  Fresh();
  EXPECT_EQ(Run("<Esc><Up>"), -1);  // the menu takes the 0, the editor the 72
  EXPECT_EQ(CursorY, StartY - 10);
  EXPECT_EQ(MapGrid, StartMap);
}

TEST_F(FileMenuTest, MenuPromptAndNamePrompt) {
  EXPECT_EQ(Run("<Esc>"), -1);
  EXPECT_EQ(TextAt(150, 325, 59, 12), MenuPrompt);
  Fresh();
  EXPECT_EQ(Run("<Esc>s"), -1);
  EXPECT_EQ(TextAt(150, 325, 33, 5), NamePrompt);
  EXPECT_TRUE(BoxIs(414, 325, 622, 333, 0));  // the 26 blanks wipe the rest of the menu prompt
}

TEST_F(FileMenuTest, NameEntryShowsSixCharactersAndBackspaceBlanks) {
  EXPECT_EQ(Run("<Esc>sLev1xyz"), -1);
  // Name characters stand 10 pixels apart, so the sixth is at x = 560 and a seventh would be at
  // 570.
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(TextAt(510 + 10 * k, 325, 1, 14), std::string(1, "Lev1xy"[k])) << k;
  EXPECT_TRUE(BoxIs(570, 325, 622, 333, 0));  // the seventh is not drawn

  Fresh();
  // The z was refused as a seventh character, so Backspace removes the y at 560. Typing z again
  // then gives Lev1xz.
  EXPECT_EQ(Run("<Esc>sLev1xyz<Bksp>"), -1);
  EXPECT_TRUE(BoxIs(560, 325, 568, 333, 0));
  EXPECT_EQ(TextAt(550, 325, 1, 14), "x");

  Fresh();
  EXPECT_EQ(Run("<Esc>sLev1xyz<Bksp>z<Enter>"), -1);
  EXPECT_EQ(FolderEntries(drive.Maps()), std::vector<std::string>{"Lev1xz.map"});
  EXPECT_EQ(ReadBytes(drive.Maps() / "Lev1xz.map"), MapText(StartMap));
  EXPECT_TRUE(PromptLineBlank());  // a save that works shows nothing
}

TEST_F(FileMenuTest, NameEntryKeys) {
  struct Case {
    const char* script;
    std::vector<std::string> files;  // in the maps folder afterwards
  };
  // Codes 48 to 122 enter the name. The arrows send 0, which is dropped, and then 77 or 72, which
  // are M and H. The characters / (47) and { (123) lie just outside the range.
  const Case cases[] = {
      {"<Esc>s<Bksp>x<Enter>", {"x.map"}},        // Backspace on an empty name
      {"<Esc>s<Right><Up><Enter>", {"MH.map"}},   // the arrows' second codes
      {"<Esc>s9@^_`a<Enter>", {"9@^_`a.map"}},    // 48..122, taken as typed
      {"<Esc>sa/{|}~<Tab>c<Enter>", {"ac.map"}},  // other codes are ignored
      {"<Esc>sabc<Bksp><Bksp>d<Enter>", {"ad.map"}}, {"<Esc>sLev1<Esc>", {}},  // Esc writes nothing
      {"<Esc>sauto<Enter>", {"auto.map"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Fresh();
    EXPECT_EQ(Run(c.script), -1);
    EXPECT_EQ(FolderEntries(drive.Maps()), c.files);
  }
}

TEST_F(FileMenuTest, SaveThatFailsShowsTheMessageUntilTheNextWipe) {
  struct Case {
    const char* script;
    const char* why;
  };
  // The colon, question mark, backslash and brackets lie within 48 to 122, so the name entry
  // accepts them and it is the save that fails.
  const Case cases[] = {
      {"<Esc>sa:b<Enter>", "a colon"},
      {"<Esc>s?<Enter>", "a question mark"},
      {"<Esc>s<Enter>", "an empty base name, .map"},
      {"<Esc>sa\\b<Enter>", "no folder a"},
      {"<Esc>sa[1]<Enter>", "brackets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Fresh();
    EXPECT_EQ(Run(c.script), -1);
    EXPECT_EQ(LastKey, 13);
    EXPECT_EQ(TextAt(150, 325, 38, 12), SaveFailed);
    EXPECT_TRUE(BoxIs(150 + 8 * 38, 325, 622, 333, 0));
    EXPECT_EQ(FolderEntries(drive.Maps()), std::vector<std::string>{});
    EXPECT_EQ(MapGrid, StartMap);
    host.Type("<Esc>x");  // the next wipe of the prompt line
    EXPECT_EQ(ContinueWithKeys(""), -1);
    EXPECT_TRUE(PromptLineBlank());
  }
}

TEST_F(FileMenuTest, FailedSaveOverAnExistingMapKeepsIt) {
  const std::string old_map = MapText(AutosaveMap);
  WriteBytes(drive.Maps() / "lev1.map", old_map);
  {
    // A map takes at least 1920 * 2 = 3840 bytes, so the write breaks off at 1000. The old file
    // must survive whole, with no partial file beside it. The limit ends with this block, before
    // the results are read.
    testing_support::FileSizeLimit full_disk(1000);
    EXPECT_EQ(Run("<Esc>slev1<Enter>"), -1);
  }
  EXPECT_EQ(ReadBytes(drive.Maps() / "lev1.map"), old_map);
  EXPECT_EQ(FolderEntries(drive.Maps()), std::vector<std::string>{"lev1.map"});
  EXPECT_EQ(TextAt(150, 325, 38, 12), SaveFailed);

  // A read-only map is not overwritten, whoever runs.
  fs::permissions(drive.Maps() / "lev1.map", fs::perms::owner_read);
  // SetUp and not Fresh, which would delete the read-only map this part needs.
  EditorFixture::SetUp();
  EXPECT_EQ(Run("<Esc>sLEV1<Enter>"), -1);
  EXPECT_EQ(ReadBytes(drive.Maps() / "lev1.map"), old_map);
  EXPECT_EQ(TextAt(150, 325, 38, 12), SaveFailed);
}

TEST_F(FileMenuTest, SaveOverALongerMap) {
  // 6000 bytes against the new map's 3840: a tail left from the old file would break the
  // comparison.
  WriteBytes(drive.Maps() / "lev1.map", std::string(6000, '9'));
  EXPECT_EQ(Run("<Esc>sLev1<Enter>"), -1);
  EXPECT_EQ(FolderEntries(drive.Maps()),
            std::vector<std::string>{"lev1.map"});  // found ignoring case
  EXPECT_EQ(ReadBytes(drive.Maps() / "lev1.map"), MapText(StartMap));
}

TEST_F(FileMenuTest, AutosaveLoadWithoutAutosaveGivesAnEmptyMap) {
  EXPECT_EQ(Run("<Esc>a"), -1);
  EXPECT_EQ(MapGrid, Grid{});
  EXPECT_TRUE(RowBlank(20));
  EXPECT_TRUE(PromptLineBlank());
}

TEST_F(FileMenuTest, QuitWritesTheAutosaveAndShowsTheExitScreen) {
  EXPECT_EQ(RunEditorWithKeys("<Esc>qbye<Enter>"), 0);
  std::string empty_map;
  for (int i = 0; i < 1920; ++i) empty_map += "0 ";
  EXPECT_EQ(ReadBytes(drive.Maps() / "auto.map"), empty_map);
  EXPECT_EQ(host.graphics_closed, 1);
  // Codes 0x81 and 0x84 are the umlauts of the DOS code page. One literal is split after \x81
  // because the c that follows is a hex digit and would be read as part of the escape.
  const std::vector<std::string> rows = {
      "",
      "Danke f\x81r das Nutzen des Leveleditors von ZEB",
      "",
      "==> Die aktuelle Karte wurde unter auto.map gesichert.",
      "==> Zum Laden einfach im Men\x81 \"A\" f\x81r autosave laden w\x84hlen...",
      "",
      "",
      "",
      "",
      "Zum Beenden Enter dr\x81"
      "cken...",
      "bye",
      "",
  };
  for (std::size_t r = 0; r < rows.size(); ++r)
    EXPECT_EQ(ConsoleRow(static_cast<int>(r)), rows[r]) << r;
  EXPECT_EQ(rows[1].size(), 45u);
  EXPECT_EQ(rows[4].size(), 62u);
  // Colours change within row 1: columns 0 to 41 are light red, and the last three characters
  // differ.
  for (std::size_t col = 0; col < 42; ++col) EXPECT_EQ(Attribute(1, col), 0x0C) << col;
  for (std::size_t col = 42; col < 45; ++col)
    EXPECT_EQ(Attribute(1, col), 0x8E) << col;  // blinking yellow
  for (std::size_t col = 0; col < 54; ++col) EXPECT_EQ(Attribute(3, col), 0x09) << col;
  for (std::size_t col = 0; col < 62; ++col) EXPECT_EQ(Attribute(4, col), 0x09) << col;
  for (std::size_t col = 0; col < 28; ++col) EXPECT_EQ(Attribute(9, col), 0x08) << col;
  EXPECT_EQ(platform::TextCursorRow(), 11);
}

TEST_F(FileMenuTest, QuitWaitsForEnter) {
  // The keys run out while the exit screen waits for Enter. The complete file shows that the
  // autosave is written before the wait, not after it.
  EXPECT_EQ(RunEditorWithKeys("<Esc>Q"), -1);
  EXPECT_EQ(ReadBytes(drive.Maps() / "auto.map").size(), 3840u);
  EXPECT_EQ(ConsoleRow(9),
            "Zum Beenden Enter dr\x81"
            "cken...");
}

TEST_F(FileMenuTest, AutosaveOfAnEarlierRunLoadsTheSameMap) {
  EXPECT_EQ(Run("<Esc>q<Enter>"), 0);
  EXPECT_EQ(ReadBytes(drive.Maps() / "auto.map"), MapText(StartMap));
  // Resets the editor but keeps the drive, so the map can come back only from the file.
  EditorFixture::SetUp();
  EXPECT_EQ(RunEditorWithKeys("<Esc>a"), -1);
  EXPECT_EQ(MapGrid, StartMap);
  EXPECT_TRUE(RowShown(20));
}

TEST_F(FileMenuTest, QuitWithAFailedAutosaveSaysSoAndEndsWithCode1) {
  WriteAutosave(AutosaveMap);
  fs::permissions(drive.Maps() / "auto.map", fs::perms::owner_read);
  EXPECT_EQ(Run("<Esc>q<Enter>"), 1);
  EXPECT_EQ(ReadBytes(drive.Maps() / "auto.map"), MapText(AutosaveMap));
  // The failure screen has one line less than the normal one, so the request for Enter stands in
  // row 8 instead of 9.
  const std::vector<std::string> rows = {
      "",
      "Danke f\x81r das Nutzen des Leveleditors von ZEB",
      "",
      "==> FEHLER: Die Karte konnte nicht unter auto.map gesichert werden!",
      "",
      "",
      "",
      "",
      "Zum Beenden Enter dr\x81"
      "cken...",
  };
  for (std::size_t r = 0; r < rows.size(); ++r)
    EXPECT_EQ(ConsoleRow(static_cast<int>(r)), rows[r]) << r;
  for (std::size_t col = 0; col < 67; ++col) EXPECT_EQ(Attribute(3, col), 0x0C) << col;
  EXPECT_EQ(Attribute(8, 0), 0x08);

  Fresh();
  fs::remove_all(drive.Maps());
  WriteBytes(drive.Maps(), "");  // a file where the maps folder should be
  EXPECT_EQ(Run("<Esc>q<Enter>"), 1);
  EXPECT_EQ(ConsoleRow(3), "==> FEHLER: Die Karte konnte nicht unter auto.map gesichert werden!");
}

TEST_F(FileMenuTest, ClosingTheWindowWritesTheAutosave) {
  platform::SetCloseHandler(filemenu::AutosaveOnClose);
  StartUp();
  MapGrid = StartMap;
  EXPECT_NO_THROW(platform::RunCloseHandler());
  EXPECT_EQ(ReadBytes(drive.Maps() / "auto.map"), MapText(StartMap));

  fs::permissions(drive.Maps() / "auto.map", fs::perms::owner_read);
  MapGrid = AutosaveMap;
  // On failure the handler ends the process, which the test host turns into an exception. Catching
  // it here gives access to the exit code; if the handler returns instead, ADD_FAILURE reports it.
  try {
    platform::RunCloseHandler();
    ADD_FAILURE() << "a failed autosave must end the process";
  } catch (const testing_support::ProcessEnded& end) {
    EXPECT_EQ(end.exit_code, 1);
  }
  // Still the first map and not AutosaveMap: the failed write left the earlier autosave as it was.
  EXPECT_EQ(ReadBytes(drive.Maps() / "auto.map"), MapText(StartMap));
  // The handler is held by the platform and not by the fixture, so it is removed before other
  // tests run.
  platform::SetCloseHandler(nullptr);
}

}  // namespace
