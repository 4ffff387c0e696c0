// SDL with its video subsystem, for the window host: opened when graphics
// start, shut down (with every other SDL subsystem) when the owner goes.
// Only a desktop can show the window: unless SDL_VIDEODRIVER names a driver,
// SDL is asked for X11 (when DISPLAY is set) or Wayland (when
// WAYLAND_DISPLAY is set) and for nothing else, so that a machine without a
// display gets no window rather than an invisible off-screen one.
#pragma once

#include <memory>

namespace hosts {

class SdlVideo {
 public:
  // None when no display can be opened.
  static std::unique_ptr<SdlVideo> Open();
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

 private:
  SdlVideo() = default;
};

}  // namespace hosts
