/*
 * Feeds scripted keys to the editor's main loop, then compares the shared editor state (cursor,
 * field type, last key) with what was drawn, reading text and frames back by pixel position. A run
 * yields -1 when its keys run out, so a script can stop at a prompt and leave it on screen. A
 * value that changes without being redrawn fails as surely as a wrong value.
 */
#include "editor/main_loop.h"

#include <gtest/gtest.h>

#include "editor/editor_state.h"
#include "platform/graph.h"
#include "tests/support/editor_fixture.h"

namespace {

using namespace editor;
using testing_support::BoxIs;
using testing_support::CountInBox;
using testing_support::Pixel;
using testing_support::TextAt;

constexpr int Yellow = 14;
constexpr int White = 15;
constexpr int Brown = 6;

class MainLoopTest : public testing_support::EditorFixture {
 protected:
  // The four values of the status line as the screen shows them.
  std::string StatusValues() {
    return Trim(TextAt(165, 380, 3, White)) + "," + Trim(TextAt(215, 380, 3, White)) + "," +
           Trim(TextAt(310, 380, 2, White)) + "," + Trim(TextAt(380, 380, 4, White));
  }
  static std::string Trim(std::string s) {
    // With nothing but '?' and blanks, find_last_not_of gives npos; npos + 1 wraps to 0 and the
    // whole string is erased.
    s.erase(s.find_last_not_of("? ") + 1);
    return s;
  }
  std::string CurrentTypeShown() { return Trim(TextAt(67, 380, 2, White)); }
  // The white cursor frame lies on the outline of the cell at (x, y) alone.
  bool CursorFrameAt(int x, int y) {
    // The outline of an 11 by 11 square has 4 * 10 = 40 pixels, so the count rules out remains of
    // an earlier frame. A frame cut off by the screen edge has fewer and fails here.
    int white_in_map = CountInBox(0, 0, 639, 300, White);
    return white_in_map == 40 && BoxIs(x, y, x + 10, y, White) &&
           BoxIs(x, y + 10, x + 10, y + 10, White) && BoxIs(x, y, x, y + 10, White) &&
           BoxIs(x + 10, y, x + 10, y + 10, White);
  }
};

TEST_F(MainLoopTest, StartUpScreenBeforeTheFirstKey) {
  EXPECT_EQ(RunEditorWithKeys(""), -1);
  // The F is brown, so a read for yellow finds a gap at the second character, x = 1 + 8 = 9.
  EXPECT_EQ(TextAt(1, 380, 8, Yellow), "( )eld #");
  EXPECT_EQ(TextAt(9, 380, 1, Brown), "F");
  EXPECT_EQ(TextAt(150, 380, 2, Yellow), "X:");
  EXPECT_EQ(TextAt(200, 380, 2, Yellow), "Y:");
  EXPECT_EQ(TextAt(245, 380, 8, Yellow), "Feldart:");
  EXPECT_EQ(TextAt(340, 380, 5, Yellow), "Feld:");
  EXPECT_EQ(StatusValues(), "0,0,0,0");
  EXPECT_EQ(CurrentTypeShown(), "0");
  EXPECT_TRUE(CursorFrameAt(0, 0));
  EXPECT_EQ(GoCellIndex, -1);
}

struct MoveCase {
  const char* keys;
  int x, y;
  const char* status;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << '"' << c.keys << '"';
}

class CursorMoves : public MainLoopTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(CursorMoves, FollowTheKeysWithinTheGrid) {
  RunEditorWithKeys(GetParam().keys);
  EXPECT_EQ(CursorX, GetParam().x);
  EXPECT_EQ(CursorY, GetParam().y);
  EXPECT_EQ(StatusValues(), GetParam().status);
  EXPECT_TRUE(CursorFrameAt(GetParam().x, GetParam().y));
}

// Arrow keys send 0 and then 72, 75, 77 or 80, the codes of H, K, M and P, so these capitals move
// the cursor too. The last status value is row * 64 + column: (10, 10) gives 64 + 1 = 65.
INSTANTIATE_TEST_SUITE_P(
    Keys, CursorMoves,
    ::testing::Values(MoveCase{"<Right><Down>", 10, 10, "10,10,0,65"},
                      MoveCase{"MP", 10, 10, "10,10,0,65"}, MoveCase{"MMHK", 10, 0, "10,0,0,1"},
                      MoveCase{"mphk", 0, 0, "0,0,0,0"}, MoveCase{"<Up><Left>", 0, 0, "0,0,0,0"},
                      MoveCase{"<Alt-H>", 0, 0, "0,0,0,0"},  // second code 35 is no move
                      MoveCase{"<#0>P", 0, 10, "0,10,0,64"}));

TEST_F(MainLoopTest, BottomRightCornerHolds) {
  // 63 steps right and 29 down reach the corner; the surplus keys must change nothing.
  RunEditorWithKeys(std::string(70, 'M') + std::string(35, 'P'));
  EXPECT_EQ(CursorX, 630);
  EXPECT_EQ(CursorY, 290);
  EXPECT_EQ(StatusValues(), "630,290,0,1919");
  // The frame's right edge would be x = 640, off the screen.
  EXPECT_TRUE(BoxIs(630, 290, 639, 290, White));
  EXPECT_TRUE(BoxIs(630, 300, 639, 300, White));
  EXPECT_TRUE(BoxIs(630, 290, 630, 300, White));
}

TEST_F(MainLoopTest, ArrowKeyTakesTwoPasses) {
  RunEditorWithKeys("");
  host.Type("<Right>");
  // Takes the 0 in advance, since a pass acts on the key already read before it reads another. The
  // second pass therefore moves the cursor first and then throws for want of keys.
  ReadNextKey();
  MainLoopPass();  // acts on the first code, 0: no move; reads 77
  EXPECT_EQ(CursorX, 0);
  EXPECT_EQ(LastKey, 77);
  EXPECT_THROW(MainLoopPass(), testing_support::KeysExhausted);
  EXPECT_EQ(CursorX, 10);
  EXPECT_TRUE(CursorFrameAt(10, 0));
}

TEST_F(MainLoopTest, FieldNumberOutsideTheRangeIsAskedAgain) {
  RunEditorWithKeys("F15<Enter>");
  EXPECT_EQ(TextAt(1, 325, 29, Yellow), "Geben sie die Feldnummer ein:");
  EXPECT_TRUE(BoxIs(300, 325, 639, 333, 0));  // the 42 blanks wiped the 15
  EXPECT_EQ(CurrentFieldType, 0);
  RunEditorWithKeys("F15<Enter>7<Enter>");
  EXPECT_EQ(CurrentFieldType, 7);
  EXPECT_EQ(CurrentTypeShown(), "7");
  EXPECT_TRUE(BoxIs(0, 325, 639, 335, 0));
  EXPECT_EQ(host.bells, 0);
}

TEST_F(MainLoopTest, ShorterFieldNumberReplacesLongerOne) {
  RunEditorWithKeys("f14<Enter>F3<Enter>");
  EXPECT_EQ(CurrentFieldType, 3);
  // Read untrimmed, so that a 4 left over from 14 would show as "34".
  EXPECT_EQ(TextAt(67, 380, 2, White), "3 ");
}

TEST_F(MainLoopTest, EntryThatIsNoNumberRingsTheBellAndGivesZero) {
  // Type 9 is set first, so the zero must come from the empty entry and not from the start value.
  RunEditorWithKeys("F9<Enter>F<Enter>");
  EXPECT_EQ(host.bells, 1);
  EXPECT_EQ(CurrentFieldType, 0);
  EXPECT_EQ(CurrentTypeShown(), "0");
  RunEditorWithKeys("Fxy<Enter>");
  EXPECT_EQ(host.bells, 2);
}

TEST_F(MainLoopTest, TypedEntriesThatAreNumbers) {
  // A leading $ makes the entry hexadecimal: $e is 14.
  const std::pair<const char*, int> entries[] = {
      {"  7", 7}, {"+7", 7}, {"$e", 14}, {"$E", 14}, {"-0", 0}};
  for (const auto& [typed, type] : entries) {
    RunEditorWithKeys("F9<Enter>");
    ContinueWithKeys(std::string("F") + typed + "<Enter>");
    EXPECT_EQ(CurrentFieldType, type) << typed;
    EXPECT_EQ(CurrentTypeShown(), std::to_string(type)) << typed;
  }
  EXPECT_EQ(host.bells, 0);
}

TEST_F(MainLoopTest, CtrlBreakEndsWith255) {
  EXPECT_EQ(RunEditorWithKeys("MM<Ctrl-Break>M"), 255);
  EXPECT_EQ(CursorX, 20);
}

TEST_F(MainLoopTest, EscReadsTheMenuKeyInTheSamePass) {
  // The menu takes the M, which is no command there, and the editor still moves one cell right.
  RunEditorWithKeys("<Esc>M");
  EXPECT_EQ(CursorX, 10);
}

}  // namespace
