// Code page 437, the character set of the DOS screen and of map names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Unicode character that code `code` shows on a DOS screen (codes 1..31
// and 127 as their screen symbols, 0 as U+0000).
char32_t Cp437ToUnicode(std::uint8_t code);
// The code of a Unicode character; none for characters DOS cannot show.
// Control characters U+0001..U+001F map to their own codes.
std::optional<std::uint8_t> UnicodeToCp437(char32_t ch);

// UTF-8 text of code-page-437 bytes; control codes 1..31 stay as they are.
std::string Cp437ToUtf8(std::string_view text);
// Appends the UTF-8 form of one character.
void AppendUtf8(std::string& out, char32_t ch);
// Decodes one UTF-8 character at `pos`, advancing it; none for a bad sequence.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos);
// The code-page-437 bytes of UTF-8 text, as DOS names a file the host names
// in UTF-8 (directory search, zebmap's targets, the page's uploads): each
// character by UnicodeToCp437. None for a bad sequence, a character without a
// code there (the screen symbols of codes 1..31 among them), or U+0000, which
// no DOS name holds; control characters U+0001..U+001F become their own codes,
// for the path rules to judge.
std::optional<std::string> Utf8ToCp437(std::string_view utf8);

}  // namespace platform
