#include "platform/dos_keys.h"

#include <array>
#include <cctype>

namespace platform {
namespace {

constexpr std::array<DosKey, 27> KeyTable = {{
    {"Enter", false, 13, "Return", "Enter"},
    {"Esc", false, 27, "Escape", "Escape"},
    {"Bksp", false, 8, "Backspace", "Backspace"},
    {"Tab", false, 9, "Tab", "Tab"},
    {"Space", false, 32, "", ""},
    {"Up", true, 72, "Up", "ArrowUp"},
    {"Down", true, 80, "Down", "ArrowDown"},
    {"Left", true, 75, "Left", "ArrowLeft"},
    {"Right", true, 77, "Right", "ArrowRight"},
    {"Home", true, 71, "Home", "Home"},
    {"End", true, 79, "End", "End"},
    {"PgUp", true, 73, "PageUp", "PageUp"},
    {"PgDn", true, 81, "PageDown", "PageDown"},
    {"Ins", true, 82, "Insert", "Insert"},
    {"Del", true, 83, "Delete", "Delete"},
    {"F1", true, 59, "F1", "F1"},
    {"F2", true, 60, "F2", "F2"},
    {"F3", true, 61, "F3", "F3"},
    {"F4", true, 62, "F4", "F4"},
    {"F5", true, 63, "F5", "F5"},
    {"F6", true, 64, "F6", "F6"},
    {"F7", true, 65, "F7", "F7"},
    {"F8", true, 66, "F8", "F8"},
    {"F9", true, 67, "F9", "F9"},
    {"F10", true, 68, "F10", "F10"},
    {"F11", true, 133, "F11", "F11"},
    {"F12", true, 134, "F12", "F12"},
}};

// PC scan codes of the letters A..Z.
constexpr std::array<std::uint8_t, 26> LetterScanCodes = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                          36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                          31, 20, 22, 47, 17, 45, 21, 44};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::optional<int> LetterIndex(char letter) {
  const int upper = std::toupper(static_cast<unsigned char>(letter));
  if (upper < 'A' || upper > 'Z') return std::nullopt;
  return upper - 'A';
}

}  // namespace

std::span<const DosKey> NamedDosKeys() {
  return KeyTable;
}

std::optional<DosKey> FindDosKey(std::string_view name) {
  for (const DosKey& key : KeyTable)
    if (SameIgnoringCase(key.name, name)) return key;
  return std::nullopt;
}

std::optional<DosKey> FindDosKeyBySdlName(std::string_view sdl_name) {
  if (sdl_name.empty()) return std::nullopt;
  for (const DosKey& key : KeyTable)
    if (key.sdl_name == sdl_name) return key;
  return std::nullopt;
}

std::optional<DosKey> FindDosKeyByDomCode(std::string_view dom_code) {
  if (dom_code.empty()) return std::nullopt;
  for (const DosKey& key : KeyTable)
    if (key.dom_code == dom_code) return key;
  return std::nullopt;
}

std::optional<std::uint8_t> CtrlLetterCode(char letter) {
  const auto index = LetterIndex(letter);
  if (!index) return std::nullopt;
  return static_cast<std::uint8_t>(*index + 1);
}

std::optional<std::uint8_t> AltLetterScanCode(char letter) {
  const auto index = LetterIndex(letter);
  if (!index) return std::nullopt;
  return LetterScanCodes[*index];
}

std::vector<std::uint8_t> CodesOf(const DosKey& key) {
  if (key.extended) return {0, key.code};
  return {key.code};
}

}  // namespace platform
