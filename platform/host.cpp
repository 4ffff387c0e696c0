#include "platform/host.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

Host* current_host = nullptr;
CloseHandler close_handler = nullptr;

}  // namespace

void SetHost(Host* host) {
  current_host = host;
}

Host& CurrentHost() {
  if (!current_host) {
    std::fputs("zeb-editor: no host set up\n", stderr);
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

}  // namespace platform

#include "platform/process.h"

namespace platform {

void Halt(int exit_code) {
  CurrentHost().EndProcess(exit_code);
  std::abort();  // a host never returns from EndProcess
}

}  // namespace platform
