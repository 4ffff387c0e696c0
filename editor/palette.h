// The palette strip at the bottom of the screen and the two blue separator
// bands, drawn once at start-up by DrawFixedScreen; nothing redraws them.
//
// Positions are screen pixels. The strip is a legend: each field type has an
// icon of its own design within columns L(k)..L(k) + 20 and rows 419..441, and
// its number above it at (L(k), 410) in white.
#pragma once

#include <array>

#include "editor/screen_layout.h"

namespace editor {

constexpr int PaletteIconCount = mapgrid::FieldTypeCount;
// L(k), the left edge of the icon of field type k.
constexpr std::array<int, PaletteIconCount> PaletteIconLeft = {
    0, 45, 74, 101, 131, 161, 191, 221, 251, 281, 311, 341, 371, 401, 431};

// Draws the 15 field-type icons with their numbers, then the bands. Entered
// with drawing colour 15, left at 1. Takes 400 random numbers for each of the
// icons 3, 12 and 13, in that order.
void DrawFixedScreen();
// A 20 x 20 speckle over columns left + 1..left + 20 and rows 420..439, row by
// row: `accent` one pixel in twenty, `base` otherwise; one random draw a pixel.
void SpeckleIcon(int left, int base, int accent);

}  // namespace editor
