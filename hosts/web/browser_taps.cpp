/*
 * Finds which part of the screen a tap hits and answers with a list of keys, keeping no state
 * between calls. KeysForTap tries the map area first, where the distance in cells from the cursor
 * becomes repeated arrow keys, then the palette strip, where the icon's index is typed out digit
 * by digit. A tap that hits neither gives an empty list.
 */
#include "hosts/web/browser_taps.h"

#include <string>

namespace hosts {
namespace {

constexpr TapKey Up{"ArrowUp", "ArrowUp"};
constexpr TapKey Down{"ArrowDown", "ArrowDown"};
constexpr TapKey Left{"ArrowLeft", "ArrowLeft"};
constexpr TapKey Right{"ArrowRight", "ArrowRight"};
constexpr TapKey Space{"Space", " "};
constexpr TapKey LetterF{"KeyF", "f"};
constexpr TapKey Enter{"Enter", "Enter"};
constexpr std::string_view DigitCodes[] = {"Digit0", "Digit1", "Digit2", "Digit3", "Digit4",
                                           "Digit5", "Digit6", "Digit7", "Digit8", "Digit9"};
constexpr std::string_view Digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

void Repeat(std::vector<TapKey>& keys, const TapKey& key, int times) {
  for (int i = 0; i < times; ++i) keys.push_back(key);
}

// F, the digits of the type's number and Enter, as the F dialogue reads it.
std::vector<TapKey> ChooseType(int type) {
  std::vector<TapKey> keys{LetterF};
  // Type 12 gives F, 1, 2, Enter.
  for (const char digit : std::to_string(type)) {
    const auto d = static_cast<std::size_t>(digit - '0');
    keys.push_back({DigitCodes[d], Digits[d]});
  }
  keys.push_back(Enter);
  return keys;
}

}  // namespace

std::vector<TapKey> KeysForTap(const TapLayout& layout, int cursor_x, int cursor_y, int x, int y) {
  // Division rounds toward zero, so without this check a tap at x = -5 would count as column 0.
  if (x < 0 || y < 0) return {};
  const int column = x / layout.cell_size;
  const int row = y / layout.cell_size;
  if (column < layout.columns && row < layout.rows) {
    const int dx = column - cursor_x / layout.cell_size;
    const int dy = row - cursor_y / layout.cell_size;
    if (dx == 0 && dy == 0) return {Space};
    std::vector<TapKey> keys;
    // With 16-pixel cells, the cursor at x = 32 and a tap at x = 70, dx is 4 - 2 = 2: Right twice.
    Repeat(keys, dx > 0 ? Right : Left, dx > 0 ? dx : -dx);
    Repeat(keys, dy > 0 ? Down : Up, dy > 0 ? dy : -dy);
    return keys;
  }
  if (y < layout.strip_top || y > layout.strip_bottom) return {};
  // The icon whose left edge is the last at or before x; the last icon
  // reaches as far right as the one before it.
  const std::size_t count = layout.icon_left.size();
  for (std::size_t k = count; k-- > 0;) {
    if (x < layout.icon_left[k]) continue;
    // With left edges 0, 40 and 100, x = 150 finds k = 2, whose width is 100 - 40 = 60: it is hit
    // up to x = 159.
    const int width = k + 1 < count ? layout.icon_left[k + 1] - layout.icon_left[k]
                      : k > 0       ? layout.icon_left[k] - layout.icon_left[k - 1]
                                    : layout.cell_size;
    if (x >= layout.icon_left[k] + width) return {};
    return ChooseType(static_cast<int>(k));
  }
  return {};
}

}  // namespace hosts
