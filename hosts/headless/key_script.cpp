/*
 * Turns script text into key presses in a single pass. ParseKeyScript walks the text by byte
 * offset and hands each bracketed name to AddToken; plain characters go through Unicode to code
 * page 437. Both append to one list, which is given back only when the whole script parses.
 */
#include "hosts/headless/key_script.h"

#include <charconv>

#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "platform/dos_keys.h"

namespace hosts {
namespace {

// The false marks an ordinary code; only Ctrl-Break sets that field to true, with code 0.
void AddCodes(std::vector<platform::KeyPress>& keys, const std::vector<std::uint8_t>& codes) {
  for (std::uint8_t code : codes) keys.push_back(platform::KeyPress{code, false});
}

// The keys that one token's name (between < and >) stands for.
bool AddToken(std::string_view name, std::vector<platform::KeyPress>& keys) {
  // Names in the key table are tried first, so they win over the patterns below.
  if (const auto key = platform::FindDosKey(name)) {
    AddCodes(keys, platform::CodesOf(*key));
    return true;
  }
  // The prefix test alone would accept longer names; the length of 10 makes it a full match.
  if (platform::StartsWithIgnoringCase(name, "Ctrl-Break") && name.size() == 10) {
    keys.push_back(platform::KeyPress{0, true});
    return true;
  }
  // Length 6 means exactly one character after the prefix. If it has no control code, the name
  // falls through to the final return false.
  if (name.size() == 6 && platform::StartsWithIgnoringCase(name, "Ctrl-")) {
    if (const auto code = platform::CtrlLetterCode(name[5])) {
      AddCodes(keys, {*code});
      return true;
    }
  }
  if (name.size() == 5 && platform::StartsWithIgnoringCase(name, "Alt-")) {
    if (const auto scan = platform::AltLetterScanCode(name[4])) {
      // An Alt letter becomes two presses, a zero and then the scan code, so the reader has to
      // take both.
      AddCodes(keys, {0, *scan});
      return true;
    }
  }
  if (name.size() >= 2 && name[0] == '#') {
    int value = -1;
    const auto digits = name.substr(1);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end check rejects trailing text such as "#12x", and the range check rejects "#-1" and
    // "#256", which from_chars parses without error.
    if (ec == std::errc() && end == digits.data() + digits.size() && value >= 0 && value <= 255) {
      AddCodes(keys, {static_cast<std::uint8_t>(value)});
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::vector<platform::KeyPress>> ParseKeyScript(std::string_view script,
                                                              std::string& error) {
  std::vector<platform::KeyPress> keys;
  std::size_t pos = 0;
  while (pos < script.size()) {
    // Keeps the start of this item for error messages, because DecodeUtf8 moves pos past the
    // character.
    const std::size_t at = pos;
    const char c = script[pos];
    if (c == '\r' || c == '\n') {
      ++pos;
      continue;
    }
    if (c == '<') {
      // Has to come before the token search: "<<Up>" means the four characters "<Up>", not a
      // token.
      if (pos + 1 < script.size() && script[pos + 1] == '<') {
        AddCodes(keys, {'<'});
        pos += 2;
        continue;
      }
      // A token ends on its own line. Only the bytes up to its ">" are looked
      // at, so that a long script on one line parses in linear time.
      const std::size_t close = script.find('>', pos + 1);
      if (close == std::string_view::npos ||
          script.substr(pos + 1, close - pos - 1).find_first_of("\r\n") != std::string_view::npos) {
        error = "unterminated key token at byte " + std::to_string(at);
        return std::nullopt;
      }
      const std::string_view name = script.substr(pos + 1, close - pos - 1);
      if (!AddToken(name, keys)) {
        error = "unknown key token <" + std::string(name) + "> at byte " + std::to_string(at);
        return std::nullopt;
      }
      pos = close + 1;
      continue;
    }
    const auto ch = platform::DecodeUtf8(script, pos);
    if (!ch) {
      error = "invalid UTF-8 at byte " + std::to_string(at);
      return std::nullopt;
    }
    const auto code = platform::UnicodeToCp437(*ch);
    if (!code) {
      error = "character at byte " + std::to_string(at) + " has no code-page-437 code";
      return std::nullopt;
    }
    AddCodes(keys, {*code});
  }
  return keys;
}

}  // namespace hosts
