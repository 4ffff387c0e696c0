/*
 * Turns key presses and typed text into code bytes in a queue. Most keys are settled at once, but
 * an Alt+letter or a keypad key that may type text is held until text, another key press or the
 * end of events decides what it was. At most one key is held, as each press first delivers the one
 * before.
 */
#include "hosts/sdl/window_keys.h"

#include <cctype>

#include "platform/cp437.h"
#include "platform/dos_keys.h"

namespace hosts {
namespace {

// SDL's scancode names of the keys that act on the window host.
constexpr std::string_view EnterKeyName = "Return";
constexpr std::string_view PauseKeyName = "Pause";

bool IsLetterOnly(std::string_view utf8, char letter) {
  return utf8.size() == 1 && std::tolower(static_cast<unsigned char>(utf8[0])) == letter;
}

}  // namespace

KeyCommand WindowKeyboard::OnKeyDown(const KeyDown& key) {
  // No text has claimed the held key, so it goes into the queue ahead of this one, in typing
  // order.
  DeliverPending();
  if (key.alt && key.scancode_name == EnterKeyName) return KeyCommand::ToggleFullscreen;
  if (key.ctrl && key.scancode_name == PauseKeyName) return KeyCommand::CtrlBreak;
  if (key.letter && key.ctrl && !key.alt) {
    const std::uint8_t code = *platform::CtrlLetterCode(key.letter);
    queue_.Deliver({&code, 1});
  } else if (key.letter && key.alt && !key.ctrl) {
    pending_alt_letter_ = key.letter;
  } else if (const auto dos_key = platform::FindDosKeyBySdlName(key.scancode_name)) {
    if (dos_key->numlock_types_text)
      pending_keypad_ = dos_key;
    else
      queue_.Deliver(platform::CodesOf(*dos_key));
  }
  return KeyCommand::None;
}

void WindowKeyboard::OnTextInput(std::string_view utf8) {
  pending_keypad_.reset();  // NumLock is on: the keypad typed this
  if (pending_alt_letter_) {
    // Case is ignored: for a held 'a', both "a" and "A" confirm Alt+A, while "ą" is two bytes and
    // replaces it.
    if (IsLetterOnly(utf8, pending_alt_letter_)) {
      DeliverPending();
      return;
    }
    pending_alt_letter_ = 0;  // AltGr typed another character: that is the key
  }
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const auto ch = platform::DecodeUtf8(utf8, pos);
    // Text that fails to decode ends here; characters already queued stay.
    if (!ch) return;
    const auto code = platform::UnicodeToCp437(*ch);
    // Code 0 would read as the first half of an extended key.
    if (code && *code != 0) queue_.Deliver({&*code, 1});
  }
}

void WindowKeyboard::EndOfEvents() {
  DeliverPending();
}

std::optional<std::uint8_t> WindowKeyboard::NextCode() {
  return queue_.Next();
}

// A held key must go too, or the next EndOfEvents would deliver it after the break.
void WindowKeyboard::Clear() {
  queue_.Clear();
  pending_alt_letter_ = 0;
  pending_keypad_.reset();
}

void WindowKeyboard::DeliverPending() {
  if (pending_keypad_) queue_.Deliver(platform::CodesOf(*pending_keypad_));
  pending_keypad_.reset();
  if (!pending_alt_letter_) return;
  const std::uint8_t codes[] = {0, *platform::AltLetterScanCode(pending_alt_letter_)};
  pending_alt_letter_ = 0;
  queue_.Deliver(codes);
}

}  // namespace hosts
