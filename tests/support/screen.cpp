/*
 * Reads pixels and console cells back through the platform layer so that tests can check what was
 * drawn.
 */
#include "tests/support/screen.h"

#include <cstdint>

#include "platform/console.h"
#include "platform/fonts.h"
#include "platform/graph.h"

namespace testing_support {

int Pixel(int x, int y) {
  return platform::GetPixel(x, y);
}

bool BoxIs(int x1, int y1, int x2, int y2, int colour) {
  return CountInBox(x1, y1, x2, y2, colour) == (x2 - x1 + 1) * (y2 - y1 + 1);
}

int CountInBox(int x1, int y1, int x2, int y2, int colour) {
  int count = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) count += Pixel(x, y) == colour;
  return count;
}

std::string TextAt(int x, int y, int length, int colour) {
  std::string text;
  for (int i = 0; i < length; ++i) {
    char found = '?';
    for (int code = 32; code < 256 && found == '?'; ++code) {
      bool same = true;
      for (int row = 0; row < 8 && same; ++row)
        for (int col = 0; col < 8 && same; ++col) {
          // The highest bit is the leftmost column: column 2 tests 0x20.
          const bool set = platform::Font8x8[code][row] & (0x80 >> col);
          const int p = Pixel(x + 8 * i + col, y + row);
          // An unset pixel may have any colour except the text's, so the background need not be
          // uniform.
          same = set ? p == colour : p != colour;
        }
      if (same) found = static_cast<char>(code);
    }
    text += found;
  }
  return text;
}

std::string ConsoleRow(int row) {
  std::string line;
  const auto first = static_cast<std::size_t>(row) * platform::TextColumns;
  for (std::size_t col = 0; col < platform::TextColumns; ++col)
    line += static_cast<char>(platform::GetTextScreen()[first + col].character);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole line is erased.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

}  // namespace testing_support
