/*
 * Shows pictures of colour numbers in an SDL window. Show makes a new texture when the picture
 * size changes, fills it through Upload and presents it through Redraw. Redraw works from the
 * texture alone, so the window can be repainted without the caller's pixels. The texture belongs
 * to the renderer and the renderer to the window, so they are created in the opposite order of
 * their release.
 */
#include "hosts/sdl/sdl_screen.h"

#include <cstdio>
#include <optional>
#include <string>

#include "hosts/common/window_layout.h"
#include "hosts/sdl/sdl_window_icon.h"
#include "platform/colours.h"
#include "platform/graph.h"
#include "platform/report.h"

namespace hosts {
namespace {

// The alpha byte of ARGB8888, added because the colour table fills only the lower 24 bits.
constexpr std::uint32_t Opaque = 0xFF000000;

// The usable part of the first display, desktop pixels; none when SDL cannot
// tell.
std::optional<SDL_Rect> UsableDesktop() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return std::nullopt;
  return usable;
}

// The factor asked for (0: the largest that fits), but never one that makes
// the window larger than the desktop: that one is said on standard error and
// the largest that fits is taken.
int WindowScale(int asked) {
  const auto desktop = UsableDesktop();
  // With no desktop size to check against, the requested factor is taken as it is, and 0 becomes
  // 1.
  if (!desktop) return asked > 0 ? asked : 1;
  // A usable area of 1920 x 1040 gives min(3, 2) = 2, so a request for 3 is reported and becomes
  // 2. The result is at least 1, so a request for 1 is accepted on any desktop.
  const int fitting =
      LargestWholeScale(desktop->w, desktop->h, platform::ScreenWidth, platform::ScreenHeight);
  if (asked <= 0) return fitting;
  if (asked <= fitting) return asked;
  platform::ReportError("--scale " + std::to_string(asked) +
                        " makes a window larger than the desktop (" + std::to_string(desktop->w) +
                        " x " + std::to_string(desktop->h) + "); scale " + std::to_string(fitting) +
                        " is used");
  return fitting;
}

}  // namespace

std::unique_ptr<SdlScreen> SdlScreen::Open(const std::string& title, int scale, bool fullscreen) {
  scale = WindowScale(scale);
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Held by its owner from the start, so that the return after a failed renderer also destroys the
  // window.
  SdlWindow window(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    platform::ScreenWidth * scale, platform::ScreenHeight * scale,
                                    flags));
  if (!window) {
    platform::ReportError(std::string("cannot open a window: ") + SDL_GetError());
    return nullptr;
  }
  SetWindowIcon(window.get());
  SdlRenderer renderer(SDL_CreateRenderer(window.get(), -1, 0));
  if (!renderer) {
    platform::ReportError(std::string("cannot draw into the window: ") + SDL_GetError());
    return nullptr;
  }
  // The constructor is private, which rules out std::make_unique here.
  return std::unique_ptr<SdlScreen>(new SdlScreen(std::move(window), std::move(renderer)));
}

SdlScreen::SdlScreen(SdlWindow window, SdlRenderer renderer)
    : window_(std::move(window)), renderer_(std::move(renderer)) {}

void SdlScreen::Show(const std::uint8_t* colour_numbers, int width, int height) {
  // The stored size starts at 0 x 0, so the first picture makes the texture; later ones of the
  // same size reuse it.
  if (width != picture_width_ || height != picture_height_) {
    if (!MakeTexture(width, height)) return;
  }
  Upload(colour_numbers);
  Redraw();
}

void SdlScreen::Redraw() {
  if (!texture_) return;
  int window_w = 0, window_h = 0;
  // Asked for at every redraw, since the user can resize the window at any time.
  SDL_GetRendererOutputSize(renderer_.get(), &window_w, &window_h);
  const PictureRect rect = LetterboxRect(window_w, window_h, picture_width_, picture_height_);
  const SDL_Rect target{rect.x, rect.y, rect.width, rect.height};
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  // Clearing paints the black borders and removes the previous frame; the copy below covers only
  // the target rectangle.
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &target);
  SDL_RenderPresent(renderer_.get());
}

void SdlScreen::ToggleFullscreen() {
  // Read from SDL rather than kept in a field, so a window opened in fullscreen toggles correctly
  // the first time.
  const bool fullscreen = SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool SdlScreen::MakeTexture(int width, int height) {
  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, width, height));
  if (!texture_) {
    platform::ReportError("cannot make a " + std::to_string(width) + " x " +
                          std::to_string(height) + " picture: " + SDL_GetError());
    // Forgetting the size makes the next Show try again; until then Redraw does nothing, as there
    // is no texture.
    picture_width_ = picture_height_ = 0;
    return false;
  }
  // Nearest keeps pixel edges sharp when enlarged, and no blending means the texture simply
  // replaces what lies beneath.
  SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
  picture_width_ = width;
  picture_height_ = height;
  return true;
}

void SdlScreen::Upload(const std::uint8_t* colour_numbers) {
  void* pixels = nullptr;
  int pitch = 0;
  // Locked pixels are for writing only and need not hold the previous picture, so the loop fills
  // every one.
  if (SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < picture_height_; ++y) {
    // The pitch counts bytes and may exceed width * 4, so the row address is worked out in bytes
    // before the cast.
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
    const std::uint8_t* source = colour_numbers + y * picture_width_;
    // The mask keeps the index within the 16 colours whatever the byte holds: 18 is drawn as
    // colour 2.
    for (int x = 0; x < picture_width_; ++x) row[x] = Opaque | platform::VgaColours[source[x] & 15];
  }
  SDL_UnlockTexture(texture_.get());
}

}  // namespace hosts
