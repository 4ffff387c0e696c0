#include "hosts/sdl/sdl_bell.h"

#ifdef ZEB_HAS_ALSA
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <cmath>
#include <vector>

namespace hosts {
namespace {

constexpr int SampleRate = 22050;
constexpr int BeepHertz = 880;
constexpr int BeepMilliseconds = 150;
constexpr int FadeMilliseconds = 5;  // soft edges, so that the beep does not click
constexpr std::int16_t Loudness = 6000;
// Time the device gets beyond the beep to play out its buffers before it
// is closed.
constexpr std::uint64_t PlayOutMilliseconds = 200;

// A square wave with short fades, mono 16-bit samples.
const std::vector<std::int16_t>& BeepSamples() {
  static const std::vector<std::int16_t> samples = [] {
    const int count = SampleRate * BeepMilliseconds / 1000;
    const int fade = SampleRate * FadeMilliseconds / 1000;
    const int half_period = SampleRate / BeepHertz / 2;
    std::vector<std::int16_t> beep;
    beep.reserve(count);
    for (int i = 0; i < count; ++i) {
      const int edge = std::min(i, count - 1 - i);
      const double gain = edge < fade ? static_cast<double>(edge) / fade : 1.0;
      const int sign = (i / half_period) % 2 == 0 ? 1 : -1;
      beep.push_back(static_cast<std::int16_t>(std::lround(sign * Loudness * gain)));
    }
    return beep;
  }();
  return samples;
}

#ifdef ZEB_HAS_ALSA
// ALSA, which SDL's audio loads, writes every failure to find a sound card to
// standard error itself; the bell's only answer to a missing device is
// silence.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

}  // namespace

SdlBell::~SdlBell() {
  Close();
}

void SdlBell::Ring() {
  if (!device_ && !Open()) return;
  const auto& beep = BeepSamples();
  const Uint32 bytes = static_cast<Uint32>(beep.size() * sizeof(std::int16_t));
  // Bells faster than the beep plays merge into one rather than pile up.
  if (SDL_GetQueuedAudioSize(device_) < bytes) SDL_QueueAudio(device_, beep.data(), bytes);
  SDL_PauseAudioDevice(device_, 0);
  close_due_ = SDL_GetTicks64() + BeepMilliseconds + PlayOutMilliseconds;
}

std::optional<std::uint64_t> SdlBell::CloseDue() const {
  if (!device_) return std::nullopt;
  return close_due_;
}

void SdlBell::CloseWhenPlayed() {
  if (!device_ || SDL_GetTicks64() < close_due_) return;
  if (SDL_GetQueuedAudioSize(device_) > 0) {
    close_due_ = SDL_GetTicks64() + PlayOutMilliseconds;
    return;
  }
  Close();
}

// Starts SDL's audio and opens the default output for mono 16-bit samples;
// SDL converts to what the device takes. A machine without audio fails here
// once and stays silent.
bool SdlBell::Open() {
  if (unavailable_) return false;
#ifdef ZEB_HAS_ALSA
  snd_lib_error_set_handler(IgnoreAlsaMessage);
#endif
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    unavailable_ = true;
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = SampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 512;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (!device_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    unavailable_ = true;
    return false;
  }
  return true;
}

// Closes the device and stops SDL's audio, whose drivers may keep threads of
// their own (device hot-plug watching).
void SdlBell::Close() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
}

}  // namespace hosts
