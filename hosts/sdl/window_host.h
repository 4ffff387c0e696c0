// The window host: the editor in an SDL2 window titled "ZEB Leveleditor"
// and the drive folder,
// the 640 x 480 screen scaled by a whole factor (or --scale), --fullscreen
// and Alt+Enter for full screen. Keys come from the window (window_keys.h);
// what was drawn is presented each time the program is about to wait for a
// key, and the program then sleeps in SDL's blocking event wait. After the
// graphics end, the window shows the text screen, blinking where it blinks.
// Ctrl+Pause and SIGINT are Ctrl-Break; closing the window, SIGTERM and
// SIGHUP run the close handler (host.h) and end the process with exit code 0.
// No display: graphics cannot start. Together with sdl_*.h, the only part of
// the program that uses SDL.
//
// With ZEB_REPORT_FIRST_FRAME set in the environment, the host writes the
// time of its first presented frame (seconds since the epoch) to standard
// error, for start-up measurements.
#pragma once

#include <memory>
#include <string>

#include "hosts/common/dumps.h"
#include "platform/host.h"

namespace hosts {

// `scale`: the window's whole factor, 0 for the largest that fits the
// desktop; `fullscreen`: starts in full screen; `title`: the window's title.
// A failure box set (platform/report.h) is shown when the window cannot
// open, and no longer kept once it has opened.
std::unique_ptr<platform::Host> MakeWindowHost(int scale, bool fullscreen, std::string title,
                                               DumpRequest dumps);

// Shows the text in SDL's message box with the title and an OK button that
// Enter and Esc press, and returns when it is closed; nothing when SDL
// cannot show one (no display).
void ShowWindowMessageBox(const std::string& title, const std::string& text);

}  // namespace hosts
