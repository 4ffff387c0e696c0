// The window host: the editor in an SDL2 window. The only part of the
// program that uses SDL.
#pragma once

#include <memory>

#include "platform/command_line.h"
#include "platform/dumps.h"
#include "platform/host.h"

namespace platform {

std::unique_ptr<Host> MakeWindowHost(const Options& options, DumpRequest dumps);

}  // namespace platform
