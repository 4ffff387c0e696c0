/*
 * Checks text and number output, typed input and the start of graphics, using a simulated host
 * that supplies keys, counts bells and turns the end of the process into an exception. SetUp
 * starts graphics before each fixture test, and the output tests first paint the screen in colour
 * 7 so that the extent of an erased box can be measured. Input tests queue their keys before
 * calling a reader. The number conversion is tested apart from the screen through a table of typed
 * texts.
 */
#include "gfxtext/gfxtext.h"

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/graph.h"
#include "tests/support/editor_fixture.h"

namespace {

using namespace platform;
using gfxtext::ConvertTypedNumber;
using testing_support::BoxIs;
using testing_support::ConsoleRow;
using testing_support::CountInBox;
using testing_support::ProcessEnded;
using testing_support::TextAt;

class GfxTextTest : public testing_support::EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    gfxtext::InitGraphics("c:\\zeb\\zeb\\graph");
  }
  // Paints the whole screen in colour 7 so that erased boxes show.
  void PaintScreen() {
    SetColor(7);
    for (int y = 0; y < ScreenHeight; ++y) Line(0, y, ScreenWidth - 1, y);
  }
};

TEST_F(GfxTextTest, StartUpFailureWritesMessageAndEndsWithZero) {
  // SetUp has already started graphics once, so device and console are put back before the start
  // that must fail.
  ResetGraphicsDevice();
  ResetConsole();
  host.graphics_available = false;
  try {
    gfxtext::InitGraphics("c:\\zeb\\zeb\\graph");
    // Reached only if InitGraphics returns; the expected way out is the ProcessEnded exception,
    // with exit code 0 despite the failure.
    FAIL() << "did not end";
  } catch (const ProcessEnded& end) {
    EXPECT_EQ(end.exit_code, 0);
  }
  EXPECT_EQ(ConsoleRow(0), "Grafiktreiber nicht ok oder nicht gefunden...");
  EXPECT_TRUE(ConsoleDirectWrite);
}

TEST_F(GfxTextTest, StartUpTurnsDirectWriteOff) {
  EXPECT_EQ(GraphResult(), 0);
  EXPECT_FALSE(ConsoleDirectWrite);
}

TEST_F(GfxTextTest, WriteTextAtErasesItsBoxAndDrawsInTheDrawingColour) {
  PaintScreen();
  SetColor(14);
  gfxtext::WriteTextAt(100, 50, "Ab");
  EXPECT_EQ(TextAt(100, 50, 2, 14), "Ab");
  EXPECT_EQ(CountInBox(100, 50, 116, 58, 7), 0);  // box of 8n + 1 by 9
  // The four strips one pixel outside the box keep colour 7, so the erased box is no larger than
  // 17 by 9.
  EXPECT_TRUE(BoxIs(99, 49, 117, 49, 7));
  EXPECT_TRUE(BoxIs(99, 59, 117, 59, 7));
  EXPECT_TRUE(BoxIs(99, 50, 99, 58, 7));
  EXPECT_TRUE(BoxIs(117, 50, 117, 58, 7));
  EXPECT_EQ(GetColor(), 14);
  // The whole screen is the viewport again.
  PutPixel(0, 0, 3);
  EXPECT_EQ(testing_support::Pixel(0, 0), 3);
}

TEST_F(GfxTextTest, EmptyTextErasesOnePixelColumn) {
  PaintScreen();
  gfxtext::WriteTextAt(10, 20, "");
  EXPECT_TRUE(BoxIs(10, 20, 10, 28, 0));
  // With n = 0 the width 8n + 1 is 1, which leaves 1 * 9 erased pixels.
  EXPECT_EQ(CountInBox(0, 0, 639, 479, 0), 9);
}

TEST_F(GfxTextTest, WriteNumberAtNegative) {
  PaintScreen();
  SetColor(15);
  gfxtext::WriteNumberAt(30, 40, -5);
  EXPECT_EQ(TextAt(30, 40, 2, 15), "-5");
  EXPECT_EQ(CountInBox(30, 40, 46, 48, 7), 0);  // 17 by 9
  EXPECT_EQ(CountInBox(0, 0, 639, 479, 7), 640 * 480 - 17 * 9);
}

TEST_F(GfxTextTest, ReadTextAtTakesPrintableCodesAndBackspace) {
  SetColor(14);
  // Esc, Tab, the characters { | } ~ and both bytes of the letter outside ASCII are passed over; z
  // is taken and then removed by the backspace.
  host.Type("a<Esc><Tab>{|}~\xC3\xA4z<Bksp>Q<Up><Enter>rest");
  std::string text;
  gfxtext::ReadTextAt(300, 325, text);
  EXPECT_EQ(text, "aQH");  // Up gives 0, not taken, then 72 'H', taken
  EXPECT_EQ(TextAt(300, 325, 3, 14), "aQH");
  EXPECT_TRUE(BoxIs(324, 325, 340, 333, 0));  // the removed z's place was erased too
  // Reading ends at Enter, so the four keys of "rest" stay queued for the next reader.
  EXPECT_EQ(host.KeysLeft(), 4u);
}

TEST_F(GfxTextTest, ReadTextAtEnterAloneAndBackspaceOnEmpty) {
  host.Type("<Bksp><Bksp><Enter>");
  // The old content must go: the reader starts from an empty text and does not append.
  std::string text = "old";
  gfxtext::ReadTextAt(0, 0, text);
  EXPECT_EQ(text, "");
}

TEST_F(GfxTextTest, ReadTextAtStopsAt255Characters) {
  host.Type(std::string(300, 'x') + "<Enter>");
  std::string text;
  gfxtext::ReadTextAt(0, 0, text);
  EXPECT_EQ(text, std::string(255, 'x'));
}

TEST_F(GfxTextTest, ReadNumberAtRingsTheBellForNoNumber) {
  host.Type("1a<Enter>");
  // Starts at 9 so that the 0 found afterwards must have been written by the failed read.
  std::int16_t n = 9;
  gfxtext::ReadNumberAt(300, 325, n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(host.bells, 1);
  EXPECT_EQ(ConsoleRow(0), "");  // the bell writes nothing
  host.Type("  7<Enter>");
  gfxtext::ReadNumberAt(300, 325, n);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(host.bells, 1);
}

struct NumberCase {
  const char* typed;
  std::optional<std::int16_t> value;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NumberCase.
void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << '"' << c.typed << '"';
}

class TypedNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(TypedNumbers, Convert) {
  EXPECT_EQ(ConvertTypedNumber(GetParam().typed), GetParam().value) << GetParam().typed;
}

// A number must fit 32 bits and then keeps its low 16 bits as a signed value: 70000 - 65536 =
// 4464, and 2147483647 ends in FFFF hex, which is -1. Hex may use all 32 bits, but decimal
// 2147483648 is refused. Leading blanks are allowed, trailing ones are not.
INSTANTIATE_TEST_SUITE_P(
    Entries, TypedNumbers,
    ::testing::Values(NumberCase{"7", 7}, NumberCase{"  7", 7}, NumberCase{"+7", 7},
                      NumberCase{"-0", 0}, NumberCase{"$e", 14}, NumberCase{"$E", 14},
                      NumberCase{"-$10", -16}, NumberCase{"14", 14}, NumberCase{"-5", -5},
                      NumberCase{"70000", 4464}, NumberCase{"2147483647", -1},
                      NumberCase{"-2147483648", 0}, NumberCase{"$FFFFFFFF", -1},
                      NumberCase{"$10000", 0}, NumberCase{"2147483648", std::nullopt},
                      NumberCase{"$100000000", std::nullopt}, NumberCase{"7 ", std::nullopt},
                      NumberCase{"1a", std::nullopt}, NumberCase{"", std::nullopt},
                      NumberCase{"   ", std::nullopt}, NumberCase{"-", std::nullopt},
                      NumberCase{"$", std::nullopt}, NumberCase{"+-1", std::nullopt},
                      NumberCase{"$g", std::nullopt}, NumberCase{"a", std::nullopt}));

}  // namespace
