// The window and the picture in it: a picture of colour numbers (the 640 x 480
// framebuffer, or the 640 x 400 text screen) goes into a streaming texture and
// is drawn scaled by a whole factor, nearest neighbour, centred on black
// (window_layout.h). Used by the window host, which says when to show.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "hosts/sdl/sdl_handles.h"

namespace hosts {

class SdlScreen {
 public:
  // The window with the title and the program's icon, 640 x 480 times
  // `scale` (0: the largest whole factor that fits the usable desktop; a
  // larger one than fits falls back to that, with a line on standard error);
  // none when SDL cannot make one. Needs SDL's video (sdl_video.h).
  static std::unique_ptr<SdlScreen> Open(const std::string& title, int scale, bool fullscreen);

  // Uploads the picture, `width` x `height` colour numbers row after row, and
  // presents it.
  void Show(const std::uint8_t* colour_numbers, int width, int height);
  // Presents the picture shown last again: the window was exposed or resized.
  void Redraw();
  void ToggleFullscreen();

 private:
  SdlScreen(SdlWindow window, SdlRenderer renderer);
  bool MakeTexture(int width, int height);
  void Upload(const std::uint8_t* colour_numbers);

  SdlWindow window_;
  SdlRenderer renderer_;
  SdlTexture texture_;
  int picture_width_ = 0;
  int picture_height_ = 0;
};

}  // namespace hosts
