#include "editor/placing.h"

namespace editor {

void PlaceField() {}
void RedrawMap() {}
void ClearMapArea() {}

}  // namespace editor
