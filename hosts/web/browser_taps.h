// Taps on the page's canvas as the keys a PC keyboard gives for them, so that
// a player with only a touch screen reaches every field by the editor's own
// keys: a tap on a field of the map is the arrow keys that move the cursor
// there (Space when the cursor is there already, which places the chosen
// field type), a tap on an icon of the palette strip is F, the type's number
// and Enter. Browser-free, so that it can be tested; the page's module
// (browser_maps.cpp) answers the page's taps with it, and the page sends each
// key as a key event of the keyboard.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace hosts {

// A key as the page's keyboard events name it (KeyboardEvent.code and .key).
struct TapKey {
  std::string_view code;
  std::string_view key;
  bool operator==(const TapKey&) const = default;
};

// Where the taps land, in screen pixels (0..639 x 0..479, y down): the map's
// cells from the top left corner, and the palette strip's icons, each from
// its left edge up to the next one's.
struct TapLayout {
  int cell_size;
  int columns;
  int rows;
  std::span<const int> icon_left;  // icon k's left edge, k = its field type
  int strip_top;
  int strip_bottom;  // the strip's last row
};

// The keys for a tap at screen pixel (x, y) with the cursor's cell at screen
// pixel (cursor_x, cursor_y): none for a tap on neither the map nor the strip.
std::vector<TapKey> KeysForTap(const TapLayout& layout, int cursor_x, int cursor_y, int x, int y);

}  // namespace hosts
