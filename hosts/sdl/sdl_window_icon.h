// The window's icon: the program's icon, drawn at build time from the
// editor's field pictures by tools/zeb-icons and compiled in, given to the
// SDL window so that its title bar, the task bar and the window switcher show
// it on every desktop. Used by SdlScreen::Open.
#pragma once

#include <SDL.h>

namespace hosts {

// Sets the icon; a window whose icon SDL cannot set keeps the desktop's.
void SetWindowIcon(SDL_Window* window);

}  // namespace hosts
