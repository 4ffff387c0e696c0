#include "hosts/sdl/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "hosts/common/text_screen_image.h"
#include "hosts/sdl/sdl_bell.h"
#include "hosts/sdl/sdl_screen.h"
#include "hosts/sdl/sdl_signal_waker.h"
#include "hosts/sdl/sdl_video.h"
#ifdef ZEB_HAS_X11
#include "hosts/sdl/sdl_x11_errors.h"
#endif
#include "hosts/sdl/window_keys.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/process.h"
#include "platform/report.h"

namespace hosts {
namespace {

// Blinking text changes every 32 frames of the 70 Hz text mode.
constexpr std::uint64_t BlinkPhaseMilliseconds = 457;
// Set in the environment, asks for the time of the first frame on standard error.
constexpr char FirstFrameReportVariable[] = "ZEB_REPORT_FIRST_FRAME";

void ReportFirstFrame() {
  if (!std::getenv(FirstFrameReportVariable)) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  char microseconds[24];
  std::snprintf(microseconds, sizeof microseconds, "%06ld", now.tv_nsec / 1000);
  platform::ReportError("first frame presented at " + std::to_string(now.tv_sec) + "." +
                        microseconds);
}

std::optional<std::uint64_t> Earlier(std::optional<std::uint64_t> a,
                                     std::optional<std::uint64_t> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

char LetterOf(SDL_Keycode key) {
  return key >= SDLK_a && key <= SDLK_z ? static_cast<char>(key) : 0;
}

class WindowHost;
// The one window host, for the lost display's handler.
WindowHost* running_host = nullptr;

class WindowHost final : public platform::Host {
 public:
  WindowHost(int scale, bool fullscreen, std::string title, DumpRequest dumps)
      : scale_(scale), fullscreen_(fullscreen), title_(std::move(title)), dumps_(std::move(dumps)) {
    running_host = this;
  }
  ~WindowHost() override {
    Shutdown();
    running_host = nullptr;
  }

  bool OpenGraphics() override;
  void CloseGraphics() override { text_mode_ = true; }
  platform::KeyPress WaitForKey() override;
  bool BreakPending() override { return break_pending_ || (waker_ && waker_->InterruptPending()); }
  void Bell() override {
    if (bell_) bell_->Ring();
  }
  [[noreturn]] void EndProcess(int exit_code) override;

 private:
  void Present();
  void TakeEvents();
  void WaitForEvent();
  void Handle(const SDL_Event& event);
  void HandleKeyDown(const SDL_KeyboardEvent& key);
  void HandleWindowEvent(const SDL_WindowEvent& window);
  std::optional<std::uint64_t> BlinkDue();
  void RunDueTimers();
  [[noreturn]] void EndOnRequest();
  void Shutdown();
#ifdef ZEB_HAS_X11
  [[noreturn]] static void EndOnLostDisplay(const char* display_name);
#endif

  int scale_;
  bool fullscreen_;
  std::string title_;
  DumpRequest dumps_;
  // Once the display is lost, nothing may touch SDL or X again.
  std::atomic<bool> display_lost_{false};

  std::unique_ptr<SdlVideo> video_;
  std::unique_ptr<SdlSignalWaker> waker_;
  std::unique_ptr<SdlScreen> screen_;
  std::unique_ptr<SdlBell> bell_;

  WindowKeyboard keyboard_;
  bool break_pending_ = false;
  bool close_requested_ = false;
  bool text_mode_ = false;
  bool presented_once_ = false;
  std::vector<std::uint8_t> text_picture_;
  bool blink_visible_ = true;
  std::optional<std::uint64_t> blink_due_;
};

bool WindowHost::OpenGraphics() {
  video_ = SdlVideo::Open();
  if (!video_) {
    platform::ShowFailureBox();
    return false;
  }
  screen_ = SdlScreen::Open(title_, scale_, fullscreen_);
  if (!screen_) {
    video_.reset();
    platform::ShowFailureBox();
    return false;
  }
  // The window tells what goes wrong from now on.
  platform::SetFailureBox(nullptr);
#ifdef ZEB_HAS_X11
  OnLostDisplay(EndOnLostDisplay);
#endif
  waker_ = std::make_unique<SdlSignalWaker>();
  bell_ = std::make_unique<SdlBell>();
  SDL_StartTextInput();
  return true;
}

// Takes what has come, then presents and sleeps until a key is there.
platform::KeyPress WindowHost::WaitForKey() {
  // Without a window no key can ever come.
  if (!screen_) EndProcess(platform::ExitOk);
  bool presented = false;
  for (;;) {
    TakeEvents();
    if (close_requested_ || waker_->EndRequested()) EndOnRequest();
    if (BreakPending()) {
      keyboard_.Clear();
      break_pending_ = false;
      waker_->TakeInterrupt();
      return platform::KeyPress{0, true};
    }
    if (const auto code = keyboard_.NextCode()) return platform::KeyPress{*code, false};
    if (!presented) {
      Present();
      presented = true;
    }
    WaitForEvent();
  }
}

void WindowHost::Present() {
  if (text_mode_) {
    RenderTextScreen(platform::GetTextScreen(), blink_visible_, text_picture_);
    screen_->Show(text_picture_.data(), TextImageWidth, TextImageHeight);
  } else {
    screen_->Show(platform::FrameBuffer(), platform::ScreenWidth, platform::ScreenHeight);
  }
  if (!presented_once_) ReportFirstFrame();
  presented_once_ = true;
}

void WindowHost::TakeEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event);
  keyboard_.EndOfEvents();
  RunDueTimers();
}

// Sleeps in SDL until an event comes, or until the next timer is due: the
// blink of blinking text, the closing of the bell's audio device.
void WindowHost::WaitForEvent() {
  const auto due = Earlier(BlinkDue(), bell_->CloseDue());
  SDL_Event event;
  int got = 0;
  if (due) {
    const std::uint64_t now = SDL_GetTicks64();
    got = SDL_WaitEventTimeout(&event, *due > now ? static_cast<int>(*due - now) : 0);
  } else {
    got = SDL_WaitEvent(&event);
  }
  if (got) Handle(event);
}

void WindowHost::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      close_requested_ = true;
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(event.key);
      break;
    case SDL_TEXTINPUT:
      keyboard_.OnTextInput(event.text.text);
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window);
      break;
    default:
      break;  // the signal waker's event only wakes the wait
  }
}

void WindowHost::HandleKeyDown(const SDL_KeyboardEvent& key) {
  const KeyDown down{SDL_GetScancodeName(key.keysym.scancode), LetterOf(key.keysym.sym),
                     (key.keysym.mod & KMOD_CTRL) != 0, (key.keysym.mod & KMOD_ALT) != 0};
  switch (keyboard_.OnKeyDown(down)) {
    case KeyCommand::ToggleFullscreen:
      screen_->ToggleFullscreen();
      break;
    case KeyCommand::CtrlBreak:
      break_pending_ = true;
      break;
    case KeyCommand::None:
      break;
  }
}

void WindowHost::HandleWindowEvent(const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (presented_once_) screen_->Redraw();
      break;
    default:
      break;
  }
}

// The next change of blinking text; none (and the text steady) while nothing
// on the text screen blinks.
std::optional<std::uint64_t> WindowHost::BlinkDue() {
  if (!text_mode_ || !HasBlinkingText(platform::GetTextScreen())) {
    blink_due_.reset();
    blink_visible_ = true;
    return std::nullopt;
  }
  if (!blink_due_) blink_due_ = SDL_GetTicks64() + BlinkPhaseMilliseconds;
  return blink_due_;
}

void WindowHost::RunDueTimers() {
  bell_->CloseWhenPlayed();
  if (!blink_due_ || SDL_GetTicks64() < *blink_due_) return;
  blink_visible_ = !blink_visible_;
  blink_due_ = SDL_GetTicks64() + BlinkPhaseMilliseconds;
  Present();
}

void WindowHost::EndOnRequest() {
  platform::RunCloseHandler();
  EndProcess(platform::ExitOk);
}

void WindowHost::EndProcess(int exit_code) {
  const int code = ExitAfterDumps(dumps_, exit_code);
  std::fflush(stdout);
  // Without a display, SDL's teardown would wait for ever on the dead
  // connection: the process ends without it and without destructors.
  if (display_lost_) std::_Exit(code);
  // SDL goes before exit, while the libraries it uses are still all there.
  Shutdown();
  std::exit(code);
}

#ifdef ZEB_HAS_X11
// The display went away under the editor: the map is kept as a closed window
// keeps it, and the process ends (exit code 5, or 1 when the autosave fails).
void WindowHost::EndOnLostDisplay(const char* display_name) {
  WindowHost* host = running_host;
  if (!host) std::_Exit(platform::ExitDisplayLost);
  host->display_lost_ = true;
  platform::ReportError(std::string("lost the display ") + display_name +
                        "; the map goes to auto.map");
  platform::RunCloseHandler();
  host->EndProcess(platform::ExitDisplayLost);
}
#endif

void WindowHost::Shutdown() {
  bell_.reset();
  screen_.reset();
  waker_.reset();
  video_.reset();
}

}  // namespace

std::unique_ptr<platform::Host> MakeWindowHost(int scale, bool fullscreen, std::string title,
                                               DumpRequest dumps) {
  return std::make_unique<WindowHost>(scale, fullscreen, std::move(title), std::move(dumps));
}

void ShowWindowMessageBox(const std::string& title, const std::string& text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

}  // namespace hosts
