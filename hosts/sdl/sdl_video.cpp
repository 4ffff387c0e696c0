#include "hosts/sdl/sdl_video.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef ZEB_HAS_X11
#include "hosts/sdl/sdl_x11_errors.h"
#endif
#include "platform/report.h"

namespace hosts {
namespace {

#ifdef ZEB_HAS_X11
bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

bool IsAbsolute(const char* variable) {
  const char* value = std::getenv(variable);
  return value && value[0] == '/';
}

// Whether the Wayland client library could look for WAYLAND_DISPLAY: a
// socket named by an absolute path, else one in $XDG_RUNTIME_DIR, which
// must be absolute (the library would print its own error line otherwise).
bool WaylandReachable() {
  return IsSet("WAYLAND_DISPLAY") &&
         (IsAbsolute("WAYLAND_DISPLAY") || IsAbsolute("XDG_RUNTIME_DIR"));
}

// The drivers to try, in SDL's own order of preference; empty when the
// environment names no desktop. Where X11 is built in, the desktop (X11, or
// Wayland beside it) is named by the environment; Windows always has its own.
std::string DesktopVideoDrivers() {
  std::string drivers;
  if (IsSet("DISPLAY")) drivers = "x11";
  if (WaylandReachable()) drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
}
#endif

void SetHints() {
  // SIGINT, SIGTERM and SIGHUP are the window host's (sdl_signal_waker.h).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // An editor waiting for a key must not keep the screen saver away.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // One small picture, scaled by a whole factor and presented only when a key
  // is awaited, needs no GPU: SDL's software renderer writing straight into
  // the window starts faster and costs a fraction of the memory and time of a
  // GL context (SDL_RENDER_DRIVER in the environment still chooses another).
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

}  // namespace

std::unique_ptr<SdlVideo> SdlVideo::Open() {
#ifdef ZEB_HAS_X11
  if (!IsSet("SDL_VIDEODRIVER")) {
    const std::string drivers = DesktopVideoDrivers();
    if (drivers.empty()) {
      platform::ReportError(IsSet("WAYLAND_DISPLAY")
                                ? "no display: DISPLAY is not set, and WAYLAND_DISPLAY needs "
                                  "XDG_RUNTIME_DIR to be an absolute folder"
                                : "no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
      return nullptr;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  IgnoreStaleWakeupErrors();
#endif
  SetHints();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    platform::ReportError(std::string("no display: ") + SDL_GetError());
    SDL_Quit();
    return nullptr;
  }
  return std::unique_ptr<SdlVideo>(new SdlVideo);
}

SdlVideo::~SdlVideo() {
  SDL_Quit();
}

}  // namespace hosts
