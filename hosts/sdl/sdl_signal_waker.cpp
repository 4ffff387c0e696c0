#include "hosts/sdl/sdl_signal_waker.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/report.h"

namespace hosts {
namespace {

constexpr int HandledSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr char WakeByte = 1;
constexpr char StopByte = 0;

static_assert(std::atomic<bool>::is_always_lock_free, "flags set in a signal handler");
std::atomic<bool> interrupted{false};
std::atomic<bool> end_requested{false};
// The pipe from the handlers to the relay. Made once and never closed: a
// handler may still run on another thread while a waker is torn down, and it
// must never write into a descriptor that has been closed (and perhaps reused
// for a map file) under it.
static_assert(std::atomic<int>::is_always_lock_free, "descriptor read in a signal handler");
std::atomic<int> wake_pipe_read{-1};
std::atomic<int> wake_pipe_write{-1};
struct sigaction former_actions[std::size(HandledSignals)];

bool OpenWakePipe() {
  if (wake_pipe_write >= 0) return true;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    platform::ReportError(std::string("no signal pipe: ") + std::strerror(errno));
    return false;
  }
  fcntl(ends[1], F_SETFL, O_NONBLOCK);
  wake_pipe_read = ends[0];
  wake_pipe_write = ends[1];
  return true;
}

void OnSignal(int signal_number) {
  const int saved_errno = errno;
  if (signal_number == SIGINT)
    interrupted = true;
  else
    end_requested = true;
  // The pipe does not block: when it is full, the relay has a wake-up pending anyway.
  [[maybe_unused]] const ssize_t written = write(wake_pipe_write.load(), &WakeByte, 1);
  errno = saved_errno;
}

}  // namespace

SdlSignalWaker::SdlSignalWaker() : wake_event_(SDL_RegisterEvents(1)) {
  if (wake_event_ == static_cast<Uint32>(-1)) wake_event_ = SDL_USEREVENT;
  if (!OpenWakePipe()) return;
  relay_ = std::thread([this] { Relay(); });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // file writes in progress go on
  for (std::size_t i = 0; i < std::size(HandledSignals); ++i)
    sigaction(HandledSignals[i], &action, &former_actions[i]);
}

SdlSignalWaker::~SdlSignalWaker() {
  if (!relay_.joinable()) return;
  for (std::size_t i = 0; i < std::size(HandledSignals); ++i)
    sigaction(HandledSignals[i], &former_actions[i], nullptr);
  while (write(wake_pipe_write, &StopByte, 1) < 0 && (errno == EINTR || errno == EAGAIN)) {
  }
  relay_.join();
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

void SdlSignalWaker::Relay() {
  for (;;) {
    char byte;
    const ssize_t n = read(wake_pipe_read, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || byte == StopByte) return;
    SDL_Event event{};
    event.type = wake_event_;
    SDL_PushEvent(&event);
  }
}

}  // namespace hosts
