#include "hosts/headless/headless_host.h"

#include <cstdio>
#include <cstdlib>

#include "platform/process.h"
#include "platform/report.h"

namespace platform {

HeadlessHost::HeadlessHost(std::optional<std::vector<KeyPress>> keys, DumpRequest dumps,
                           Graphics graphics)
    : keys_(std::move(keys)), dumps_(std::move(dumps)), graphics_(graphics) {}

KeyPress HeadlessHost::WaitForKey() {
  if (!keys_) {
    ReportError("no key to read: --headless takes its keys from --keys FILE");
    EndProcess(ExitScriptEnded);
  }
  if (next_ == keys_->size()) {
    ReportError("the key script ran out");
    EndProcess(ExitScriptEnded);
  }
  return (*keys_)[next_++];
}

void HeadlessHost::EndProcess(int exit_code) {
  const int code = ExitAfterDumps(dumps_, exit_code);
  std::fflush(stdout);
  std::exit(code);
}

}  // namespace platform
