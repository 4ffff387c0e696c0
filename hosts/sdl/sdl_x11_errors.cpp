/*
 * Two hooks replace Xlib's own answers to errors, one for protocol errors and one for a dead
 * connection. Their state is global because Xlib hands its handlers no user data.
 */
#include "hosts/sdl/sdl_x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace hosts {
namespace {

XErrorHandler replaced_handler = nullptr;
std::atomic<LostDisplayHandler> lost_display_handler{nullptr};
std::atomic_flag display_lost = ATOMIC_FLAG_INIT;

int IgnoreBadWindowOfSendEvent(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return replaced_handler ? replaced_handler(display, error) : 0;
}

int EndOnLostConnection(Display* display) {
  if (display_lost.test_and_set()) {
    for (;;) ::pause();
  }
  if (const LostDisplayHandler handler = lost_display_handler) handler(DisplayString(display));
  std::_Exit(1);
}

}  // namespace

void OnLostDisplay(LostDisplayHandler handler) {
  // Stored before the hook goes in, so that a connection lost straight afterwards finds it.
  lost_display_handler = handler;
  XSetIOErrorHandler(EndOnLostConnection);
}

void IgnoreStaleWakeupErrors() {
  // A second installation would save this handler as its own predecessor, and other errors would
  // then recurse without end.
  static const bool installed = [] {
    replaced_handler = XSetErrorHandler(IgnoreBadWindowOfSendEvent);
    return true;
  }();
  (void)installed;
}

}  // namespace hosts
