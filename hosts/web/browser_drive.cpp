#include "hosts/web/browser_drive.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/drive.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view MapPattern = "*.map";
constexpr std::string_view MapExtension = ".map";

// One line of the drive state: kind, size, time of the last change, path.
std::string EntryState(const fs::directory_entry& entry) {
  std::error_code error;
  const bool folder = entry.is_directory(error);
  const auto size = folder ? 0 : entry.file_size(error);
  // Nanoseconds: the clock's own count may be wider than any to_string takes.
  const long long time = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             entry.last_write_time(error).time_since_epoch())
                             .count();
  return (folder ? "d " : "f ") + std::to_string(size) + ' ' + std::to_string(time) + ' ' +
         entry.path().string();
}

bool EndsWithMapExtension(std::string_view name) {
  if (name.size() < MapExtension.size()) return false;
  const std::string_view end = name.substr(name.size() - MapExtension.size());
  return std::equal(end.begin(), end.end(), MapExtension.begin(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

}  // namespace

std::string DriveState() {
  std::vector<std::string> lines;
  std::error_code error;
  for (fs::recursive_directory_iterator it(DriveFolder(), error), end; !error && it != end;
       it.increment(error))
    lines.push_back(EntryState(*it));
  std::sort(lines.begin(), lines.end());
  std::string state;
  for (const std::string& line : lines) state += line + '\n';
  return state;
}

std::vector<MapFileEntry> ListMapFiles() {
  std::vector<MapFileEntry> files;
  SearchRecord record;
  for (FindFirstMatch(std::string(MapsFolder) + std::string(MapPattern), ArchiveAttribute, record);
       SearchError == SearchOk; FindNextMatch(record)) {
    if (const auto path = ResolveDosPath(MapsFolder + record.RealName))
      files.push_back({Cp437ToUtf8(record.RealName), *path});
  }
  return files;
}

std::optional<std::string> UploadedMapPath(std::string_view utf8_name) {
  const auto name = Utf8ToCp437(utf8_name);
  // A backslash would lead into another folder.
  if (!name || !EndsWithMapExtension(*name) || name->find('\\') != std::string::npos)
    return std::nullopt;
  return ResolveDosPath(MapsFolder + *name);
}

}  // namespace platform
