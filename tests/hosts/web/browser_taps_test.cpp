/*
 * Checks that a tap on the editor's screen becomes the key presses that would bring the cursor or
 * the menu to that spot. Each tap goes through KeysForTap and its keys then go into a real
 * BrowserKeyboard, so the comparison is made on DOS codes and covers both steps. Taps that hit
 * neither a map field nor an icon give no codes.
 */
#include "hosts/web/browser_taps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "editor/palette.h"
#include "hosts/web/browser_keys.h"

namespace {

using hosts::BrowserKeyboard;
using hosts::KeysForTap;
using hosts::TapLayout;

// The editor's screen: the map's 64 x 30 cells of 10 pixels, the strip's
// numbers from row 410 and its icons down to row 441.
const TapLayout Layout{editor::CellSize,        editor::MapColumns,     editor::MapRows,
                       editor::PaletteIconLeft, editor::PaletteNumberY, 441};

// The DOS codes of a tap's keys as the page's keyboard queues them.
std::vector<int> CodesOfTap(int cursor_x, int cursor_y, int x, int y) {
  BrowserKeyboard keyboard;
  for (const auto& key : KeysForTap(Layout, cursor_x, cursor_y, x, y))
    keyboard.OnKeyDown({key.code, key.key});
  std::vector<int> codes;
  while (const auto code = keyboard.NextCode()) codes.push_back(*code);
  return codes;
}

std::vector<int> Times(int n, std::vector<int> codes) {
  std::vector<int> all;
  for (int i = 0; i < n; ++i) all.insert(all.end(), codes.begin(), codes.end());
  return all;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An arrow is two codes, so Times has to repeat the pair as a unit.
const std::vector<int> Right{0, 77}, Left{0, 75}, Up{0, 72}, Down{0, 80};
constexpr int Space = 32, Enter = 13, F = 'f';

TEST(BrowserTaps, ATapIsTheKeysOfAPcKeyboardThatReachWhereItLands) {
  struct Case {
    const char* what;
    int cursor_x, cursor_y, x, y;
    std::vector<int> codes;
  };
  // Cursor and tap are both in pixels and a field is 10 wide: a tap at 35, 27 lies in column 3,
  // row 2, so from 0, 0 it takes three Rights and then two Downs. An icon is typed as f, the
  // digits of its number and Enter.
  const Case cases[] = {
      {"the cursor's own field: Space", 0, 0, 5, 5, {Space}},
      {"its last pixel still the cursor's", 20, 30, 29, 39, {Space}},
      {"right and down", 0, 0, 35, 27, Join(Times(3, Right), Times(2, Down))},
      {"left and up, across the map", 630, 290, 0, 0, Join(Times(63, Left), Times(29, Up))},
      {"the bottom right field", 0, 0, 639, 299, Join(Times(63, Right), Times(29, Down))},
      {"straight down", 100, 0, 105, 150, Times(15, Down)},
      {"the row below the map: nothing", 0, 0, 50, 300, {}},
      {"the status line: nothing", 0, 0, 50, 385, {}},
      {"icon 0", 0, 0, 0, 430, {F, '0', Enter}},
      {"icon 1's number", 0, 0, 45, 410, {F, '1', Enter}},
      {"between icons 1 and 2: icon 1", 0, 0, 73, 441, {F, '1', Enter}},
      {"icon 12", 0, 0, 380, 425, {F, '1', '2', Enter}},
      {"icon 14, the last", 0, 0, 431, 430, {F, '1', '4', Enter}},
      {"right of the last icon: nothing", 0, 0, 461, 430, {}},
      {"above the strip: nothing", 0, 0, 50, 409, {}},
      {"below the strip: nothing", 0, 0, 50, 442, {}},
      {"outside the screen: nothing", 0, 0, -1, 5, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CodesOfTap(c.cursor_x, c.cursor_y, c.x, c.y), c.codes) << c.what;
}

TEST(BrowserTaps, TheLongestWayFitsTheKeyQueue) {
  // The farthest walk is 63 columns and 29 rows at two codes a step, 184 codes. With a smaller
  // queue the last arrows would be dropped and the cursor would stop short.
  EXPECT_LE(2 * (editor::MapColumns - 1 + editor::MapRows - 1), BrowserKeyboard::Capacity);
}

}  // namespace
