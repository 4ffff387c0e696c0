/*
 * Draws text by narrowing the viewport to the text's box, so that clearing wipes just that box and
 * drawing starts at (0, 0) inside it; the full viewport is restored afterwards. Typed entry
 * repeats the erase and draw steps after each key. Number entry passes the finished string to a
 * converter that touches no screen state.
 */
#include "gfxtext/gfxtext.h"

#include <cstdint>
#include <limits>

#include "platform/console.h"
#include "platform/dos_keys.h"
#include "platform/graph.h"
#include "platform/process.h"
#include "platform/random.h"

namespace gfxtext {

using namespace platform;

namespace {

constexpr std::uint8_t FirstTakenCode = 32;  // blank
constexpr std::uint8_t LastTakenCode = 122;  // small z
constexpr char BellCharacter = 7;

// Sets the viewport to the text's box and paints the box black.
void EraseTextBox(int x, int y, const std::string& text) {
  const int w = TextWidth(text);
  const int h = TextHeight(text);
  SetViewPort(x, y, x + w, y + h, false);
  ClearViewPort();
}

void WholeScreenViewPort() {
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), false);
}

void DropLastChar(std::string& text) {
  if (!text.empty()) text.pop_back();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void InitGraphics(const std::string& path) {
  int driver = 0;  // automatic detection
  int mode = 0;
  InitGraph(driver, mode, path);
  if (GraphResult() != 0) {
    WriteConsoleLine(GraphicsFailedMessage);
    Halt(0);
  }
  ConsoleDirectWrite = false;
  Randomize();
}

void WriteTextAt(int x, int y, const std::string& text) {
  EraseTextBox(x, y, text);
  OutTextXY(0, 0, text);
  WholeScreenViewPort();
}

void WriteNumberAt(int x, int y, std::int16_t n) {
  WriteTextAt(x, y, std::to_string(n));
}

void ReadTextAt(int x, int y, std::string& text) {
  text.clear();
  std::uint8_t code;
  do {
    code = WaitKey();
    // Enter and Backspace lie below 32, so they are never appended.
    if (code >= FirstTakenCode && code <= LastTakenCode && text.size() < MaxTextLength)
      text += static_cast<char>(code);
    // Erasing comes before the drop so that the box still covers the character being removed:
    // Backspace on "abc" wipes three cells, then draws "ab".
    EraseTextBox(x, y, text);
    if (code == KeyBackspace) DropLastChar(text);
    OutTextXY(0, 0, text);
  } while (code != KeyEnter);
  WholeScreenViewPort();
}

void ReadNumberAt(int x, int y, std::int16_t& n) {
  std::string typed;
  ReadTextAt(x, y, typed);
  if (const auto value = ConvertTypedNumber(typed)) {
    n = *value;
  } else {
    WriteConsole(std::string(1, BellCharacter));
    n = 0;
  }
}

std::optional<std::int16_t> ConvertTypedNumber(const std::string& text) {
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  const bool hex = pos < text.size() && text[pos] == '$';
  if (hex) ++pos;
  // Nothing after the sign or "$" is no number, so "", "-" and "$" end here.
  if (pos == text.size()) return std::nullopt;
  // Magnitude in 64 bits, checked against 32 bits as each digit arrives.
  std::uint64_t magnitude = 0;
  const std::uint64_t limit =
      hex ? std::numeric_limits<std::uint32_t>::max() : (negative ? 2147483648ull : 2147483647ull);
  for (; pos < text.size(); ++pos) {
    const int digit =
        hex ? HexDigit(text[pos]) : (text[pos] >= '0' && text[pos] <= '9' ? text[pos] - '0' : -1);
    if (digit < 0) return std::nullopt;
    // The previous magnitude fits 32 bits, so this step cannot overflow 64.
    magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
    if (magnitude > limit) return std::nullopt;
  }
  const auto bits = static_cast<std::uint32_t>(magnitude);
  // Unsigned negation wraps to the two's complement pattern, which is also defined for 2147483648.
  const std::uint32_t value = negative ? 0u - bits : bits;
  // Larger values wrap instead of failing: "40000" gives -25536 and "$FFFF" gives -1.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

}  // namespace gfxtext
