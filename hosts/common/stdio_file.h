// A host file opened with C stdio that closes itself when it goes out of
// scope, on every path out of the function that opened it. Used by zebmap's
// readers of map files and Tiled maps.
#pragma once

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/host_system.h"

namespace platform {

struct StdioFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

using StdioFile = std::unique_ptr<std::FILE, StdioFileCloser>;

// The file of the UTF-8 path in the mode of std::fopen; empty, with errno
// telling why, when it fails. Windows' narrow fopen would take the path in
// the ANSI code page, so there it is opened by its UTF-16 name.
inline StdioFile OpenStdioFile(const std::string& path, const char* mode) {
#ifdef _WIN32
  const std::wstring wide_mode(mode, mode + std::strlen(mode));
  return StdioFile(_wfopen(host_system::PathOf(path).c_str(), wide_mode.c_str()));
#else
  return StdioFile(std::fopen(path.c_str(), mode));
#endif
}

}  // namespace platform
