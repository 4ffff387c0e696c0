/*
 * Keeps the running host and two handlers in process-wide pointers, null until set: without a host
 * CurrentHost, and so Halt, aborts, while a missing handler is skipped.
 */
#include "platform/host.h"

#include <cstdlib>

#include "platform/process.h"
#include "platform/report.h"

namespace platform {
namespace {

Host* current_host = nullptr;
CloseHandler close_handler = nullptr;
BreakHandler break_handler = nullptr;

}  // namespace

void SetHost(Host* host) {
  // The host is not owned: it has to outlive every use through CurrentHost.
  current_host = host;
}

Host& CurrentHost() {
  if (!current_host) {
    ReportError("no host set up");
    std::abort();
  }
  return *current_host;
}

void SetCloseHandler(CloseHandler handler) {
  close_handler = handler;
}

void RunCloseHandler() {
  if (close_handler) close_handler();
}

void SetBreakHandler(BreakHandler handler) {
  break_handler = handler;
}

void RunBreakHandler() {
  if (break_handler) break_handler();
}

void Halt(int exit_code) {
  CurrentHost().EndProcess(exit_code);
  std::abort();  // a host never returns from EndProcess
}

}  // namespace platform
