#include "tools/zebmap/map_writing.h"

#include <filesystem>

#include "history/history.h"
#include "mapformat/map_file.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/host_system.h"

namespace zebmap {

namespace fs = std::filesystem;
using platform::host_system::PathOf;
using platform::host_system::Utf8Of;

namespace {

constexpr char DriveRoot[] = "c:\\";

}  // namespace

bool WriteMapFile(const std::string& path, const mapgrid::Grid& grid, std::string& error) {
  std::error_code status;
  const fs::path target = fs::absolute(PathOf(path), status).lexically_normal();
  const fs::path folder = target.parent_path();
  const std::string name = Utf8Of(target.filename());
  if (name.empty() || !fs::is_directory(folder, status)) {
    error = path + ": no such folder";
    return false;
  }
  const auto dos_name = platform::Utf8ToCp437(name);
  if (!dos_name) {
    error = path + ": a file name with characters DOS cannot show";
    return false;
  }
  const auto resolved = platform::ResolveDosPathOn(Utf8Of(folder), DriveRoot + *dos_name);
  if (!resolved) {
    error = path +
            ": a name DOS does not accept (none of \" * + , / : ; < = > ? [ ] |, no control "
            "codes, something before the first dot, no device's name such as CON or NUL) or a "
            "link out of its folder";
    return false;
  }
  // The drive writes the entry it finds for the name, "LEVEL1.MAP" for
  // level1.map when only that is in the folder. On a case-blind file system
  // (Windows) both names are that one file, replaced under its name on the
  // disk as the editor's save does; where names differ in case only (Linux)
  // it is another file, and writing it would leave level1.map missing.
  const fs::path named = folder / target.filename();
  if (PathOf(*resolved) != named && !fs::equivalent(PathOf(*resolved), named, status)) {
    error = path + ": another file in its folder has the same name but for case";
    return false;
  }
  const auto old_bytes = history::ReadRegularFile(*resolved);
  mapformat::WriteFailure failure;
  if (!mapformat::WriteMapFile(platform::HostFileName{*resolved}, grid, &failure)) {
    error = path + ": could not be written: " + failure.reason;
    return false;
  }
  // The map the file held goes into the map history once it is replaced.
  if (old_bytes && *old_bytes != mapformat::MapFileText(grid))
    history::Keep(*old_bytes, history::Reason::Zebmap, Utf8Of(PathOf(*resolved).filename()),
                  Utf8Of(folder));
  return true;
}

}  // namespace zebmap
