#include "hosts/sdl/sdl_window_icon.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/colours.h"

namespace hosts {
namespace {

// The icon's side in pixels, as hosts/sdl/CMakeLists.txt asks zeb-icons for.
constexpr int IconSize = 64;
// Its colour numbers row after row.
constexpr std::uint8_t IconPixels[] = {
#include "hosts/sdl/window_icon_pixels.inc"
};
static_assert(sizeof(IconPixels) == IconSize * IconSize);

struct FreeSurface {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

}  // namespace

void SetWindowIcon(SDL_Window* window) {
  std::array<std::uint32_t, IconSize * IconSize> argb{};
  for (std::size_t i = 0; i < argb.size(); ++i)
    argb[i] = 0xFF000000u | platform::VgaColours[IconPixels[i] & 15];
  const std::unique_ptr<SDL_Surface, FreeSurface> surface(SDL_CreateRGBSurfaceWithFormatFrom(
      argb.data(), IconSize, IconSize, 32, IconSize * 4, SDL_PIXELFORMAT_ARGB8888));
  if (surface) SDL_SetWindowIcon(window, surface.get());
}

}  // namespace hosts
