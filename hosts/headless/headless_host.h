// The headless host: no window, keys from a parsed key script. Graphics always
// start, unless the host stands in for a window that this build cannot open.
// When a key is wanted and the script is used up (or there is none), one line
// on standard error says so, the dumps are written and the process ends with
// exit code 3.
#pragma once

#include <optional>
#include <vector>

#include "hosts/common/dumps.h"
#include "platform/host.h"

namespace hosts {

class HeadlessHost final : public platform::Host {
 public:
  enum class Graphics { Available, Unavailable };

  // `keys` none: no key script was given.
  HeadlessHost(std::optional<std::vector<platform::KeyPress>> keys, DumpRequest dumps,
               Graphics graphics = Graphics::Available);
  bool OpenGraphics() override { return graphics_ == Graphics::Available; }
  void CloseGraphics() override {}
  platform::KeyPress WaitForKey() override;
  bool BreakPending() override { return false; }
  void Bell() override {}
  [[noreturn]] void EndProcess(int exit_code) override;

 private:
  std::optional<std::vector<platform::KeyPress>> keys_;
  std::size_t next_ = 0;
  DumpRequest dumps_;
  Graphics graphics_;
};

}  // namespace hosts
