// The test drive on POSIX systems: a folder made by mkdtemp in the
// temporary folder, and the file size limit of setrlimit.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <csignal>

#include "platform/dos_files.h"
#include "platform/drive.h"
#include "tests/support/temp_drive.h"

namespace testing_support {

namespace fs = std::filesystem;

TempDrive::TempDrive() : previous_drive_(platform::DriveFolder()) {
  std::string pattern = (fs::temp_directory_path() / "zeb-drive-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real path.
  if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temporary drive folder";
  root_ = pattern;
  platform::SetDriveFolder(root_.string());
  platform::CreateMapsFolder();
}

TempDrive::~TempDrive() {
  platform::SetDriveFolder(previous_drive_);
  std::error_code error;
  // Gives the owner's rights back first, since entries in a folder without write permission cannot
  // be deleted. Links are skipped because the change would reach their targets.
  for (auto it = fs::recursive_directory_iterator(root_, error); !error && it != fs::end(it);
       it.increment(error))
    if (!it->is_symlink())
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
  fs::remove_all(root_, error);
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
  // By default SIGXFSZ ends the process; with the signal ignored, the write fails with EFBIG
  // instead.
  previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  previous_soft_ = limit.rlim_cur;
  // Only the soft limit is lowered, so the destructor can raise it again without privileges.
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

}  // namespace testing_support
