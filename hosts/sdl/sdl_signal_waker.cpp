#include "hosts/sdl/sdl_signal_waker.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/report.h"

namespace platform {
namespace {

constexpr int HandledSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr char WakeByte = 1;
constexpr char StopByte = 0;

static_assert(std::atomic<bool>::is_always_lock_free, "flags set in a signal handler");
std::atomic<bool> interrupted{false};
std::atomic<bool> end_requested{false};
int wake_pipe_write = -1;
struct sigaction former_actions[std::size(HandledSignals)];

void OnSignal(int signal_number) {
  const int saved_errno = errno;
  if (signal_number == SIGINT)
    interrupted = true;
  else
    end_requested = true;
  // The pipe does not block: when it is full, the relay has a wake-up pending anyway.
  [[maybe_unused]] const ssize_t written = write(wake_pipe_write, &WakeByte, 1);
  errno = saved_errno;
}

}  // namespace

SdlSignalWaker::SdlSignalWaker() : wake_event_(SDL_RegisterEvents(1)) {
  if (wake_event_ == static_cast<Uint32>(-1)) wake_event_ = SDL_USEREVENT;
  if (pipe2(pipe_, O_CLOEXEC) != 0) {
    ReportError(std::string("no signal pipe: ") + std::strerror(errno));
    return;
  }
  fcntl(pipe_[1], F_SETFL, O_NONBLOCK);
  wake_pipe_write = pipe_[1];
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
  while (write(pipe_[1], &StopByte, 1) < 0 && (errno == EINTR || errno == EAGAIN)) {
  }
  relay_.join();
  wake_pipe_write = -1;
  close(pipe_[0]);
  close(pipe_[1]);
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
    const ssize_t n = read(pipe_[0], &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || byte == StopByte) return;
    SDL_Event event{};
    event.type = wake_event_;
    SDL_PushEvent(&event);
  }
}

}  // namespace platform
