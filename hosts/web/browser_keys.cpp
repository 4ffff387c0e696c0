#include "hosts/web/browser_keys.h"

#include "platform/cp437.h"
#include "platform/dos_keys.h"

namespace hosts {
namespace {

// The KeyboardEvent.code values of the keys that act on the page itself.
constexpr std::string_view EnterCode = "Enter";
constexpr std::string_view PauseCode = "Pause";

// The letter a..z that the key types on the current layout; 0 for none.
char LetterOf(std::string_view key) {
  if (key.size() != 1) return 0;
  const char c = key[0];
  if (c >= 'a' && c <= 'z') return c;
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return 0;
}

// The code-page-437 code of a key that types one character; none for the
// names of keys that type nothing ("Shift", "Dead", "Unidentified").
std::optional<std::uint8_t> TypedCode(std::string_view key) {
  std::size_t pos = 0;
  const auto ch = platform::DecodeUtf8(key, pos);
  if (!ch || pos != key.size()) return std::nullopt;
  const auto code = platform::UnicodeToCp437(*ch);
  // Code 0 would read as the first half of an extended key.
  if (!code || *code == 0) return std::nullopt;
  return code;
}

}  // namespace

BrowserKeyAction BrowserKeyboard::OnKeyDown(const BrowserKeyEvent& event) {
  if (event.alt && event.code == EnterCode) return BrowserKeyAction::ToggleFullscreen;
  if (event.ctrl && event.code == PauseCode) {
    queue_.Clear();
    return BrowserKeyAction::CtrlBreak;
  }
  const char letter = LetterOf(event.key);
  if (letter && event.ctrl && !event.alt) {
    const std::uint8_t code = *platform::CtrlLetterCode(letter);
    queue_.Deliver({&code, 1});
    return BrowserKeyAction::Shared;
  }
  if (letter && event.alt && !event.ctrl) {
    const std::uint8_t codes[] = {0, *platform::AltLetterScanCode(letter)};
    queue_.Deliver(codes);
    return BrowserKeyAction::Taken;
  }
  if (const auto dos_key = platform::FindDosKeyByDomCode(event.code)) {
    // With NumLock on, the keypad's digit is what the key types.
    const auto typed = TypedCode(event.key);
    if (dos_key->numlock_types_text && typed)
      queue_.Deliver({&*typed, 1});
    else
      queue_.Deliver(platform::CodesOf(*dos_key));
    return BrowserKeyAction::Taken;
  }
  if (const auto code = TypedCode(event.key)) {
    queue_.Deliver({&*code, 1});
    return BrowserKeyAction::Taken;
  }
  return BrowserKeyAction::Ignored;
}

std::optional<std::uint8_t> BrowserKeyboard::NextCode() {
  return queue_.Next();
}

}  // namespace hosts
