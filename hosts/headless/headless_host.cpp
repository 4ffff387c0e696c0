#include "hosts/headless/headless_host.h"

#include <cstdio>
#include <cstdlib>

#include "platform/process.h"

namespace platform {

HeadlessHost::HeadlessHost(std::vector<KeyPress> keys, DumpRequest dumps, Graphics graphics)
    : keys_(std::move(keys)), dumps_(std::move(dumps)), graphics_(graphics) {}

KeyPress HeadlessHost::WaitForKey() {
  if (next_ == keys_.size()) EndProcess(ExitScriptEnded);
  return keys_[next_++];
}

void HeadlessHost::EndProcess(int exit_code) {
  WriteRequestedDumps(dumps_);
  std::fflush(stdout);
  std::exit(exit_code);
}

}  // namespace platform
