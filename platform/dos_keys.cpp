/*
 * Turns key names and letters into DOS codes. The three finders scan one constant table from its
 * start and return a copy of the first matching entry, which CodesOf expands into the bytes to
 * deliver. Letters with Ctrl or Alt have no rows; their codes come from the letter's place in the
 * alphabet. An unknown name or a non-letter gives none.
 */
#include "platform/dos_keys.h"

#include <array>

#include "platform/ascii_case.h"

namespace platform {
namespace {

// An empty field keeps a row out of the lookup by that field, since each finder turns an empty
// name away first.
constexpr std::array<DosKey, 38> KeyTable = {{
    {"Enter", false, KeyEnter, "Return", "Enter"},
    {"Esc", false, KeyEsc, "Escape", "Escape"},
    {"Bksp", false, KeyBackspace, "Backspace", "Backspace"},
    {"Tab", false, KeyTab, "Tab", "Tab"},
    {"Space", false, KeySpace, "", ""},
    {"Up", true, ScanUp, "Up", "ArrowUp"},
    {"Down", true, ScanDown, "Down", "ArrowDown"},
    {"Left", true, ScanLeft, "Left", "ArrowLeft"},
    {"Right", true, ScanRight, "Right", "ArrowRight"},
    {"Home", true, ScanHome, "Home", "Home"},
    {"End", true, ScanEnd, "End", "End"},
    {"PgUp", true, ScanPgUp, "PageUp", "PageUp"},
    {"PgDn", true, ScanPgDn, "PageDown", "PageDown"},
    {"Ins", true, ScanIns, "Insert", "Insert"},
    {"Del", true, ScanDel, "Delete", "Delete"},
    {"F1", true, ScanF1, "F1", "F1"},
    {"F2", true, ScanF1 + 1, "F2", "F2"},
    {"F3", true, ScanF1 + 2, "F3", "F3"},
    {"F4", true, ScanF1 + 3, "F4", "F4"},
    {"F5", true, ScanF1 + 4, "F5", "F5"},
    {"F6", true, ScanF1 + 5, "F6", "F6"},
    {"F7", true, ScanF1 + 6, "F7", "F7"},
    {"F8", true, ScanF1 + 7, "F8", "F8"},
    {"F9", true, ScanF1 + 8, "F9", "F9"},
    {"F10", true, ScanF10, "F10", "F10"},
    {"F11", true, ScanF11, "F11", "F11"},
    {"F12", true, ScanF12, "F12", "F12"},
    // The keypad as on a PC: Enter always, the digits and the dot as the grey
    // keys while NumLock is off; / * - + always type their characters.
    {"", false, KeyEnter, "Keypad Enter", "NumpadEnter"},
    {"", true, ScanUp, "Keypad 8", "Numpad8", true},
    {"", true, ScanDown, "Keypad 2", "Numpad2", true},
    {"", true, ScanLeft, "Keypad 4", "Numpad4", true},
    {"", true, ScanRight, "Keypad 6", "Numpad6", true},
    {"", true, ScanHome, "Keypad 7", "Numpad7", true},
    {"", true, ScanEnd, "Keypad 1", "Numpad1", true},
    {"", true, ScanPgUp, "Keypad 9", "Numpad9", true},
    {"", true, ScanPgDn, "Keypad 3", "Numpad3", true},
    {"", true, ScanIns, "Keypad 0", "Numpad0", true},
    {"", true, ScanDel, "Keypad .", "NumpadDecimal", true},
}};

// PC scan codes of the letters A..Z.
constexpr std::array<std::uint8_t, 26> LetterScanCodes = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                          36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                          31, 20, 22, 47, 17, 45, 21, 44};

std::optional<int> LetterIndex(char letter) {
  // The cast matters: std::toupper is undefined for a negative char other than EOF, which bytes
  // above 127 can be.
  const int upper = std::toupper(static_cast<unsigned char>(letter));
  if (upper < 'A' || upper > 'Z') return std::nullopt;
  return upper - 'A';
}

}  // namespace

std::optional<DosKey> FindDosKey(std::string_view name) {
  // Without this an empty name would match the first keypad row, whose name is empty, and come
  // back as Enter.
  if (name.empty()) return std::nullopt;
  for (const DosKey& key : KeyTable)
    if (SameIgnoringCase(key.name, name)) return key;
  return std::nullopt;
}

std::optional<DosKey> FindDosKeyBySdlName(std::string_view sdl_name) {
  if (sdl_name.empty()) return std::nullopt;
  // Compared exactly, case included, unlike the script names above.
  for (const DosKey& key : KeyTable)
    if (key.sdl_name == sdl_name) return key;
  return std::nullopt;
}

std::optional<DosKey> FindDosKeyByDomCode(std::string_view dom_code) {
  // Space has an empty DOM code, so an empty argument would otherwise find it.
  if (dom_code.empty()) return std::nullopt;
  for (const DosKey& key : KeyTable)
    if (key.dom_code == dom_code) return key;
  return std::nullopt;
}

// 'c' and 'C' both have index 2 and give 3.
std::optional<std::uint8_t> CtrlLetterCode(char letter) {
  const auto index = LetterIndex(letter);
  if (!index) return std::nullopt;
  return static_cast<std::uint8_t>(*index + 1);
}

// 'c' has index 2 and gives 46; the result leaves out the leading 0, which the caller has to
// deliver first.
std::optional<std::uint8_t> AltLetterScanCode(char letter) {
  const auto index = LetterIndex(letter);
  if (!index) return std::nullopt;
  return LetterScanCodes[static_cast<std::size_t>(*index)];
}

// Up gives 0, 72 and Enter gives 13 alone. numlock_types_text is not looked at here, so a caller
// has to settle NumLock beforehand.
std::vector<std::uint8_t> CodesOf(const DosKey& key) {
  if (key.extended) return {0, key.code};
  return {key.code};
}

}  // namespace platform
