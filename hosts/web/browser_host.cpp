#include "hosts/web/browser_host.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hosts/common/text_screen_image.h"
#include "hosts/common/window_layout.h"
#include "hosts/web/browser_drive.h"
#include "hosts/web/browser_keys.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/drive.h"
#include "platform/graph.h"

// The page's side of the host (browser_host.js, the module's JavaScript
// library).
extern "C" {
void ShowPictureOnPage(const std::uint32_t* rgba, int width, int height);
// `hidden` is the picture with blinking text hidden; null when nothing blinks.
void ShowTextScreenOnPage(const std::uint32_t* shown, const std::uint32_t* hidden, int width,
                          int height);
void RingBellOnPage();
void ToggleFullscreenOnPage();
// Suspends the program until WakeKeyWait: the page's next key.
void AwaitPageKey();
void WakeKeyWait();
// Mounts the browser's storage on the folder and reads it: nonzero when it
// could be read.
int MountDriveStorage(const char* folder);
// Stores the drive in the browser's storage: nonzero when it worked.
int StoreDriveNow();
// Starts storing the drive without waiting for it.
void StartStoringDrive();
// The page mirrors the player's folder when it may use it.
void StartFolderOnPage();
// Writes what the editor changed into the player's folder and takes the
// folder's changes.
void SyncFolderNow();
// As SyncFolderNow, without waiting.
void StartSyncingFolder();
void TellWaitingForKey(int waiting);
}

namespace hosts {
namespace {

std::uint32_t Rgba(std::uint8_t colour) {
  const std::uint32_t rgb = platform::VgaColours[colour & 15];
  // Bytes R, G, B, A in memory, wasm being little-endian.
  return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

void ToRgba(const std::uint8_t* colours, std::size_t count, std::vector<std::uint32_t>& rgba) {
  rgba.resize(count);
  for (std::size_t i = 0; i < count; ++i) rgba[i] = Rgba(colours[i]);
}

class BrowserHost;
BrowserHost* page_host = nullptr;

class BrowserHost final : public platform::Host {
 public:
  BrowserHost() {
    page_host = this;
    TellWaitingForKey(0);
  }
  ~BrowserHost() override { page_host = nullptr; }

  bool OpenGraphics() override { return true; }
  void CloseGraphics() override {}
  platform::KeyPress WaitForKey() override;
  bool BreakPending() override { return break_pending_; }
  void Bell() override { RingBellOnPage(); }
  [[noreturn]] void EndProcess(int exit_code) override;

  BrowserKeyAction OnKeyDown(const BrowserKeyEvent& event);
  bool LeavePage();
  bool ComeBack();
  void UseDrive(std::string folder);

 private:
  void Present();
  void MountDrive();
  void StoreDriveIfChanged();
  void StartStore();

  // What the close handler changed on the drive when the page was left.
  struct CloseWrite {
    DriveFiles before;
    DriveFiles after;
  };

  BrowserKeyboard keyboard_;
  bool break_pending_ = false;
  bool drive_mounted_ = false;
  bool drive_kept_ = false;  // the browser's storage could be read
  // The program is inside WaitForKey: suspended in its wait for the page's
  // next key or in the store before it, where the editor stands between two
  // keys.
  bool in_key_wait_ = false;
  // The close handler runs inside the page's call: nothing may suspend.
  bool closing_ = false;
  std::optional<CloseWrite> left_;  // the page was left and has not come back
  // The drive folder the page switched to while the program was not at a
  // key wait (in a save): taken at the next one.
  std::optional<std::string> next_drive_;
  std::string stored_drive_state_;
  std::vector<std::uint8_t> text_image_;
  std::vector<std::uint32_t> shown_;
  std::vector<std::uint32_t> hidden_;
};

platform::KeyPress BrowserHost::WaitForKey() {
  // The editor's first screen needs nothing of the drive, which a key may
  // need (the file menu's list): it is shown before the drive is read.
  bool shown = false;
  if (!drive_mounted_) {
    Present();
    MountDrive();
    shown = true;
  }
  struct InKeyWait {
    bool& flag;
    explicit InKeyWait(bool& f) : flag(f) {
      flag = true;
      TellWaitingForKey(1);
    }
    ~InKeyWait() {
      flag = false;
      TellWaitingForKey(0);
    }
  } in_key_wait(in_key_wait_);
  if (next_drive_) platform::SetDriveFolder(*std::exchange(next_drive_, std::nullopt));
  for (;;) {
    if (break_pending_) {
      break_pending_ = false;
      return {0, true};
    }
    if (const auto code = keyboard_.NextCode()) return {*code, false};
    if (!std::exchange(shown, false)) Present();
    StoreDriveIfChanged();
    SyncFolderNow();
    // Keys that came while the drive was being stored are read at once. A
    // key that was waited for first sees what the emulator changed in the
    // player's folder meanwhile (a load list, a load).
    if (keyboard_.Empty() && !break_pending_) {
      AwaitPageKey();
      SyncFolderNow();
    }
  }
}

void BrowserHost::EndProcess(int exit_code) {
  Present();
  std::fflush(stdout);
  if (closing_) {
    // The close handler failed inside the page's call, which cannot wait for
    // the store: it is started, and the runtime ends at once, the program's
    // own wait for a key with it.
    StartStore();
    emscripten_force_exit(exit_code);
  }
  StoreDriveIfChanged();
  SyncFolderNow();
  // The page learns of the end through the module's onExit.
  std::exit(exit_code);
}

BrowserKeyAction BrowserHost::OnKeyDown(const BrowserKeyEvent& event) {
  const BrowserKeyAction action = keyboard_.OnKeyDown(event);
  if (action == BrowserKeyAction::Ignored) return action;
  // A key for the program means that the page is in use again.
  ComeBack();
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

// The page is going away, or hidden, where the browser may end it without
// another word: the close handler writes the autosave as when the window
// closes, at once, and the drive is stored. The program stays suspended in
// its key wait. Called by the page while the program waits for a key, so
// the close handler runs between two keys, as in the window; nothing in it
// suspends (fsync stores nothing, EndProcess waits for no store). False when
// the close handler did not run: the page was left already, or the program
// is not at a key wait (it is ending).
bool BrowserHost::LeavePage() {
  if (left_ || !in_key_wait_) return false;
  CloseWrite write{ReadDriveFiles(), {}};
  closing_ = true;
  platform::RunCloseHandler();
  closing_ = false;
  write.after = ReadDriveFiles();
  left_ = std::move(write);
  StartStore();
  return true;
}

// The page is shown again, so the editor goes on as if it had never been
// left: the close handler's autosave is undone, which keeps auto.map and
// autoalt.map what a close or quit makes them (the map of the editor's last
// run, and the one before it), and the drive is stored.
bool BrowserHost::ComeBack() {
  if (!left_) return false;
  UndoDriveChange(left_->before, left_->after);
  left_.reset();
  StartStore();
  return true;
}

// The page's drive switch: at once at a key wait, where the editor stands
// between two keys, else at the next one.
void BrowserHost::UseDrive(std::string folder) {
  if (in_key_wait_)
    platform::SetDriveFolder(folder);
  else
    next_drive_ = std::move(folder);
}

void BrowserHost::Present() {
  if (platform::GraphicsActive()) {
    ToRgba(platform::FrameBuffer(), platform::ScreenWidth * platform::ScreenHeight, shown_);
    ShowPictureOnPage(shown_.data(), platform::ScreenWidth, platform::ScreenHeight);
    return;
  }
  const platform::TextScreen& screen = platform::GetTextScreen();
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

// Outside the key wait: the page neither lists nor takes files nor runs the
// close handler until the drive is read. The folder drive named meanwhile
// (zeb_use_drive) gets its maps folder.
void BrowserHost::MountDrive() {
  drive_kept_ = MountDriveStorage(platform::DriveFolder().c_str()) != 0;
  StartFolderOnPage();
  if (next_drive_) platform::SetDriveFolder(*std::exchange(next_drive_, std::nullopt));
  platform::CreateMapsFolder();
  drive_mounted_ = true;
}

// A store that fails is tried again at the next key wait.
void BrowserHost::StoreDriveIfChanged() {
  if (!drive_kept_) return;
  std::string state = DriveState(BrowserDriveFolder);
  if (state == stored_drive_state_) return;
  if (StoreDriveNow()) stored_drive_state_ = std::move(state);
}

void BrowserHost::StartStore() {
  if (drive_kept_) StartStoringDrive();
  StartSyncingFolder();
}

}  // namespace

std::unique_ptr<platform::Host> MakeBrowserHost() {
  return std::make_unique<BrowserHost>();
}

}  // namespace hosts

// What the page calls. Strings are UTF-8; returned strings stay valid until
// the next call of the same function.
extern "C" {

// A keydown event: 0 the key is not the program's, 1 taken (the page stops
// the browser's own action), 2 taken with the browser's shortcut kept, 3
// Alt+Enter, 4 Ctrl-Break.
EMSCRIPTEN_KEEPALIVE int zeb_key_down(const char* code, const char* key, int ctrl, int alt) {
  if (!hosts::page_host) return 0;
  return static_cast<int>(hosts::page_host->OnKeyDown({code, key, ctrl != 0, alt != 0}));
}

// The whole scale factor of a picture in an area, both in device pixels.
EMSCRIPTEN_KEEPALIVE int zeb_picture_scale(int area_w, int area_h, int picture_w, int picture_h) {
  return hosts::LargestWholeScale(area_w, area_h, picture_w, picture_h);
}

// The map files as the load list shows them: one "name<TAB>path" a line.
EMSCRIPTEN_KEEPALIVE const char* zeb_map_files() {
  static std::string lines;
  lines.clear();
  for (const auto& file : hosts::ListMapFiles()) lines += file.name + '\t' + file.path + '\n';
  return lines.c_str();
}

// The page is going away or hidden: 1 when the close handler wrote the
// autosave (BrowserHost::LeavePage). When the close handler fails, the
// runtime ends inside this call (the page hears of it through onExit).
EMSCRIPTEN_KEEPALIVE int zeb_leave_page() {
  return hosts::page_host && hosts::page_host->LeavePage() ? 1 : 0;
}

// Drive C is this folder of the page's file system from now on: the
// browser's storage (browser_drive.h) or the mirror of the player's folder.
// Before the host is made it is taken at once.
EMSCRIPTEN_KEEPALIVE void zeb_use_drive(const char* folder) {
  if (hosts::page_host)
    hosts::page_host->UseDrive(folder);
  else
    platform::SetDriveFolder(folder);
}

// The page is shown again: 1 when the autosave of its leaving was undone.
EMSCRIPTEN_KEEPALIVE int zeb_come_back() {
  return hosts::page_host && hosts::page_host->ComeBack() ? 1 : 0;
}

}  // extern "C"
