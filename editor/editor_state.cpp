/*
 * Defines the editor's shared variables and sets them back to their initial zeros.
 */
#include "editor/editor_state.h"

namespace editor {

Grid MapGrid{};
std::int16_t CursorX = 0;
std::int16_t CursorY = 0;
std::int16_t CurrentFieldType = 0;
std::int16_t GoCellIndex = 0;
std::uint8_t LastKey = 0;

void ResetEditorState() {
  MapGrid.fill(0);
  CursorX = 0;
  CursorY = 0;
  CurrentFieldType = 0;
  // Zero is the first cell's index, not NoGoCell, which is -1.
  GoCellIndex = 0;
  LastKey = 0;
}

}  // namespace editor
