/*
 * Feeds key and text events to a WindowKeyboard and reads back the DOS codes it queues. Some keys,
 * such as Alt with a letter or the keypad digits, wait after OnKeyDown, because a text event may
 * follow and decide what they mean. The next key or EndOfEvents settles a key that is still
 * waiting, so the tests make their calls in the order in which the events would arrive. Window
 * commands come back as the result of OnKeyDown and do not enter the queue.
 */
#include "hosts/sdl/window_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hosts::KeyCommand;
using hosts::KeyDown;
using hosts::WindowKeyboard;

// Reads until no code is left. The loop tests whether a code is there and not its value, so the
// leading 0 of a cursor key does not end it. Reading removes the codes, so a second call sees only
// what was queued since.
std::vector<int> Drain(WindowKeyboard& keyboard) {
  std::vector<int> codes;
  while (const auto code = keyboard.NextCode()) codes.push_back(*code);
  return codes;
}

KeyDown Plain(std::string_view scancode_name, char letter = 0) {
  return {scancode_name, letter};
}
// The two flags are Ctrl and then Alt; WithAlt sets the second one.
KeyDown WithCtrl(std::string_view scancode_name, char letter = 0) {
  return {scancode_name, letter, true, false};
}
KeyDown WithAlt(std::string_view scancode_name, char letter = 0) {
  return {scancode_name, letter, false, true};
}

TEST(WindowKeys, KeysWithoutTextGiveTheirDosCodes) {
  struct Case {
    std::string_view sdl_name;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {"Return", {13}},    {"Escape", {27}},    {"Backspace", {8}},  {"Tab", {9}},
      {"Up", {0, 72}},     {"Left", {0, 75}},   {"Right", {0, 77}},  {"Down", {0, 80}},
      {"Home", {0, 71}},   {"End", {0, 79}},    {"PageUp", {0, 73}}, {"PageDown", {0, 81}},
      {"Insert", {0, 82}}, {"Delete", {0, 83}}, {"F1", {0, 59}},     {"F10", {0, 68}},
      {"F11", {0, 133}},   {"F12", {0, 134}},
  };
  for (const Case& c : cases) {
    WindowKeyboard keyboard;
    EXPECT_EQ(keyboard.OnKeyDown(Plain(c.sdl_name)), KeyCommand::None) << c.sdl_name;
    keyboard.EndOfEvents();
    EXPECT_EQ(Drain(keyboard), c.codes) << c.sdl_name;
  }
}

TEST(WindowKeys, KeysThatTypeTextGiveNothingOnTheirOwn) {
  // For these keys the characters come from OnTextInput alone. If the key-down queued a code too,
  // each typed letter would arrive twice. Shift, Pause and an unlocked keypad 5 have no code at
  // all.
  for (const KeyDown& key : {Plain("A", 'a'), Plain("Space"), Plain("Left Shift"), Plain("3"),
                             Plain("Pause"), Plain("Keypad 5")}) {
    WindowKeyboard keyboard;
    keyboard.OnKeyDown(key);
    keyboard.EndOfEvents();
    EXPECT_TRUE(Drain(keyboard).empty()) << key.scancode_name;
  }
}

// The keypad as on a PC. With NumLock off its digits and dot are the grey
// keys; with NumLock on they type their text, which SDL sends after the key.
// Keypad Enter is 13 either way; / * - + only ever type their text.
TEST(WindowKeys, KeypadAsOnAPc) {
  struct Case {
    std::string_view sdl_name;
    std::string_view text;  // what SDL sends after the key; empty for none
    std::vector<int> codes;
  };
  // Keypad 8 appears twice: without text it gives the cursor code 0, 72, with the text "8" only
  // that character. For the dot the text counts and not the name of the key, so a layout that
  // types a comma gets a comma.
  const Case cases[] = {
      {"Keypad Enter", "", {13}}, {"Keypad 8", "", {0, 72}}, {"Keypad 2", "", {0, 80}},
      {"Keypad 4", "", {0, 75}},  {"Keypad 6", "", {0, 77}}, {"Keypad 7", "", {0, 71}},
      {"Keypad 1", "", {0, 79}},  {"Keypad 9", "", {0, 73}}, {"Keypad 3", "", {0, 81}},
      {"Keypad 0", "", {0, 82}},  {"Keypad .", "", {0, 83}}, {"Keypad 8", "8", {'8'}},
      {"Keypad .", ",", {','}},   {"Keypad /", "/", {'/'}},  {"Keypad +", "+", {'+'}},
  };
  for (const Case& c : cases) {
    WindowKeyboard keyboard;
    keyboard.OnKeyDown(Plain(c.sdl_name));
    // Without a text event, EndOfEvents is what turns the waiting key into its cursor code.
    if (!c.text.empty()) keyboard.OnTextInput(c.text);
    keyboard.EndOfEvents();
    EXPECT_EQ(Drain(keyboard), c.codes) << c.sdl_name << " '" << c.text << "'";
  }
  // A key that follows at once delivers the keypad's key first.
  WindowKeyboard keyboard;
  // No EndOfEvents here: Return alone pushes out 0, 77 and then queues its own 13.
  keyboard.OnKeyDown(Plain("Keypad 6"));
  keyboard.OnKeyDown(Plain("Return"));
  EXPECT_EQ(Drain(keyboard), (std::vector<int>{0, 77, 13}));
}

TEST(WindowKeys, TypedTextBecomesCodePage437) {
  struct Case {
    std::string utf8;
    std::vector<int> codes;
  };
  // One text event may hold several characters. One without a code is skipped and its neighbours
  // still arrive: x, euro sign, y gives 120, 121.
  const Case cases[] = {
      {"a", {97}},
      {"M", {77}},
      {" ", {32}},
      {"3", {51}},
      {"\xC3\xA4", {132}},  // ä
      {"\xC3\xB6", {148}},  // ö
      {"\xC3\xBC", {129}},  // ü
      {"\xC3\x9F", {225}},  // ß
      {"\xC3\x84", {142}},  // Ä
      {"ab", {97, 98}},
      {"\xE2\x82\xAC", {}},  // € has no code
      {"x\xE2\x82\xACy", {120, 121}},
  };
  for (const Case& c : cases) {
    WindowKeyboard keyboard;
    keyboard.OnTextInput(c.utf8);
    // Typed text can be read at once, without EndOfEvents.
    EXPECT_EQ(Drain(keyboard), c.codes) << c.utf8;
  }
}

TEST(WindowKeys, CtrlLetterGivesCodes1To26) {
  const std::pair<char, int> cases[] = {{'a', 1}, {'c', 3}, {'m', 13}, {'z', 26}};
  for (const auto& [letter, code] : cases) {
    WindowKeyboard keyboard;
    // The scancode name is the capital letter, for 'c' the string "C". The array must outlive the
    // call, as KeyDown holds only a view of it.
    const char name[] = {static_cast<char>(letter - 'a' + 'A'), 0};
    keyboard.OnKeyDown(WithCtrl(name, letter));
    keyboard.EndOfEvents();
    EXPECT_EQ(Drain(keyboard), std::vector<int>{code}) << letter;
  }
}

TEST(WindowKeys, AltLetterGivesZeroAndTheScanCodeOnce) {
  // SDL sends the letter as text after Alt+letter; it must not arrive twice.
  const std::pair<char, int> cases[] = {{'q', 16}, {'a', 30}, {'x', 45}, {'m', 50}};
  // The second code follows the place of the key on the keyboard and not the alphabet, hence 16
  // for q but 30 for a.
  for (const auto& [letter, scan] : cases) {
    WindowKeyboard keyboard;
    const char name[] = {static_cast<char>(letter - 'a' + 'A'), 0};
    keyboard.OnKeyDown(WithAlt(name, letter));
    keyboard.OnTextInput(std::string(1, letter));
    keyboard.EndOfEvents();
    EXPECT_EQ(Drain(keyboard), (std::vector<int>{0, scan})) << letter;
  }
}

TEST(WindowKeys, AltLetterWithoutTextIsDeliveredAtTheEndOfTheEvents) {
  WindowKeyboard keyboard;
  keyboard.OnKeyDown(WithAlt("X", 'x'));
  // Nothing can be read yet, since a text event could still replace Alt+X.
  EXPECT_FALSE(keyboard.NextCode());
  keyboard.EndOfEvents();
  EXPECT_EQ(Drain(keyboard), (std::vector<int>{0, 45}));
}

TEST(WindowKeys, AltLetterComesBeforeTheNextKey) {
  WindowKeyboard keyboard;
  keyboard.OnKeyDown(WithAlt("S", 's'));
  keyboard.OnKeyDown(Plain("Up"));
  // Up has already settled Alt+S, so this text counts as a key of its own and its 107 comes last.
  keyboard.OnTextInput("k");
  keyboard.EndOfEvents();
  EXPECT_EQ(Drain(keyboard), (std::vector<int>{0, 31, 0, 72, 107}));
}

TEST(WindowKeys, AltGrTypesItsCharacterInsteadOfAltLetter) {
  // A German layout: right Alt and Q type @, right Alt and E type the euro.
  WindowKeyboard keyboard;
  keyboard.OnKeyDown(WithAlt("Q", 'q'));
  // Text that differs from the letter of the key replaces the waiting Alt code; the same letter
  // would have been swallowed. The euro sign below has no code, yet it still cancels Alt+E, so 64
  // is all that arrives.
  keyboard.OnTextInput("@");
  keyboard.OnKeyDown(WithAlt("E", 'e'));
  keyboard.OnTextInput("\xE2\x82\xAC");
  keyboard.EndOfEvents();
  EXPECT_EQ(Drain(keyboard), std::vector<int>{64});
}

TEST(WindowKeys, AltEnterTogglesFullscreenAndIsNotAKey) {
  WindowKeyboard keyboard;
  EXPECT_EQ(keyboard.OnKeyDown(WithAlt("Return")), KeyCommand::ToggleFullscreen);
  keyboard.EndOfEvents();
  EXPECT_TRUE(Drain(keyboard).empty());
  // The command must leave nothing behind: a plain Return afterwards is an ordinary key again.
  EXPECT_EQ(keyboard.OnKeyDown(Plain("Return")), KeyCommand::None);
  EXPECT_EQ(Drain(keyboard), std::vector<int>{13});
}

TEST(WindowKeys, CtrlPauseIsCtrlBreakAndIsNotAKey) {
  WindowKeyboard keyboard;
  EXPECT_EQ(keyboard.OnKeyDown(WithCtrl("Pause")), KeyCommand::CtrlBreak);
  keyboard.EndOfEvents();
  EXPECT_TRUE(Drain(keyboard).empty());
}

TEST(WindowKeys, RepeatedKeysAllArrive) {
  WindowKeyboard keyboard;
  for (int i = 0; i < 3; ++i) keyboard.OnKeyDown(Plain("Right"));
  EXPECT_EQ(Drain(keyboard), (std::vector<int>{0, 77, 0, 77, 0, 77}));
}

TEST(WindowKeys, FullQueueDropsTheNewestKeyWhole) {
  WindowKeyboard keyboard;
  // Stops one short of Capacity, leaving room for a single code.
  for (std::size_t i = 0; i + 1 < WindowKeyboard::Capacity; ++i) keyboard.OnTextInput("a");
  keyboard.OnKeyDown(Plain("Up"));  // two codes, one place left: dropped whole
  keyboard.OnTextInput("b");        // fits
  keyboard.OnTextInput("c");        // full
  const std::vector<int> codes = Drain(keyboard);
  ASSERT_EQ(codes.size(), WindowKeyboard::Capacity);
  EXPECT_EQ(codes.front(), 'a');
  // The place before the last still holds an 'a' and the last holds the 'b'. Had Up been queued in
  // part, a lone 0 would sit there, and the reader would take the next code for its second half.
  EXPECT_EQ(codes[WindowKeyboard::Capacity - 2], 'a');
  EXPECT_EQ(codes.back(), 'b');
  // Room again once read.
  keyboard.OnKeyDown(Plain("Up"));
  EXPECT_EQ(Drain(keyboard), (std::vector<int>{0, 72}));
}

TEST(WindowKeys, ClearEmptiesTheQueue) {
  WindowKeyboard keyboard;
  keyboard.OnTextInput("abc");
  // Alt+X is still waiting when Clear runs. Clear must drop it as well as the queue, or
  // EndOfEvents would deliver 0, 45.
  keyboard.OnKeyDown(WithAlt("X", 'x'));
  keyboard.Clear();
  keyboard.EndOfEvents();
  EXPECT_FALSE(keyboard.NextCode());
}

}  // namespace
