// The window host's picture: SdlScreen::Show turns the 640 x 480 framebuffer
// of colour numbers into the window's texture and presents it; Redraw
// presents the same texture again without converting anything, so Show minus
// Redraw is what the conversion and upload cost. Runs on SDL's dummy video
// driver with its software renderer unless SDL_VIDEODRIVER names another, so
// it needs no display. The limit beside it is the framebuffer memset of
// drawing_bench.cpp.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>

#include "hosts/sdl/sdl_screen.h"
#include "hosts/sdl/sdl_video.h"
#include "platform/graph.h"

namespace {

struct Window {
  std::unique_ptr<hosts::SdlVideo> video;
  std::unique_ptr<hosts::SdlScreen> screen;
};

Window& TheWindow() {
  static Window window = [] {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    Window w;
    w.video = hosts::SdlVideo::Open();
    if (w.video) w.screen = hosts::SdlScreen::Open("ZEB Leveleditor", 1, false);
    return w;
  }();
  return window;
}

// A framebuffer with every colour in it: stripes of the 16 colours.
const std::uint8_t* StripedFramebuffer() {
  platform::ResetGraphicsDevice();
  for (int x = 0; x < platform::ScreenWidth; ++x) {
    platform::SetColor(x % 16);
    platform::Line(x, 0, x, platform::ScreenHeight - 1);
  }
  return platform::FrameBuffer();
}

void WindowShow(benchmark::State& state) {
  Window& window = TheWindow();
  if (!window.screen) return state.SkipWithError("no SDL window");
  const std::uint8_t* frame = StripedFramebuffer();
  for (auto _ : state) window.screen->Show(frame, platform::ScreenWidth, platform::ScreenHeight);
}
BENCHMARK(WindowShow);

void WindowRedraw(benchmark::State& state) {
  Window& window = TheWindow();
  if (!window.screen) return state.SkipWithError("no SDL window");
  window.screen->Show(StripedFramebuffer(), platform::ScreenWidth, platform::ScreenHeight);
  for (auto _ : state) window.screen->Redraw();
}
BENCHMARK(WindowRedraw);

}  // namespace
