// Placing fields into the map and redrawing the whole map area.
#pragma once

namespace editor {

// Space: stamps CurrentFieldType into the cell under the cursor and draws it;
// a GO field also applies the GO rule.
void PlaceField();
// Draws every cell of MapGrid, then the black grid lines, and leaves the
// cursor on cell (0, 0) with its white frame; drawing colour 15.
void RedrawMap();
// Paints the map area, screen rows 0..300, black; drawing colour 0.
void ClearMapArea();

}  // namespace editor
