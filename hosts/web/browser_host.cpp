#include "hosts/web/browser_host.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/common/text_screen_image.h"
#include "hosts/common/window_layout.h"
#include "hosts/web/browser_drive.h"
#include "hosts/web/browser_keys.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "platform/drive.h"
#include "platform/graph.h"

// The page's side of the host is the object Module.zebPage, which the page
// hands to the module when it creates it: showPicture, showTextScreen, bell,
// waitingForKey, toggleFullscreen and driveStored. Pictures are RGBA bytes,
// row after row, copied out of the module's memory.

// clang-format off
// (JavaScript inside.)
EM_JS(void, ShowPictureOnPage, (const std::uint32_t* rgba, int width, int height), {
  Module.zebPage.showPicture(HEAPU8.slice(rgba, rgba + width * height * 4), width, height);
});

// `hidden` is the picture with blinking text hidden; 0 when nothing blinks.
EM_JS(void, ShowTextScreenOnPage,
      (const std::uint32_t* shown, const std::uint32_t* hidden, int width, int height), {
  const bytes = width * height * 4;
  Module.zebPage.showTextScreen(HEAPU8.slice(shown, shown + bytes),
                                hidden ? HEAPU8.slice(hidden, hidden + bytes) : null,
                                width, height);
});

EM_JS(void, RingBellOnPage, (), { Module.zebPage.bell(); });

EM_JS(void, ToggleFullscreenOnPage, (), { Module.zebPage.toggleFullscreen(); });

// Suspends the program until WakeKeyWait: the page's next key.
EM_ASYNC_JS(void, AwaitPageKey, (), {
  await new Promise((resolve) => {
    Module.zebWakeKeyWait = resolve;
    Module.zebPage.waitingForKey();
  });
});

EM_JS(void, WakeKeyWait, (), {
  const wake = Module.zebWakeKeyWait;
  Module.zebWakeKeyWait = null;
  if (wake) wake();
});

// Mounts IndexedDB on the folder, reads what it keeps, and installs
// Module.zebSyncDrive, which writes the folder back; one transfer at a time,
// each reported to the page.
EM_ASYNC_JS(int, MountDriveStorage, (const char* folder), {
  const path = UTF8ToString(folder);
  FS.mkdir(path);
  FS.mount(IDBFS, {}, path);
  const transfer = (reading) => new Promise((resolve) => {
    FS.syncfs(reading, (error) => {
      Module.zebPage.driveStored(reading, !error, error ? String(error.message || error) : "");
      resolve(!error);
    });
  });
  let last = transfer(true);
  Module.zebSyncDrive = () => (last = last.then(() => transfer(false)));
  return (await last) ? 1 : 0;
});

EM_ASYNC_JS(int, StoreDriveNow, (), { return (await Module.zebSyncDrive()) ? 1 : 0; });
// clang-format on

namespace platform {
namespace {

std::uint32_t Rgba(std::uint8_t colour) {
  const std::uint32_t rgb = VgaColours[colour & 15];
  // Bytes R, G, B, A in memory, wasm being little-endian.
  return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

void ToRgba(const std::uint8_t* colours, std::size_t count, std::vector<std::uint32_t>& rgba) {
  rgba.resize(count);
  for (std::size_t i = 0; i < count; ++i) rgba[i] = Rgba(colours[i]);
}

class BrowserHost;
BrowserHost* page_host = nullptr;

class BrowserHost final : public Host {
 public:
  explicit BrowserHost(bool drive_kept) : drive_kept_(drive_kept) { page_host = this; }
  ~BrowserHost() override { page_host = nullptr; }

  bool OpenGraphics() override { return true; }
  void CloseGraphics() override {}
  KeyPress WaitForKey() override;
  bool BreakPending() override { return break_pending_; }
  void Bell() override { RingBellOnPage(); }
  [[noreturn]] void EndProcess(int exit_code) override;

  BrowserKeyAction OnKeyDown(const BrowserKeyEvent& event);

 private:
  void Present();
  void StoreDriveIfChanged();

  BrowserKeyboard keyboard_;
  bool break_pending_ = false;
  bool drive_kept_;
  std::string stored_drive_state_;
  std::vector<std::uint8_t> text_image_;
  std::vector<std::uint32_t> shown_;
  std::vector<std::uint32_t> hidden_;
};

KeyPress BrowserHost::WaitForKey() {
  for (;;) {
    if (break_pending_) {
      break_pending_ = false;
      return {0, true};
    }
    if (const auto code = keyboard_.NextCode()) return {*code, false};
    Present();
    StoreDriveIfChanged();
    // Keys that came while the drive was being stored are read at once.
    if (keyboard_.Empty() && !break_pending_) AwaitPageKey();
  }
}

void BrowserHost::EndProcess(int exit_code) {
  Present();
  StoreDriveIfChanged();
  std::fflush(stdout);
  // The page learns of the end through the module's onExit.
  std::exit(exit_code);
}

BrowserKeyAction BrowserHost::OnKeyDown(const BrowserKeyEvent& event) {
  const BrowserKeyAction action = keyboard_.OnKeyDown(event);
  switch (action) {
    case BrowserKeyAction::Ignored:
      return action;
    case BrowserKeyAction::ToggleFullscreen:
      ToggleFullscreenOnPage();
      return action;
    case BrowserKeyAction::CtrlBreak:
      break_pending_ = true;
      break;
    case BrowserKeyAction::Taken:
    case BrowserKeyAction::Shared:
      break;
  }
  WakeKeyWait();
  return action;
}

void BrowserHost::Present() {
  if (GraphicsActive()) {
    ToRgba(FrameBuffer(), ScreenWidth * ScreenHeight, shown_);
    ShowPictureOnPage(shown_.data(), ScreenWidth, ScreenHeight);
    return;
  }
  const TextScreen& screen = GetTextScreen();
  RenderTextScreen(screen, true, text_image_);
  ToRgba(text_image_.data(), text_image_.size(), shown_);
  const bool blinking = HasBlinkingText(screen);
  if (blinking) {
    RenderTextScreen(screen, false, text_image_);
    ToRgba(text_image_.data(), text_image_.size(), hidden_);
  }
  ShowTextScreenOnPage(shown_.data(), blinking ? hidden_.data() : nullptr, TextImageWidth,
                       TextImageHeight);
}

// A store that fails is tried again at the next key wait.
void BrowserHost::StoreDriveIfChanged() {
  if (!drive_kept_) return;
  std::string state = DriveState();
  if (state == stored_drive_state_) return;
  if (StoreDriveNow()) stored_drive_state_ = std::move(state);
}

}  // namespace

bool MountBrowserDrive() {
  return MountDriveStorage(DriveFolder().c_str()) != 0;
}

std::unique_ptr<Host> MakeBrowserHost(bool drive_kept) {
  return std::make_unique<BrowserHost>(drive_kept);
}

}  // namespace platform

// What the page calls. Strings are UTF-8; returned strings stay valid until
// the next call of the same function.
extern "C" {

// A keydown event: 0 the key is not the program's, 1 taken (the page stops
// the browser's own action), 2 taken with the browser's shortcut kept, 3
// Alt+Enter, 4 Ctrl-Break.
EMSCRIPTEN_KEEPALIVE int zeb_key_down(const char* code, const char* key, int ctrl, int alt) {
  if (!platform::page_host) return 0;
  return static_cast<int>(platform::page_host->OnKeyDown({code, key, ctrl != 0, alt != 0}));
}

// The whole scale factor of a picture in an area, both in device pixels.
EMSCRIPTEN_KEEPALIVE int zeb_picture_scale(int area_w, int area_h, int picture_w, int picture_h) {
  return platform::LargestWholeScale(area_w, area_h, picture_w, picture_h);
}

// The map files as the load list shows them: one "name<TAB>path" a line.
EMSCRIPTEN_KEEPALIVE const char* zeb_map_files() {
  static std::string lines;
  lines.clear();
  for (const auto& file : platform::ListMapFiles()) lines += file.name + '\t' + file.path + '\n';
  return lines.c_str();
}

// The path for an uploaded map file of this name; empty when it is refused.
EMSCRIPTEN_KEEPALIVE const char* zeb_upload_path(const char* name) {
  static std::string path;
  path = platform::UploadedMapPath(name).value_or("");
  return path.c_str();
}

}  // extern "C"
