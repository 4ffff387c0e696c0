// The catalogue of the 15 field types and their cell pictures.
//
// Called by placing and the full redraw only. A picture is drawn relative to
// its cell origin (x, y), the top-left screen pixel of the cell's 11 x 11
// square, and never reaches beyond that square. Type 0 and any value outside
// 0..14 draw nothing. Every picture sets its own colours and leaves the
// drawing colour at the last one it set; a picture that draws nothing leaves
// it alone. Types 3, 12 and 13 take random numbers from RandomBelow.
#pragma once

#include <cstdint>

#include "mapgrid/map_grid.h"
#include "platform/colours.h"

namespace editor {

using mapgrid::HighestFieldType;

// The colour names of the pictures and icons (platform/colours.h).
namespace colours = platform::colours;

// The picture of a field stamped into the map with Space. Expects a blank cell.
void DrawPlacedField(std::int16_t type, std::int16_t x, std::int16_t y);
// The picture of a field when the whole map is redrawn. Expects a black cell.
// Differs from the placed picture for type 3 only.
void DrawRedrawnField(std::int16_t type, std::int16_t x, std::int16_t y);

// The sub-drawings of the pictures, each relative to the cell origin (x, y).

// Two to six dots anywhere in (2..9, 2..9) of the cell; horizontal draw first.
void SprinkleDots(int x, int y, int colour);

}  // namespace editor
