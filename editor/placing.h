// Placing fields into the map and redrawing the whole map area.
//
// Called by the main loop (Space) and by the file menu and the load list,
// which clear and redraw the map. Positions are screen pixels; the map area is
// rows 0..300 and reaches x = 640, one column past the screen's right edge.
#pragma once

#include "editor/editor_state.h"

namespace editor {

// Space: blanks the cell under the cursor, stores CurrentFieldType there and
// draws its placed picture. A GO field also removes the GO field placed
// before, if that cell still holds one, redraws the whole map and sets
// CurrentFieldType to 0 (the cursor is then on cell (0, 0)). Ends by showing
// the type stored under the cursor after "Feldart:".
void PlaceField();
// Draws every cell of MapGrid, then the black grid lines, and leaves the
// cursor on cell (0, 0) with its white frame; drawing colour 15. Empty cells
// are not drawn, so callers call ClearMapArea first. CurrentFieldType stays as
// it is, so the next Space stamps the type the status line shows.
void RedrawMap();
// Paints the map area, screen rows 0..300, black; drawing colour 0.
void ClearMapArea();

// The two steps of RedrawMap that draw the map itself, also used to render a
// map without the editor around it: every cell of `grid` by its redrawn
// picture, in cell order, each at its own origin; then the black lines on
// every cell outline (drawing colour 0).
void DrawRedrawnCells(const Grid& grid);
void DrawGridLines();

}  // namespace editor
