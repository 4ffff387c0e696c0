// The one table of DOS key codes that the hosts deliver: ordinary keys give one
// code, extended keys 0 and their scan code. Each entry also names the key as
// the hosts see it, so that every host translates its keys through this table:
// the key scripts by `name`, the SDL window by SDL's scancode name, the web
// page by the DOM's KeyboardEvent.code. Printable characters do not come
// from this table but from the hosts' text input (code page 437).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// The codes of the ordinary keys that the program's loops compare.
constexpr std::uint8_t KeyBackspace = 8;
constexpr std::uint8_t KeyTab = 9;
constexpr std::uint8_t KeyEnter = 13;
constexpr std::uint8_t KeyEsc = 27;
constexpr std::uint8_t KeySpace = 32;

// The second codes (PC scan codes) of the extended keys, which come after a 0.
constexpr std::uint8_t ScanF1 = 59;  // F1..F10 are 59..68
constexpr std::uint8_t ScanF10 = 68;
constexpr std::uint8_t ScanHome = 71;
constexpr std::uint8_t ScanUp = 72;
constexpr std::uint8_t ScanPgUp = 73;
constexpr std::uint8_t ScanLeft = 75;
constexpr std::uint8_t ScanRight = 77;
constexpr std::uint8_t ScanEnd = 79;
constexpr std::uint8_t ScanDown = 80;
constexpr std::uint8_t ScanPgDn = 81;
constexpr std::uint8_t ScanIns = 82;
constexpr std::uint8_t ScanDel = 83;
constexpr std::uint8_t ScanF11 = 133;
constexpr std::uint8_t ScanF12 = 134;

struct DosKey {
  std::string_view name;  // as a key script writes it, e.g. "Up", "F11", "Enter"; empty
                          // for the keypad's keys, which scripts write as the grey ones
  bool extended;          // true: 0 then `code`; false: `code` alone
  std::uint8_t code;
  std::string_view sdl_name;  // SDL_GetScancodeName; empty where text input types it
  std::string_view dom_code;  // KeyboardEvent.code; empty where text input types it
  // A keypad digit or its dot: with NumLock on it types its character (the
  // host delivers the text the key types), with NumLock off it is this grey key.
  bool numlock_types_text = false;
};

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
