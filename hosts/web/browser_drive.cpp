/*
 * Turns the drive folder into plain values that the browser host and the page can compare, list,
 * check and restore. Storing relies on a text fingerprint of the folder tree, while undoing a
 * change relies on full snapshots of file contents taken before and after it. An upload passes
 * through name checks first, then a trial read from a temporary file on the drive; each step
 * either hands on the target or returns one that carries a refusal text. DOS paths and code page
 * 437 names are translated to host paths and UTF-8 here, through the platform functions.
 */
#include "hosts/web/browser_drive.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <system_error>

#include "filemenu/file_menu.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/drive.h"
#include "platform/replacing_file.h"

namespace hosts {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view MapPattern = "*.map";
constexpr std::string_view MapExtension = "map";
constexpr std::size_t LongestBaseName = 8;
// The file in the drive folder through which the upload check reads.
constexpr std::string_view UploadCheckFile = "c:\\zebupld.$$$";

// One line of the drive state: kind, size, time of the last change, path.
std::string EntryState(const fs::directory_entry& entry) {
  // The overloads with an error code do not throw, so an entry that vanishes during the walk still
  // yields a line instead of ending the program.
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

UploadTarget Refused(std::string refusal) {
  UploadTarget target;
  target.refusal = std::move(refusal);
  return target;
}

bool SaveNameCode(char c) {
  // Where char is signed, codes from 128 up would be negative and compare below the first allowed
  // code.
  const auto code = static_cast<unsigned char>(c);
  return code >= filemenu::FirstNameCode && code <= filemenu::LastNameCode;
}

// Why the save dialogue could not have written this base name (code page
// 437), with the name that typing it there makes; none when it could.
std::optional<std::string> SaveNameRefusal(std::string_view base) {
  const auto wrong = std::find_if_not(base.begin(), base.end(), SaveNameCode);
  if (wrong == base.end()) return std::nullopt;
  std::string typed;
  // Keeps only the characters the dialogue accepts: if x is the only refused one in "axb", the
  // message names x and says that typing makes ab.map.
  std::copy_if(base.begin(), base.end(), std::back_inserter(typed), SaveNameCode);
  const std::string refusal = "the save dialogue takes no \"" +
                              platform::Cp437ToUtf8(std::string_view(&*wrong, 1)) + "\" in a name";
  if (typed.empty()) return refusal + ", nor any other character of this one";
  return refusal + ": typed there, this name makes " + typed + '.' + std::string(MapExtension);
}

std::optional<std::string> ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // No value means the file could not be opened; an empty file gives an empty string, and callers
  // rely on the difference.
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the file whole in one step (replacing_file.h).
void WriteWholeFile(const std::string& path, std::string_view bytes) {
  platform::ReplacingFile file(path);
  file.Write(bytes);
  file.Commit();
}

// The files of the folder and every folder in it.
void CollectFiles(const fs::path& folder, DriveFiles& files) {
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code status_error;
    if (!it->is_regular_file(status_error)) continue;
    if (auto bytes = ReadWholeFile(it->path())) files[it->path().string()] = std::move(*bytes);
  }
}

}  // namespace

std::string DriveState(const std::string& folder) {
  std::vector<std::string> lines;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error))
    lines.push_back(EntryState(*it));
  // The order in which a directory is walked is unspecified, so without sorting an unchanged drive
  // could give a different text.
  std::sort(lines.begin(), lines.end());
  std::string state;
  for (const std::string& line : lines) state += line + '\n';
  return state;
}

std::vector<MapFileEntry> ListMapFiles() {
  std::vector<MapFileEntry> files;
  platform::SearchRecord record;
  for (platform::FindFirstMatch(std::string(platform::MapsFolder) + std::string(MapPattern),
                                platform::ArchiveAttribute, record);
       platform::SearchError == platform::SearchOk; platform::FindNextMatch(record)) {
    // A found name that resolves to no host path is left out of the list.
    if (const auto path = platform::ResolveDosPath(platform::MapsFolder + record.RealName))
      files.push_back({platform::Cp437ToUtf8(record.RealName), *path});
  }
  return files;
}

UploadTarget UploadTargetFor(std::string_view utf8_name) {
  const auto name = platform::Utf8ToCp437(utf8_name);
  if (!name) return Refused("its name has a character that DOS has no code for");
  // The first dot splits the name, so "castle.MAP" passes with a base of 6, while "a.b.map" fails
  // because "b.map" is compared with the extension.
  const std::size_t dot = name->find('.');
  if (dot == std::string::npos || dot == 0 || dot > LongestBaseName ||
      !platform::SameIgnoringCase(std::string_view(*name).substr(dot + 1), MapExtension))
    return Refused("a map's name is a DOS name of 1 to 8 characters and the extension .map");
  if (name->find('\\') != std::string::npos)
    return Refused("\"\\\" would lead into another folder");
  const auto path = platform::ResolveDosPath(platform::MapsFolder + *name);
  if (!path)
    return Refused(platform::DosNameRefusal(*name).value_or("DOS takes no file of that name"));
  if (const auto refusal = SaveNameRefusal(std::string_view(*name).substr(0, dot)))
    return Refused(*refusal);
  std::error_code error;
  // For a file that does not exist this gives a status of not found, which makes the upload a new
  // file, not a refusal.
  const auto status = fs::status(*path, error);
  if (fs::is_directory(status)) return Refused("the maps folder has a folder of that name");
  UploadTarget target;
  target.path = *path;
  target.name = fs::path(*path).filename().string();
  target.replaces = fs::exists(status);
  return target;
}

UploadTarget CheckUpload(std::string_view utf8_name, std::size_t size, std::string_view bytes,
                         const MapCellReader& reader) {
  UploadTarget target = UploadTargetFor(utf8_name);
  // The name is settled before the content is touched, so a refused name never causes a write to
  // the drive.
  if (!target.refusal.empty()) return target;
  // Exactly LargestUpload bytes still pass; one more is refused before anything is written.
  if (size > LargestUpload)
    return Refused("it has " + std::to_string(size) + " bytes, more than the " +
                   std::to_string(LargestUpload) + " that a map file may have");
  const auto check_path = platform::ResolveDosPath(UploadCheckFile);
  std::error_code error;
  if (!check_path) return Refused("it cannot be read here: the drive folder is missing");
  // An existing file of this name must not be used: the commit below would replace it and the
  // removal would then delete it.
  if (fs::exists(*check_path, error))
    return Refused("it cannot be read here: the drive holds a file " +
                   platform::Cp437ToUtf8(UploadCheckFile.substr(3)));
  platform::ReplacingFile check(*check_path);
  if (!check.Write(bytes) || !check.Commit())
    return Refused("it cannot be read here: " + check.FailureReason());
  // The reader gets the DOS path, not the resolved host path that the file was written through.
  const std::size_t cells = reader.cells_read(std::string(UploadCheckFile));
  // Removed before the result is judged, so that a refusal and an acceptance both leave no check
  // file behind.
  fs::remove(*check_path, error);
  if (cells < reader.map_cells)
    return Refused("the editor reads only " + std::to_string(cells) + " of a map's " +
                   std::to_string(reader.map_cells) +
                   " cells from it: its numbers stop early (at the end of the data, a Ctrl-Z"
                   " or a run that is no number)");
  return target;
}

DriveFiles ReadDriveFiles() {
  DriveFiles files;
  CollectFiles(platform::DriveFolder(), files);
  return files;
}

void UndoDriveChange(const DriveFiles& before, const DriveFiles& after) {
  // The union of both snapshots, since a file that was made is only in the second and one that was
  // deleted only in the first.
  std::set<std::string> paths;
  for (const auto& [path, bytes] : before) paths.insert(path);
  for (const auto& [path, bytes] : after) paths.insert(path);
  for (const std::string& path : paths) {
    const auto old_file = before.find(path);
    const auto new_file = after.find(path);
    // No value stands for an absent file, which keeps it apart from one that is there but empty.
    const std::optional<std::string> old_bytes =
        old_file == before.end() ? std::nullopt : std::optional(old_file->second);
    const std::optional<std::string> new_bytes =
        new_file == after.end() ? std::nullopt : std::optional(new_file->second);
    if (old_bytes == new_bytes) continue;
    std::error_code error;
    const bool exists = fs::is_regular_file(path, error);
    // The content on the drive must equal the second snapshot. A file that went from "A" to "B"
    // gets "A" back only if it still holds "B"; a file that was deleted is written again only if
    // it is still absent. One that exists but cannot be read would look absent here, hence the
    // second half of the test below.
    const std::optional<std::string> now = exists ? ReadWholeFile(path) : std::nullopt;
    // Changed since: left alone.
    if (now != new_bytes || (exists && !now)) continue;
    if (old_bytes)
      WriteWholeFile(path, *old_bytes);
    else
      fs::remove(path, error);
  }
}

}  // namespace hosts
