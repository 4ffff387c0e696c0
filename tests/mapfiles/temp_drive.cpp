/*
 * Gives the tests a throwaway folder as the DOS drive, a way to make large writes fail, and
 * helpers to place files and read them back. Both classes change settings of the whole process in
 * the constructor and put them back in the destructor, so nested objects must end in reverse
 * order.
 */
#include "tests/mapfiles/temp_drive.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/dos_files.h"
#include "platform/drive.h"

namespace testing_support {

namespace fs = std::filesystem;

TempDrive::TempDrive() : previous_drive_(platform::DriveFolder()) {
  std::string pattern = (fs::temp_directory_path() / "zeb-drive-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so pattern is the real path only after
  // this call.
  if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temporary drive folder";
  root_ = pattern;
  platform::SetDriveFolder(root_.string());
  platform::CreateMapsFolder();
}

TempDrive::~TempDrive() {
  platform::SetDriveFolder(previous_drive_);
  std::error_code error;
  // Tests may leave read-only entries, so owner rights are added before the removal. Links are
  // passed over because the change would go to their target, which can lie outside this folder.
  for (auto it = fs::recursive_directory_iterator(root_, error); !error && it != fs::end(it);
       it.increment(error))
    if (!it->is_symlink())
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
  fs::remove_all(root_, error);
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
  // By default SIGXFSZ ends the process; ignored, it lets the oversized write fail with an error.
  // Only the soft limit is lowered, so the destructor may raise it again.
  previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  previous_soft_ = limit.rlim_cur;
  limit.rlim_cur = bytes;
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ADD_FAILURE() << "cannot limit the file size";
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = previous_soft_;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, previous_handler_);
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) ADD_FAILURE() << "cannot write " << file;
}

std::string ReadBytes(const fs::path& file) {
  // A file that cannot be opened gives an empty string, just as an empty file does.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    names.push_back(it->path().filename().string());
  // Directory order is unspecified, so the names are sorted for comparison.
  std::sort(names.begin(), names.end());
  return names;
}

std::string MapText(const editor::Grid& grid) {
  std::string text;
  for (std::int16_t cell : grid) text += std::to_string(cell) + " ";
  return text;
}

}  // namespace testing_support
