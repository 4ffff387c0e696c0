/*
 * Supplies a host that refuses to open graphics, so a run without --headless still gets a Host
 * that can write the requested dumps and end the process.
 */
#include "platform/window_host.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// Until the SDL window exists, graphics cannot start on this host.
class NoWindowHost final : public Host {
 public:
  explicit NoWindowHost(DumpRequest dumps) : dumps_(std::move(dumps)) {}
  bool OpenGraphics() override { return false; }
  void CloseGraphics() override {}
  // EndProcess never returns, so no key has to be made up here.
  KeyPress WaitForKey() override { EndProcess(0); }
  bool BreakPending() override { return false; }
  void Bell() override {}
  [[noreturn]] void EndProcess(int exit_code) override {
    WriteRequestedDumps(dumps_);
    std::fflush(stdout);
    std::exit(exit_code);
  }

 private:
  DumpRequest dumps_;
};

}  // namespace

std::unique_ptr<Host> MakeWindowHost(const Options& /*options*/, DumpRequest dumps) {
  return std::make_unique<NoWindowHost>(std::move(dumps));
}

}  // namespace platform
