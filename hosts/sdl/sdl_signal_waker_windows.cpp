#include <windows.h>

#include <atomic>

#include "hosts/sdl/sdl_signal_waker.h"

namespace hosts {
namespace {

std::atomic<bool> interrupted{false};
std::atomic<bool> end_requested{false};
// The event that wakes the host's wait; 0 while no waker exists.
std::atomic<Uint32> wake_event{0};

void Wake() {
  SDL_Event event{};
  event.type = wake_event;
  if (event.type != 0) SDL_PushEvent(&event);
}

// Runs on a thread the system starts for the event. SDL_PushEvent may be
// called from any thread.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      interrupted = true;
      Wake();
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      end_requested = true;
      Wake();
      // The system ends the process as soon as this returns: the handler
      // waits while the host writes the autosave and ends the process itself.
      Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

SdlSignalWaker::SdlSignalWaker() : wake_event_(SDL_RegisterEvents(1)) {
  if (wake_event_ == static_cast<Uint32>(-1)) wake_event_ = SDL_USEREVENT;
  wake_event = wake_event_;
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

SdlSignalWaker::~SdlSignalWaker() {
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  wake_event = 0;
}

bool SdlSignalWaker::InterruptPending() const {
  return interrupted;
}
void SdlSignalWaker::TakeInterrupt() {
  interrupted = false;
}
bool SdlSignalWaker::EndRequested() const {
  return end_requested;
}

}  // namespace hosts
