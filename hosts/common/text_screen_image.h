// The picture of the 80 x 25 text console in the 8 x 16 font: 640 x 400
// colour numbers, row after row. Used by the hosts that show the text screen
// after graphics have ended (the window, the web page).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/console.h"

namespace hosts {

constexpr int TextImageWidth = platform::TextColumns * 8;
constexpr int TextImageHeight = platform::TextRows * 16;

// Draws every cell: background colour (attribute bits 4..6), then the glyph in
// the foreground colour (bits 0..3); a blinking cell (bit 7) shows its glyph
// only while `blink_visible`. `pixels` is resized to 640 x 400.
void RenderTextScreen(const platform::TextScreen& screen, bool blink_visible,
                      std::vector<std::uint8_t>& pixels);
// True when some cell on the screen blinks (a blink timer is needed only then).
bool HasBlinkingText(const platform::TextScreen& screen);

}  // namespace hosts
