// The bell of the window host: a short beep through SDL audio. SDL's audio
// and the device are opened for the beep and closed again once it has
// played, so that an idle editor keeps no audio thread running. Without a usable audio device
// the bell is silent; it never waits for the sound.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

namespace hosts {

class SdlBell {
 public:
  SdlBell() = default;
  ~SdlBell();
  SdlBell(const SdlBell&) = delete;
  SdlBell& operator=(const SdlBell&) = delete;

  void Ring();
  // When (SDL_GetTicks64) the host should call CloseWhenPlayed; none while
  // the device is closed.
  std::optional<std::uint64_t> CloseDue() const;
  // Closes the device if its beep has played by now.
  void CloseWhenPlayed();

 private:
  bool Open();
  void Close();

  bool unavailable_ = false;
  SDL_AudioDeviceID device_ = 0;
  std::uint64_t close_due_ = 0;
};

}  // namespace hosts
