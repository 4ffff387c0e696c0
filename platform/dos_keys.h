// The one table of DOS key codes that the hosts deliver: ordinary keys give one
// code, extended keys 0 and their scan code. Each entry also names the key as
// the hosts see it, so that every host translates its keys through this table:
// the key scripts by `name`, the SDL window by SDL's scancode name, the web
// page by the DOM's KeyboardEvent.code. Printable characters do not come
// from this table but from the hosts' text input (code page 437).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

struct DosKey {
  std::string_view name;  // as a key script writes it, e.g. "Up", "F11", "Enter"
  bool extended;          // true: 0 then `code`; false: `code` alone
  std::uint8_t code;
  std::string_view sdl_name;  // SDL_GetScancodeName; empty where text input types it
  std::string_view dom_code;  // KeyboardEvent.code; empty where text input types it
};

// Enter, Esc, Backspace, Tab, Space, the cursor and editing keys, F1..F12.
std::span<const DosKey> NamedDosKeys();
// The entry of that name, ignoring case.
std::optional<DosKey> FindDosKey(std::string_view name);
// The entry of an SDL scancode name, or of a DOM KeyboardEvent.code.
std::optional<DosKey> FindDosKeyBySdlName(std::string_view sdl_name);
std::optional<DosKey> FindDosKeyByDomCode(std::string_view dom_code);

// Ctrl+letter: codes 1..26. `letter` is A..Z or a..z.
std::optional<std::uint8_t> CtrlLetterCode(char letter);
// Alt+letter: the letter's PC scan code, delivered after a 0.
std::optional<std::uint8_t> AltLetterScanCode(char letter);

// The codes a key delivers, one or two.
std::vector<std::uint8_t> CodesOf(const DosKey& key);

}  // namespace platform
