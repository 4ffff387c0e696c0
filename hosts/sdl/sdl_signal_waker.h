// SIGINT (Ctrl+C in the launching terminal), SIGTERM and SIGHUP for the
// window host. The handlers only set a flag and write a byte to a pipe, which
// is all a signal handler may safely do; a thread reads the pipe and pushes an
// SDL event, so that the host's blocking event wait wakes up and looks at the
// flags. While one exists, it owns the three signals. The pipe lasts as long
// as the process, so that a handler running while a waker goes never writes
// into a closed descriptor.
//
// On Windows the console's control events stand in for the signals
// (sdl_signal_waker_windows.cpp): Ctrl+C and Ctrl+Break for SIGINT; closing
// the console, logging off and shutting down for SIGTERM. Their handler runs
// on a thread of its own and pushes the SDL event itself.
#pragma once

#include <SDL.h>

#ifdef ZEB_HAS_POSIX_SIGNALS
#include <thread>
#endif

namespace hosts {

class SdlSignalWaker {
 public:
  // Needs SDL's events (sdl_video.h).
  SdlSignalWaker();
  // Gives the signals back to their former handlers and stops the thread.
  ~SdlSignalWaker();
  SdlSignalWaker(const SdlSignalWaker&) = delete;
  SdlSignalWaker& operator=(const SdlSignalWaker&) = delete;

  // SIGINT (Ctrl+C, Ctrl+Break) came and has not been taken.
  bool InterruptPending() const;
  void TakeInterrupt();
  // SIGTERM or SIGHUP (the console closed, a logoff, a shutdown) came: the
  // process is asked to end.
  bool EndRequested() const;

 private:
  Uint32 wake_event_ = 0;
#ifdef ZEB_HAS_POSIX_SIGNALS
  void Relay();

  std::thread relay_;
#endif
};

}  // namespace hosts
