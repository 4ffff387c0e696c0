// A host file opened with C stdio that closes itself when it goes out of
// scope, on every path out of the function that opened it. Used by the PNG
// writer and by zebmap's readers of map files and Tiled maps.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace platform {

struct StdioFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

using StdioFile = std::unique_ptr<std::FILE, StdioFileCloser>;

// std::fopen of the path; empty, with errno telling why, when it fails.
inline StdioFile OpenStdioFile(const std::string& path, const char* mode) {
  return StdioFile(std::fopen(path.c_str(), mode));
}

}  // namespace platform
