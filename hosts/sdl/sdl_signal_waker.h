// SIGINT (Ctrl+C in the launching terminal), SIGTERM and SIGHUP for the
// window host. The handlers only set a flag and write a byte to a pipe, which
// is all a signal handler may safely do; a thread reads the pipe and pushes an
// SDL event, so that the host's blocking event wait wakes up and looks at the
// flags. While one exists, it owns the three signals. The pipe lasts as long
// as the process, so that a handler running while a waker goes never writes
// into a closed descriptor.
#pragma once

#include <SDL.h>

#include <thread>

namespace platform {

class SdlSignalWaker {
 public:
  // Needs SDL's events (sdl_video.h).
  SdlSignalWaker();
  // Gives the signals back to their former handlers and stops the thread.
  ~SdlSignalWaker();
  SdlSignalWaker(const SdlSignalWaker&) = delete;
  SdlSignalWaker& operator=(const SdlSignalWaker&) = delete;

  // SIGINT came and has not been taken.
  bool InterruptPending() const;
  void TakeInterrupt();
  // SIGTERM or SIGHUP came: the process is asked to end.
  bool EndRequested() const;

 private:
  void Relay();

  Uint32 wake_event_ = 0;
  std::thread relay_;
};

}  // namespace platform
