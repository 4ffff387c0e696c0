// The test drive's file helpers, the same on every system; the folder itself
// and the file size limit are made in temp_drive_posix.cpp or
// temp_drive_windows.cpp.
#include "tests/support/temp_drive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/host_system.h"

namespace testing_support {

namespace fs = std::filesystem;

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) ADD_FAILURE() << "cannot write " << file;
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    names.push_back(platform::host_system::Utf8Of(it->path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

std::string MapText(const editor::Grid& grid) {
  std::string text;
  for (std::int16_t cell : grid) text += std::to_string(cell) + " ";
  return text;
}

}  // namespace testing_support
