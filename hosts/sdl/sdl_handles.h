// Ownership of SDL's objects: each window, renderer and texture is destroyed
// by its owner, in the reverse order of creation. Used by the window host.
#pragma once

#include <SDL.h>

#include <memory>

namespace hosts {

struct SdlDestroy {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

using SdlWindow = std::unique_ptr<SDL_Window, SdlDestroy>;
using SdlRenderer = std::unique_ptr<SDL_Renderer, SdlDestroy>;
using SdlTexture = std::unique_ptr<SDL_Texture, SdlDestroy>;

}  // namespace hosts
