#include "platform/dos_keys.h"

#include <array>
#include <cctype>

namespace platform {
namespace {

constexpr std::array<DosKey, 27> KeyTable = {{
    {"Enter", false, 13}, {"Esc", false, 27},   {"Bksp", false, 8},   {"Tab", false, 9},
    {"Space", false, 32}, {"Up", true, 72},     {"Down", true, 80},   {"Left", true, 75},
    {"Right", true, 77},  {"Home", true, 71},   {"End", true, 79},    {"PgUp", true, 73},
    {"PgDn", true, 81},   {"Ins", true, 82},    {"Del", true, 83},    {"F1", true, 59},
    {"F2", true, 60},     {"F3", true, 61},     {"F4", true, 62},     {"F5", true, 63},
    {"F6", true, 64},     {"F7", true, 65},     {"F8", true, 66},     {"F9", true, 67},
    {"F10", true, 68},    {"F11", true, 133}, {"F12", true, 134},
}};

// PC scan codes of the letters A..Z.
constexpr std::array<std::uint8_t, 26> LetterScanCodes = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                          36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                          31, 20, 22, 47, 17, 45, 21, 44};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::optional<int> LetterIndex(char letter) {
  const int upper = std::toupper(static_cast<unsigned char>(letter));
  if (upper < 'A' || upper > 'Z') return std::nullopt;
  return upper - 'A';
}

}  // namespace

std::span<const DosKey> NamedDosKeys() { return KeyTable; }

std::optional<DosKey> FindDosKey(std::string_view name) {
  for (const DosKey& key : KeyTable)
    if (SameIgnoringCase(key.name, name)) return key;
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
