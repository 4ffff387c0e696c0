// The load list of the file menu's L command: the map files of the maps
// folder in the map area, a marker moved with Up and Down, Enter loads the
// marked file, Esc cancels. Positions are screen pixels.
#pragma once

namespace filemenu {

// Lists, lets the user choose and loads; returns with LastKey holding 13
// (Enter) or 27 (Esc). Either way the cursor is on cell (0, 0), the map
// (loaded or not) is redrawn and CurrentFieldType was set to 0 before the
// redraw; after Esc the prompt line is already wiped.
void ListAndLoadMap();

// After the editor's start-up: the map that ReadStartMap (editor_map.h) read
// from the command line's map file, shown as ListAndLoadMap shows the map it
// loaded. Nothing without a start map.
void ShowStartMap();

}  // namespace filemenu
