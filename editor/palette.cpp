#include "editor/palette.h"

namespace editor {

void DrawFixedScreen() {}

}  // namespace editor
