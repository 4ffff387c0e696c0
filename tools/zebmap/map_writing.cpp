#include "tools/zebmap/map_writing.h"

#include <filesystem>

#include "mapfiles/map_file.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/drive.h"

namespace zebmap {

namespace fs = std::filesystem;

namespace {

constexpr char DriveRoot[] = "c:\\";

// Puts drive C on a folder for as long as it lives, then back where it was.
class DriveOnFolder {
 public:
  explicit DriveOnFolder(const fs::path& folder) : before_(platform::DriveFolder()) {
    platform::SetDriveFolder(folder.string());
  }
  ~DriveOnFolder() { platform::SetDriveFolder(before_); }
  DriveOnFolder(const DriveOnFolder&) = delete;
  DriveOnFolder& operator=(const DriveOnFolder&) = delete;

 private:
  std::string before_;
};

}  // namespace

bool WriteMapFile(const std::string& path, const editor::Grid& grid, std::string& error) {
  const fs::path target = fs::absolute(path).lexically_normal();
  const fs::path folder = target.parent_path();
  const std::string name = target.filename().string();
  std::error_code status;
  if (name.empty() || !fs::is_directory(folder, status)) {
    error = path + ": no such folder";
    return false;
  }
  const auto dos_name = platform::Utf8ToCp437(name);
  if (!dos_name) {
    error = path + ": a file name with characters DOS cannot show";
    return false;
  }
  DriveOnFolder drive(folder);
  const std::string dos_path = DriveRoot + *dos_name;
  const auto resolved = platform::ResolveDosPath(dos_path);
  if (!resolved) {
    error = path +
            ": a name DOS does not accept (none of \" * + , / : ; < = > ? [ ] |, no control "
            "codes, something before the first dot, no device's name such as CON or NUL) or a "
            "link out of its folder";
    return false;
  }
  if (fs::path(*resolved) != folder / name) {
    error = path + ": another file in its folder has the same name but for case";
    return false;
  }
  if (!mapfiles::WriteMapFile(dos_path, grid)) {
    error = path + ": could not be written (no access, a read-only file or a full disk)";
    return false;
  }
  return true;
}

}  // namespace zebmap
