/*
 * Checks how browser key events turn into the DOS key codes a program reads, and which action the
 * page is told to take for each event. The table tests share one helper: a fresh keyboard gets a
 * single event, its returned action is compared, then its queue is emptied and compared. Plain
 * characters give one code, while an extended key gives 0 followed by a second code. The last two
 * tests keep one keyboard across several events, because they are about what stays in the queue.
 */
#include "hosts/web/browser_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hosts::BrowserKeyAction;
using hosts::BrowserKeyboard;
using hosts::BrowserKeyEvent;

// Reading removes the codes, so the keyboard is empty afterwards. The loop tests whether a code
// was delivered, not its value: the leading 0 of an arrow key is a code like the others and does
// not end it.
std::vector<int> Drain(BrowserKeyboard& keyboard) {
  std::vector<int> codes;
  while (const auto code = keyboard.NextCode()) codes.push_back(*code);
  return codes;
}

struct Case {
  BrowserKeyEvent event;
  BrowserKeyAction action;
  std::vector<int> codes;
};

void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // A new keyboard per row keeps the codes of one event out of the next row's comparison.
    BrowserKeyboard keyboard;
    const std::string what = std::string(c.event.code) + " / " + std::string(c.event.key) +
                             (c.event.ctrl ? " +ctrl" : "") + (c.event.alt ? " +alt" : "");
    EXPECT_EQ(keyboard.OnKeyDown(c.event), c.action) << what;
    EXPECT_EQ(Drain(keyboard), c.codes) << what;
  }
}

TEST(BrowserKeys, KeysWithoutTextGiveTheirDosCodesByPhysicalKey) {
  const auto taken = BrowserKeyAction::Taken;
  // The F1, F5 and F10 rows fit 58 + n, so F5 gives 63; F11 and F12 break the series with 133 and
  // 134.
  ExpectCases({
      {{"Enter", "Enter"}, taken, {13}},
      {{"Escape", "Escape"}, taken, {27}},
      {{"Backspace", "Backspace"}, taken, {8}},
      {{"Tab", "Tab"}, taken, {9}},
      {{"ArrowUp", "ArrowUp"}, taken, {0, 72}},
      {{"ArrowLeft", "ArrowLeft"}, taken, {0, 75}},
      {{"ArrowRight", "ArrowRight"}, taken, {0, 77}},
      {{"ArrowDown", "ArrowDown"}, taken, {0, 80}},
      {{"Home", "Home"}, taken, {0, 71}},
      {{"End", "End"}, taken, {0, 79}},
      {{"PageUp", "PageUp"}, taken, {0, 73}},
      {{"PageDown", "PageDown"}, taken, {0, 81}},
      {{"Insert", "Insert"}, taken, {0, 82}},
      {{"Delete", "Delete"}, taken, {0, 83}},
      {{"F1", "F1"}, taken, {0, 59}},
      {{"F5", "F5"}, taken, {0, 63}},
      {{"F10", "F10"}, taken, {0, 68}},
      {{"F11", "F11"}, taken, {0, 133}},
      {{"F12", "F12"}, taken, {0, 134}},
      // Ctrl with a key that types no letter is that key.
      {{"ArrowUp", "ArrowUp", true, false}, taken, {0, 72}},
      {{"Tab", "Tab", false, true}, taken, {9}},
  });
}

// The keypad as on a PC: KeyboardEvent.key tells NumLock's state.
TEST(BrowserKeys, KeypadAsOnAPc) {
  const auto taken = BrowserKeyAction::Taken;
  // One physical key can have two results: Numpad6 with the key value ArrowRight gives 0 and 77,
  // with the value 6 it gives the character 6. The decimal key types whatever the layout reports,
  // here a comma.
  ExpectCases({
      {{"NumpadEnter", "Enter"}, taken, {13}},
      {{"Numpad8", "ArrowUp"}, taken, {0, 72}},
      {{"Numpad2", "ArrowDown"}, taken, {0, 80}},
      {{"Numpad4", "ArrowLeft"}, taken, {0, 75}},
      {{"Numpad6", "ArrowRight"}, taken, {0, 77}},
      {{"Numpad7", "Home"}, taken, {0, 71}},
      {{"Numpad1", "End"}, taken, {0, 79}},
      {{"Numpad9", "PageUp"}, taken, {0, 73}},
      {{"Numpad3", "PageDown"}, taken, {0, 81}},
      {{"Numpad0", "Insert"}, taken, {0, 82}},
      {{"NumpadDecimal", "Delete"}, taken, {0, 83}},
      {{"Numpad6", "6"}, taken, {'6'}},
      {{"NumpadDecimal", ","}, taken, {','}},
      {{"NumpadDivide", "/"}, taken, {'/'}},
      {{"NumpadMultiply", "*"}, taken, {'*'}},
      {{"NumpadSubtract", "-"}, taken, {'-'}},
      {{"NumpadAdd", "+"}, taken, {'+'}},
  });
}

TEST(BrowserKeys, PrintableKeysTypeTheirCharacterInCodePage437) {
  const auto taken = BrowserKeyAction::Taken;
  // Key values arrive in UTF-8, while the queue holds one code per character: the two bytes C3 B6
  // come out as the single code 148. The @ row has Ctrl and Alt both set and must still count as
  // text, not as a Ctrl or Alt combination.
  ExpectCases({
      {{"KeyA", "a"}, taken, {97}},
      {{"KeyM", "M"}, taken, {77}},  // Shift+M: the capital letter that moves the cursor right
      {{"Space", " "}, taken, {32}},
      {{"Digit3", "3"}, taken, {51}},
      {{"Numpad7", "7"}, taken, {55}},
      {{"Semicolon", "\xC3\xB6"}, taken, {148}},    // ö on a German layout
      {{"Quote", "\xC3\xA4"}, taken, {132}},        // ä
      {{"BracketLeft", "\xC3\xBC"}, taken, {129}},  // ü
      {{"Minus", "\xC3\x9F"}, taken, {225}},        // ß
      {{"KeyQ", "@", true, true}, taken, {64}},     // AltGr+Q reported as Ctrl+Alt
      {{"KeyY", "z"}, taken, {122}},                // the layout's letter, not the key's place
  });
}

TEST(BrowserKeys, KeysThatTypeNothingDeliverNothing) {
  const auto ignored = BrowserKeyAction::Ignored;
  // The empty lists also prove that no lone 0 was queued. A key value of several characters is a
  // name or nonsense, not text to type, so ab must not come out as two codes.
  ExpectCases({
      {{"ShiftLeft", "Shift"}, ignored, {}},
      {{"ControlLeft", "Control"}, ignored, {}},
      {{"Equal", "Dead"}, ignored, {}},
      {{"", "Unidentified"}, ignored, {}},
      {{"Pause", "Pause"}, ignored, {}},
      {{"F13", "F13"}, ignored, {}},
      {{"KeyE", "\xE2\x82\xAC"}, ignored, {}},  // € has no code
      {{"KeyE", "ab"}, ignored, {}},
      {{"KeyE", "\xFF"}, ignored, {}},  // not UTF-8
  });
}

TEST(BrowserKeys, CtrlAndAltWithALetterAsOnTheDosKeyboard) {
  // Ctrl turns a letter into its place in the alphabet, whether capital or small: a gives 1, Z
  // gives 26. Alt gives 0 and a second code instead, 16 for Q. The action differs too: the Ctrl
  // rows are Shared, the Alt rows Taken.
  ExpectCases({
      {{"KeyA", "a", true, false}, BrowserKeyAction::Shared, {1}},
      {{"KeyZ", "Z", true, false}, BrowserKeyAction::Shared, {26}},
      {{"KeyY", "z", true, false}, BrowserKeyAction::Shared, {26}},  // Ctrl+Z on a German layout
      {{"KeyQ", "q", false, true}, BrowserKeyAction::Taken, {0, 16}},
      {{"KeyM", "M", false, true}, BrowserKeyAction::Taken, {0, 50}},
      {{"KeyS", "s", false, true}, BrowserKeyAction::Taken, {0, 31}},
  });
}

TEST(BrowserKeys, AltEnterAndCtrlPauseActOnThePage) {
  BrowserKeyboard keyboard;
  EXPECT_EQ(keyboard.OnKeyDown({"Enter", "Enter", false, true}),
            BrowserKeyAction::ToggleFullscreen);
  // Alt+Enter must not leave a 13 behind, or the program would read an Enter on top of the page's
  // own action.
  EXPECT_TRUE(keyboard.Empty());
  // Three codes are waiting before the break, 97 and then 0 and 72, so the empty queue checked
  // below cannot be the starting state.
  keyboard.OnKeyDown({"KeyA", "a"});
  keyboard.OnKeyDown({"ArrowUp", "ArrowUp"});
  EXPECT_FALSE(keyboard.Empty());
  // Ctrl-Break empties the keyboard buffer.
  EXPECT_EQ(keyboard.OnKeyDown({"Pause", "Cancel", true, false}), BrowserKeyAction::CtrlBreak);
  EXPECT_TRUE(keyboard.Empty());
  // The keyboard goes on accepting keys after the break, and none of the three earlier codes may
  // stand in front of this one.
  keyboard.OnKeyDown({"KeyB", "b"});
  EXPECT_EQ(Drain(keyboard), std::vector<int>{98});
}

TEST(BrowserKeys, AFullQueueDropsTheNewestKeyWhole) {
  BrowserKeyboard keyboard;
  // Stops one short of the limit: Capacity - 1 codes go in and one place stays free.
  for (std::size_t i = 0; i + 1 < BrowserKeyboard::Capacity; ++i) keyboard.OnKeyDown({"KeyX", "x"});
  keyboard.OnKeyDown({"ArrowUp", "ArrowUp"});  // two codes, one place left
  keyboard.OnKeyDown({"KeyY", "y"});           // fits
  keyboard.OnKeyDown({"KeyZ", "z"});           // full
  // The arrow needs two places and is dropped whole. Had its 0 gone in alone, a reader would take
  // the next code for the second half of an extended key. The y fills the last place and the z is
  // lost.
  const std::vector<int> codes = Drain(keyboard);
  // Ends the test on a wrong size, because the index and back() below need a filled vector.
  ASSERT_EQ(codes.size(), BrowserKeyboard::Capacity);
  EXPECT_EQ(codes[BrowserKeyboard::Capacity - 2], 'x');
  EXPECT_EQ(codes.back(), 'y');
}

}  // namespace
