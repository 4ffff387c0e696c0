#include "platform/dos_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "platform/drive.h"
#include "platform/report.h"

namespace platform {

std::uint16_t SearchError = SearchOk;

namespace {

namespace fs = std::filesystem;

constexpr std::string_view DrivePrefix = "c:\\";
constexpr char Separator = '\\';
constexpr std::string_view RejectedCharacters = "\"*+,/:;<=>?[]|";
constexpr std::size_t ShownNameLength = FoundNameSize - 1;

// Orders names ignoring case; names that differ only in case by their bytes.
bool NameBefore(const std::string& a, const std::string& b) {
  // Bytes compare unsigned, so names with characters beyond ASCII sort after "z".
  const auto lower_less = [](char x, char y) {
    return static_cast<unsigned char>(LowerAscii(x)) < static_cast<unsigned char>(LowerAscii(y));
  };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), lower_less)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), lower_less))
    return false;
  return a < b;
}

// The components after "c:\", or none for a path that is not on drive C.
std::optional<std::vector<std::string>> SplitDosPath(std::string_view path) {
  if (path.size() < DrivePrefix.size() ||
      !SameIgnoringCase(path.substr(0, 2), DrivePrefix.substr(0, 2)) || path[2] != Separator)
    return std::nullopt;
  std::vector<std::string> components;
  std::size_t start = DrivePrefix.size();
  for (;;) {
    const std::size_t end = path.find(Separator, start);
    components.emplace_back(path.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return components;
    start = end + 1;
  }
}

// CON, PRN, AUX, NUL, COM1..COM9 and LPT1..LPT9 (any case, any extension):
// DOS opens the device for such a name, never a file.
bool IsDeviceName(std::string_view name) {
  const std::string_view base = name.substr(0, name.find('.'));
  for (const std::string_view device : {"con", "prn", "aux", "nul"})
    if (SameIgnoringCase(base, device)) return true;
  if (base.size() != 4 || base[3] < '1' || base[3] > '9') return false;
  const std::string_view stem = base.substr(0, 3);
  return SameIgnoringCase(stem, "com") || SameIgnoringCase(stem, "lpt");
}

}  // namespace

std::optional<std::string> DosNameRefusal(std::string_view name) {
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 32) return "DOS allows no control character in a name";
    // A backslash separates the names of a path and stands in none.
    if (RejectedCharacters.find(c) != std::string_view::npos || c == Separator)
      return "DOS allows no \"" + Cp437ToUtf8(std::string_view(&c, 1)) + "\" in a name";
  }
  if (name.empty() || name.front() == '.') return "DOS takes no file of that name";
  if (IsDeviceName(name))
    return "\"" + Cp437ToUtf8(name.substr(0, name.find('.'))) +
           "\" is the name of a DOS device, not of a file";
  return std::nullopt;
}

namespace {

// A name DOS accepts, the wildcards * and ? included where they may stand.
bool ValidComponent(std::string_view name, bool wildcards) {
  if (!wildcards) return !DosNameRefusal(name);
  std::string plain(name);
  std::replace_if(
      plain.begin(), plain.end(), [](char c) { return c == '*' || c == '?'; }, 'x');
  return !DosNameRefusal(plain);
}

// The entry of `folder` for the DOS name: the exact name if it exists, else
// one that matches ignoring case (the first in byte order when several do),
// else the name as given.
fs::path MatchEntry(const fs::path& folder, std::string_view dos_name) {
  const std::string wanted = Cp437ToUtf8(dos_name);
  const fs::path given = folder / host_system::PathOf(wanted);
  std::error_code error;
  // Where the file system tells capitals apart, an existing entry of that
  // name is the exact one; where it does not, only the folder's list says
  // which name an entry has.
  if (host_system::CaseSensitiveNames && fs::exists(fs::symlink_status(given, error))) return given;
  std::optional<std::string> found;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = host_system::Utf8Of(it->path().filename());
    if (name == wanted) return given;
    if (SameIgnoringCase(name, wanted) && (!found || name < *found)) found = name;
  }
  return found ? folder / host_system::PathOf(*found) : given;
}

// The drive folder with every link followed; none when it does not exist.
std::optional<fs::path> RealDriveFolder(const std::string& drive_folder) {
  std::error_code error;
  fs::path drive = fs::canonical(host_system::PathOf(drive_folder), error);
  if (error) return std::nullopt;
  return drive;
}

// True when the real (link-free) path is the drive folder or lies in it.
bool WithinDrive(const fs::path& real, const fs::path& drive) {
  const auto [d, r] = std::mismatch(drive.begin(), drive.end(), real.begin(), real.end());
  return d == drive.end();
}

// Why the path, as far as it exists, does not lie in the drive folder once
// all links are followed: the system's reason when the drive folder itself
// cannot be found, else that it leads outside; none when it lies inside.
std::optional<std::string> OutsideDrive(const fs::path& path,
                                        const std::string& drive_folder = DriveFolder()) {
  constexpr char Outside[] = "it leads outside the drive folder";
  std::error_code error;
  const fs::path drive = fs::canonical(host_system::PathOf(drive_folder), error);
  if (error) return "the drive folder " + drive_folder + " cannot be used: " + error.message();
  fs::path existing = path;
  while (!fs::exists(existing, error)) {
    if (!existing.has_relative_path() || existing == existing.parent_path()) return Outside;
    existing = existing.parent_path();
  }
  const fs::path real = fs::canonical(existing, error);
  if (error || !WithinDrive(real, drive)) return Outside;
  return std::nullopt;
}

bool InsideDrive(const fs::path& path, const std::string& drive_folder = DriveFolder()) {
  return !OutsideDrive(path, drive_folder);
}

// The host path of checked components under the drive folder.
fs::path ResolveComponents(const std::vector<std::string>& components,
                           const std::string& drive_folder = DriveFolder()) {
  fs::path path = host_system::PathOf(drive_folder);
  for (const std::string& name : components) path = MatchEntry(path, name);
  return path;
}

std::optional<std::vector<std::string>> CheckedComponents(std::string_view dos_path,
                                                          bool wildcard_last) {
  auto components = SplitDosPath(dos_path);
  if (!components) return std::nullopt;
  for (std::size_t i = 0; i < components->size(); ++i)
    if (!ValidComponent((*components)[i], wildcard_last && i + 1 == components->size()))
      return std::nullopt;
  return components;
}

// DOS wildcard matching ignoring case: * any run of characters, ? any one.
bool MatchesPattern(std::string_view name, std::string_view pattern) {
  std::size_t n = 0, p = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// The DOS names of the ordinary files of `folder` that match the pattern;
// the folder lies in the drive (InsideDrive). An entry that is no link lies
// in the drive with its folder; only a link is followed to see whether it
// leads out of the drive, and such an entry is left out.
std::vector<std::string> MatchingFiles(const fs::path& folder, std::string_view pattern) {
  std::vector<std::string> names;
  const auto drive = RealDriveFolder(DriveFolder());
  if (!drive) return names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // The entry's own kind comes with the folder's list; a link's target
    // costs a look-up.
    std::error_code status_error;
    if (!it->is_regular_file(status_error)) continue;
    const auto dos = Utf8ToCp437(host_system::Utf8Of(it->path().filename()));
    if (!dos || !ValidComponent(*dos, false) || !MatchesPattern(*dos, pattern)) continue;
    if (it->is_symlink(status_error)) {
      const fs::path real = fs::canonical(it->path(), status_error);
      if (status_error || !WithinDrive(real, *drive)) continue;
    }
    names.push_back(*dos);
  }
  std::sort(names.begin(), names.end(), NameBefore);
  return names;
}

}  // namespace

std::optional<std::string> ResolveDosPath(std::string_view dos_path) {
  return ResolveDosPathOn(DriveFolder(), dos_path);
}

namespace {

// The host path of a DOS path under the drive folder, or why there is none.
struct Resolution {
  std::optional<std::string> path;
  std::string refusal;
};

Resolution Resolve(const std::string& drive_folder, std::string_view dos_path) {
  const auto components = CheckedComponents(dos_path, false);
  if (!components) return {std::nullopt, "not a name DOS accepts"};
  const fs::path path = ResolveComponents(*components, drive_folder);
  if (auto outside = OutsideDrive(path, drive_folder)) return {std::nullopt, std::move(*outside)};
  return {host_system::Utf8Of(path), ""};
}

}  // namespace

std::optional<std::string> ResolveDosPathOn(const std::string& drive_folder,
                                            std::string_view dos_path) {
  return Resolve(drive_folder, dos_path).path;
}

bool CreateDosFolder(std::string_view dos_path, FolderFailure* failure) {
  std::string path(dos_path);
  if (path.size() > DrivePrefix.size() && path.back() == Separator) path.pop_back();
  const auto fail = [failure](const fs::path& folder, std::string reason) {
    if (failure) *failure = {host_system::Utf8Of(folder), std::move(reason)};
    return false;
  };
  const auto components = CheckedComponents(path, false);
  if (!components) return fail("", "not a name DOS accepts");
  std::error_code error;
  fs::path folder = host_system::PathOf(DriveFolder());
  for (const std::string& name : *components) {
    folder = MatchEntry(folder, name);
    if (auto outside = OutsideDrive(folder)) return fail(folder, std::move(*outside));
    fs::create_directory(folder, error);
    std::error_code kind;
    if (fs::exists(folder, kind) && !fs::is_directory(folder, kind))
      return fail(folder, std::strerror(ENOTDIR));
    if (error) return fail(folder, error.message());
  }
  return true;
}

void CreateMapsFolder() {
  std::error_code error;
  fs::create_directories(host_system::PathOf(DriveFolder()), error);
  FolderFailure failure;
  if (error)
    failure = {DriveFolder(), error.message()};
  else if (CreateDosFolder(MapsFolder, &failure))
    return;
  ReportError("cannot make the maps folder " + Cp437ToUtf8(MapsFolder) + " (" + failure.host_path +
              "): " + failure.reason);
}

DosFileWriter::DosFileWriter(std::string_view dos_path) {
  Resolution target = Resolve(DriveFolder(), dos_path);
  if (!target.path) {
    failure_reason_ = std::move(target.refusal);
    return;
  }
  host_path_ = std::move(*target.path);
  file_.emplace(host_path_, WithinFolder{DriveFolder()});
}

DosFileWriter::DosFileWriter(HostFileName host_file) : host_path_(std::move(host_file.path)) {
  file_.emplace(host_path_,
                WithinFolder{host_system::Utf8Of(host_system::PathOf(host_path_).parent_path())});
}

void DosFileWriter::Write(std::string_view text) {
  while (file_ && !text.empty()) {
    const std::size_t n = std::min(text.size(), buffer_.size() - used_);
    std::copy_n(text.begin(), n, buffer_.begin() + static_cast<std::ptrdiff_t>(used_));
    used_ += n;
    text.remove_prefix(n);
    if (used_ == buffer_.size()) Flush();
  }
}

bool DosFileWriter::Flush() {
  const bool written = file_->Write(std::string_view(buffer_.data(), used_));
  used_ = 0;
  return written;
}

bool DosFileWriter::Commit() {
  if (!file_) return false;
  if (Flush() && file_->Commit()) return true;
  failure_reason_ = file_->FailureReason();
  file_.reset();
  return false;
}

DosFileReader::DosFileReader(std::string_view dos_path) {
  if (const auto path = ResolveDosPath(dos_path))
    file_ = host_system::OpenForReadingWithin(*path, host_system::OpenFolder(DriveFolder()));
  opened_ = file_.IsOpen();
}

DosFileReader::DosFileReader(const HostFileName& host_file)
    : file_(host_system::OpenForReading(host_file.path)) {
  opened_ = file_.IsOpen();
}

DosFileReader::~DosFileReader() = default;

bool DosFileReader::Refill() {
  if (!file_.IsOpen()) return false;
  const std::ptrdiff_t n = file_.Read(buffer_.data(), buffer_.size());
  if (n <= 0) {
    file_.Close();
    return false;
  }
  used_ = static_cast<std::size_t>(n);
  next_ = 0;
  return true;
}

std::optional<std::uint8_t> DosFileReader::ReadByte() {
  if (next_ == used_ && !Refill()) return std::nullopt;
  return buffer_[next_++];
}

std::string_view DosFileReader::ReadBytes() {
  if (next_ == used_ && !Refill()) return {};
  const std::string_view bytes(reinterpret_cast<const char*>(buffer_.data() + next_),
                               used_ - next_);
  next_ = used_;
  return bytes;
}

void FindFirstMatch(std::string_view pattern, std::uint8_t /*attribute*/, SearchRecord& record) {
  record = SearchRecord{};
  const auto components = CheckedComponents(pattern, true);
  std::error_code error;
  if (!components) {
    SearchError = SearchPathNotFound;
    return;
  }
  const std::vector<std::string> folders(components->begin(), components->end() - 1);
  const fs::path folder = ResolveComponents(folders);
  if (!InsideDrive(folder) || !fs::is_directory(folder, error)) {
    SearchError = SearchPathNotFound;
    return;
  }
  record.matches = MatchingFiles(folder, components->back());
  FindNextMatch(record);
}

void FindNextMatch(SearchRecord& record) {
  if (record.next >= record.matches.size()) {
    SearchError = SearchNoMoreFiles;
    return;
  }
  record.RealName = record.matches[record.next++];
  record.FoundName.fill('\0');
  std::copy_n(record.RealName.begin(), std::min(record.RealName.size(), ShownNameLength),
              record.FoundName.begin());
  SearchError = SearchOk;
}

}  // namespace platform
