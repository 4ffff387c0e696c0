/*
 * Hands out the scripted keys in order through next_, and leaves through EndProcess, which writes
 * the dumps before it exits.
 */
#include "hosts/headless/headless_host.h"

#include <cstdio>
#include <cstdlib>

#include "platform/process.h"
#include "platform/report.h"

namespace hosts {

HeadlessHost::HeadlessHost(std::optional<std::vector<platform::KeyPress>> keys, DumpRequest dumps,
                           Graphics graphics)
    : keys_(std::move(keys)), dumps_(std::move(dumps)), graphics_(graphics) {}

platform::KeyPress HeadlessHost::WaitForKey() {
  if (!keys_) {
    platform::ReportError("no key to read: --headless takes its keys from --keys FILE");
    // EndProcess does not return, so the code below can rely on keys_ holding a list.
    EndProcess(platform::ExitScriptEnded);
  }
  // An empty script also lands here, at the first key wanted.
  if (next_ == keys_->size()) {
    platform::ReportError("the key script ran out");
    EndProcess(platform::ExitScriptEnded);
  }
  return (*keys_)[next_++];
}

void HeadlessHost::EndProcess(int exit_code) {
  const int code = ExitAfterDumps(dumps_, exit_code);
  std::fflush(stdout);
  std::exit(code);
}

}  // namespace hosts
