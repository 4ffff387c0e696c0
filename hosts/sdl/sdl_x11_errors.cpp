#include "hosts/sdl/sdl_x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace platform {
namespace {

XErrorHandler replaced_handler = nullptr;

int IgnoreBadWindowOfSendEvent(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return replaced_handler ? replaced_handler(display, error) : 0;
}

}  // namespace

void IgnoreStaleWakeupErrors() {
  static const bool installed = [] {
    replaced_handler = XSetErrorHandler(IgnoreBadWindowOfSendEvent);
    return true;
  }();
  (void)installed;
}

}  // namespace platform
