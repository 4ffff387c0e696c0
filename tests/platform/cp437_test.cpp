// Host names in UTF-8 become DOS names in code page 437: every character DOS
// can show becomes its code, anything else gives no name at all.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using platform::Utf8ToCp437;

// Two characters may share a code: Greek beta and sharp s both give E1, and the house gives 7F
// like the delete code. For such pairs the way back to UTF-8 can return only one of the two.
TEST(Utf8ToCp437, GivesTheCodeOfEachCharacterDosCanShow) {
  const struct {
    const char* name;
    std::string utf8;
    std::string cp437;
  } cases[] = {
      {"nothing", "", ""},
      {"ASCII as it is", "LEVEL_1.MAP", "LEVEL_1.MAP"},
      {"umlauts", "K\xc3\xa4se \xc3\x9c", "K\x84se \x9a"},
      {"a box-drawing line", "\xe2\x95\x90", "\xcd"},
      {"control codes stay for the path rules", "a\x01\x1f", "a\x01\x1f"},
      {"delete and the house of code 127", "\x7f\xe2\x8c\x82", "\x7f\x7f"},
      {"Greek beta as sharp s", "\xce\xb2\xc3\x9f", "\xe1\xe1"},
      {"the no-break space of code 255", "\xc2\xa0", "\xff"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.name;
}

// One bad character refuses the whole name, even when the ones before it would fit, as in price
// with a euro sign. The zero byte needs an explicit length, or the string would end after the a.
TEST(Utf8ToCp437, GivesNoNameForWhatDosCannotHold) {
  const struct {
    const char* name;
    std::string utf8;
  } cases[] = {
      {"a euro sign", "price\xe2\x82\xac"},
      {"an emoji", "\xf0\x9f\x98\x80"},
      {"the smiley code 1 shows, which only the control code gives", "\xe2\x98\xba"},
      {"a zero byte", std::string("a\0b", 3)},
      {"a cut sequence", "ab\xc3"},
      {"a lone continuation byte", "\x80"},
      {"an overlong slash", "\xc0\xaf"},
      {"a surrogate", "\xed\xa0\x80"},
      {"a byte no UTF-8 holds", "\xff"},
  };
  // nullopt is not the same as an empty string, which is the valid result for an empty name.
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp437(c.utf8), std::nullopt) << c.name;
}

TEST(Utf8ToCp437, TakesBackEveryCodeThatCp437ToUtf8Gives) {
  // Starts at 1 because a zero byte is refused. Shared codes such as E1 must survive too, so the
  // character Cp437ToUtf8 picks has to lead back to the same code.
  for (int code = 1; code < 256; ++code) {
    const std::string dos(1, static_cast<char>(code));
    EXPECT_EQ(Utf8ToCp437(platform::Cp437ToUtf8(dos)), dos) << "code " << code;
  }
}

}  // namespace
