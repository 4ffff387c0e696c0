// A host file opened with C stdio that closes itself when it goes out of
// scope, on every path out of the function that opened it. Used by zebmap's
// readers of map files and Tiled maps.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/host_system.h"

namespace hostio {

struct StdioFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

using StdioFile = std::unique_ptr<std::FILE, StdioFileCloser>;

// The file of the UTF-8 path in the mode of std::fopen; empty, with errno
// telling why, when it fails.
inline StdioFile OpenStdioFile(const std::string& path, const char* mode) {
  return StdioFile(platform::host_system::OpenStdio(path, mode));
}

}  // namespace hostio
