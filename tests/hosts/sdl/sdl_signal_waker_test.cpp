#include "hosts/sdl/sdl_signal_waker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>

namespace {

std::atomic<int> hangups_outside_wakers{0};

void CountHangup(int) {
  ++hangups_outside_wakers;
}

// Wakers come and go while another thread sends SIGHUP without pause: the
// signal lands in a waker's handler or, between wakers, in the handler that
// was there before; the process neither dies nor hangs, and every waker
// hands the signals back.
TEST(SdlSignalWaker, ComesAndGoesWhileSignalsArrive) {
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  struct sigaction counting {};
  counting.sa_handler = CountHangup;
  sigemptyset(&counting.sa_mask);
  struct sigaction before {};
  sigaction(SIGHUP, &counting, &before);

  std::atomic<bool> sending{true};
  std::thread sender([&] {
    while (sending) {
      kill(getpid(), SIGHUP);
      std::this_thread::yield();
    }
  });
  bool taken_by_a_waker = false;
  for (int i = 0; i < 200; ++i) {
    hosts::SdlSignalWaker waker;
    std::this_thread::yield();
    taken_by_a_waker = taken_by_a_waker || waker.EndRequested();
  }
  sending = false;
  sender.join();
  // The last waker gave the signal back to the handler that was there before.
  const int counted = hangups_outside_wakers;
  kill(getpid(), SIGHUP);
  EXPECT_EQ(hangups_outside_wakers, counted + 1);

  sigaction(SIGHUP, &before, nullptr);
  SDL_Quit();
  EXPECT_TRUE(taken_by_a_waker);
}

}  // namespace
