// The host that puts the device, keyboard and console on a real machine: a
// window (SDL2), a key script (headless), or a test's own.
//
// Called only by the platform's device and console operations; the editor
// never sees which host runs. A host delivers DOS key codes (dos_keys.h),
// presents the framebuffer or the text screen whenever the program is about
// to wait, and ends the process.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// One thing the keyboard delivers: a DOS code, or Ctrl-Break.
struct KeyPress {
  std::uint8_t code = 0;
  bool is_break = false;
};

class Host {
 public:
  virtual ~Host() = default;
  // InitGraph: opens a 640 x 480 screen; false when none can be had.
  virtual bool OpenGraphics() = 0;
  // RestoreCrtMode: from now on the text screen is shown.
  virtual void CloseGraphics() = 0;
  // Presents what was drawn, then waits for the next key.
  virtual KeyPress WaitForKey() = 0;
  // True once the user has pressed Ctrl-Break and no read has taken it yet;
  // asked before every console write.
  virtual bool BreakPending() = 0;
  // Sounds the bell.
  virtual void Bell() = 0;
  // Writes the dumps asked for and ends the process with this exit code.
  [[noreturn]] virtual void EndProcess(int exit_code) = 0;
};

void SetHost(Host* host);
Host& CurrentHost();

// Process start-up before the editor runs: reads the command line, sets up
// the drive, the seed, the console mirror and the host (SetHost). Called
// once, by main; defined once a build by the hosts' start-up (hosts/start.cpp
// natively, hosts/web/browser_start.cpp in the web page). Ends the process
// with exit code 2 and one line on standard error for a bad command line or
// key script, before anything is drawn.
void StartPlatform(int argc, const char* const* argv);

// Work to do when the user closes the window or the process is asked to end
// (SIGTERM, SIGHUP): the editor registers its autosave here. Called by the
// host from inside a key wait, before it ends the process with exit code 0.
using CloseHandler = void (*)();
void SetCloseHandler(CloseHandler handler);
void RunCloseHandler();

// Work to do at Ctrl-Break, after "^C" is written and before the process ends
// with exit code 255: the editor registers keeping the map being edited in the
// map history here. Called by the console (console.h) on every break.
using BreakHandler = void (*)();
void SetBreakHandler(BreakHandler handler);
void RunBreakHandler();

}  // namespace platform
