/*
 * Checks the text console against a scripted host: typed keys go in through host, and the tests
 * read back text cells, cursor, bell count or frame buffer. Two exceptions stand in for what would
 * otherwise stop the test run, a read with no keys left and the end of the process. Graphics mode
 * and the direct write switch are shared state, so the graphics bell tests set both themselves.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include "platform/graph.h"
#include "tests/support/editor_fixture.h"

namespace {

using namespace platform;
using testing_support::ConsoleRow;
using testing_support::KeysExhausted;
using testing_support::ProcessEnded;

class ConsoleTest : public testing_support::EditorFixture {
 protected:
  std::uint8_t AttributeAt(std::size_t col, std::size_t row) {
    return GetTextScreen()[row * TextColumns + col].attribute;
  }
};

TEST_F(ConsoleTest, ExtendedKeyComesAsTwoReads) {
  host.Type("<Up>a");
  EXPECT_EQ(WaitKey(), 0);
  EXPECT_EQ(WaitKey(), 72);
  EXPECT_EQ(WaitKey(), 'a');
  // With the script used up the read throws, where a real keyboard would wait.
  EXPECT_THROW(WaitKey(), KeysExhausted);
}

TEST_F(ConsoleTest, ColoursAndBlink) {
  InitConsole();
  // 142 is 128 + 14: the 128 becomes the blink bit of the attribute and 14 the text colour.
  SetConsoleColor(142);
  WriteConsole("Z");
  SetConsoleColor(9);
  WriteConsole("Y");
  EXPECT_EQ(AttributeAt(0, 0), 0x80 | 14);
  EXPECT_EQ(AttributeAt(1, 0), 9);
  // Clearing fills the cells with the colour set at that moment, down to the last corner, and
  // takes the cursor home.
  SetConsoleColor(12);
  ClearTextScreen();
  EXPECT_EQ(TextCursorColumn(), 0);
  EXPECT_EQ(TextCursorRow(), 0);
  EXPECT_EQ(AttributeAt(79, 24), 12);
  EXPECT_EQ(ConsoleRow(0), "");
}

TEST_F(ConsoleTest, LinesAndBellWriteNothingForCharacterSeven) {
  InitConsole();
  WriteConsoleLine("ab");
  WriteConsoleLine();
  WriteConsole("\x07");
  // Landing alone in row 2 shows that the empty line moved down one row and that character 7 took
  // no cell.
  WriteConsole("c");
  EXPECT_EQ(ConsoleRow(0), "ab");
  EXPECT_EQ(ConsoleRow(1), "");
  EXPECT_EQ(ConsoleRow(2), "c");
  EXPECT_EQ(host.bells, 1);
}

TEST_F(ConsoleTest, BellDuringGraphicsLeavesTheScreenAlone) {
  int driver = 0, mode = 0;
  InitGraph(driver, mode, "");
  ConsoleDirectWrite = false;  // as the graphics start-up leaves it
  SetColor(4);
  // The diagonal gives the picture contents that a scroll or a drawn character would disturb.
  Line(0, 0, 639, 479);
  std::vector<std::uint8_t> before(FrameBuffer(), FrameBuffer() + ScreenWidth * ScreenHeight);
  WriteConsole("\x07");
  EXPECT_TRUE(std::equal(before.begin(), before.end(), FrameBuffer()));
  EXPECT_EQ(host.bells, 1);
}

// Direct writes go into the memory of the text screen, which nobody sees in
// graphics mode: only the BIOS path sounds the bell there.
TEST_F(ConsoleTest, BellSoundsInGraphicsOnlyWithoutDirectWrites) {
  struct Case {
    bool graphics;
    bool direct_write;
    int bells;
  };
  for (const Case c :
       {Case{false, true, 1}, Case{false, false, 1}, Case{true, false, 1}, Case{true, true, 0}}) {
    // Undoes the graphics mode of an earlier round, so each row starts from text mode whatever the
    // order of the table.
    ResetGraphicsDevice();
    host.bells = 0;
    int driver = 0, mode = 0;
    if (c.graphics) InitGraph(driver, mode, "");
    ConsoleDirectWrite = c.direct_write;
    WriteConsole("\x07");
    EXPECT_EQ(host.bells, c.bells) << "graphics " << c.graphics << ", direct " << c.direct_write;
  }
}

TEST_F(ConsoleTest, WaitForEnterEchoesAndBackspaces) {
  // Backspace takes the b away, the arrow's two codes are ignored and Enter moves to the next row.
  // Reading stops there, so the x stays queued.
  host.Type("ab<Bksp>c<Up>d<Enter>x");
  WriteConsole(">");
  WaitForEnter();
  EXPECT_EQ(ConsoleRow(0), ">acd");
  EXPECT_EQ(TextCursorRow(), 1);
  EXPECT_EQ(host.KeysLeft(), 1u);
}

TEST_F(ConsoleTest, WritesScrollAtTheBottom) {
  // Each line ends by moving down, so the 26th leaves the cursor on a blank bottom row: two
  // scrolls have pushed out 0 and 1, and 25 stands in row 23.
  for (int i = 0; i < 26; ++i) WriteConsoleLine(std::to_string(i));
  EXPECT_EQ(ConsoleRow(0), "2");
  EXPECT_EQ(ConsoleRow(23), "25");
}

TEST_F(ConsoleTest, CtrlBreakEndsWith255AtKeyReadOrConsoleWrite) {
  host.Type("<Ctrl-Break>");
  try {
    WaitKey();
    FAIL() << "no end";
  } catch (const ProcessEnded& end) {
    EXPECT_EQ(end.exit_code, 255);
  }
  EXPECT_EQ(ConsoleRow(0), "^C");
  EXPECT_EQ(TextCursorRow(), 1);

  // Clears the first ^C, so the second check cannot pass on it.
  ResetConsole();
  // This time no key is read, and the write itself has to notice the break; the x does not appear.
  host.break_pending = true;
  try {
    WriteConsole("x");
    FAIL() << "no end";
  } catch (const ProcessEnded& end) {
    EXPECT_EQ(end.exit_code, 255);
  }
  EXPECT_EQ(ConsoleRow(0), "^C");
}

}  // namespace
