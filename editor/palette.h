// The palette strip at the bottom of the screen and the two blue separator
// bands, drawn once at start-up.
#pragma once

namespace editor {

// Draws the 15 field-type icons with their numbers, then the bands. Entered
// with drawing colour 15, left at 1.
void DrawFixedScreen();

}  // namespace editor
