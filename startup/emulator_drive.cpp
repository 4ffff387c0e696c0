/*
 * Finds the emulator's drive C by reading its configuration files from the newest to the oldest.
 * Each file's text is cut into lines and words, the mount commands in its [autoexec] section are
 * played through in order, and the folder left mounted at the end is checked on disk for the game.
 * The first file that passes ends the search, and the reason each earlier one failed is kept.
 * Unreadable files and folders raise no error: they count as empty.
 */
#include "startup/emulator_drive.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "hostio/stdio_file.h"
#include "platform/ascii_case.h"
#include "platform/host_system.h"

namespace startup {
namespace {

namespace fs = std::filesystem;
namespace host_system = platform::host_system;
using platform::SameIgnoringCase;

// A configuration is a few kilobytes; anything past this is not read.
constexpr std::size_t LongestConfig = 1 << 20;

// The carriage return is stripped too, so files with DOS line ends parse like others. Blank text
// must return early, because substr at npos would throw.
std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The words of a DOS command line; a double-quoted word may hold blanks.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) break;
    std::string word;
    if (line[i] == '"') {
      // Without a closing quote the word runs to the end of the line. A quote counts only at the
      // start of a word: "a b"c gives the words a b and c, while a"b stays one word with its
      // quote.
      const auto end = line.find('"', i + 1);
      word = line.substr(i + 1, end == std::string_view::npos ? end : end - i - 1);
      i = end == std::string_view::npos ? line.size() : end + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

bool IsDriveC(std::string_view word) {
  return SameIgnoringCase(word, "c") || SameIgnoringCase(word, "c:");
}

// What the configuration does to drive C: mounts a folder (an absolute path,
// "~" made the home folder), mounts a path that is not absolute, or nothing
// (never mounted, or taken back with "mount -u c").
struct Mount {
  enum class Kind { None, Relative, Folder } kind = Kind::None;
  std::string path;
};

// With home /home/a, ~/dos becomes /home/a/dos, as only the tilde is replaced. When no home is
// known the path is kept as written and counted as relative, so it still appears in the message.
Mount MountOf(std::string path, const std::string& home) {
  if (path == "~" || path.starts_with("~/")) {
    if (home.empty()) return {Mount::Kind::Relative, path};
    path = home + path.substr(1);
  }
  if (!host_system::IsAbsoluteHostPath(path)) return {Mount::Kind::Relative, path};
  return {Mount::Kind::Folder, path};
}

// The mount line's effect on drive C, or none for a line about something
// else.
std::optional<Mount> MountOfLine(std::string_view line, const std::string& home) {
  std::vector<std::string> words = Words(line);
  if (words.empty()) return std::nullopt;
  // A view into words[0], so dropping the @ that silences a DOS command's echo copies nothing;
  // words must stay unchanged while it is in use.
  std::string_view command = words[0];
  if (command.starts_with('@')) command.remove_prefix(1);
  if (!SameIgnoringCase(command, "mount") || words.size() < 3) return std::nullopt;
  if (SameIgnoringCase(words[1], "-u")) {
    // An empty Mount is a result of its own: it clears an earlier mount, whereas nullopt leaves
    // that mount standing.
    if (IsDriveC(words[2])) return Mount{};
    return std::nullopt;
  }
  if (!IsDriveC(words[1])) return std::nullopt;
  return MountOf(words[2], home);
}

// The last mount of drive C in an [autoexec] section.
Mount MountInConfig(std::string_view config, const std::string& home) {
  Mount drive;
  bool in_autoexec = false;
  while (!config.empty()) {
    const auto end = config.find('\n');
    const std::string_view line = Trimmed(config.substr(0, end));
    // Removes the line together with its newline, so the text shrinks on every pass and the loop
    // ends, also for a last line without a newline.
    config.remove_prefix(end == std::string_view::npos ? config.size() : end + 1);
    if (line.starts_with('[')) {
      const auto close = line.find(']');
      in_autoexec = close != std::string_view::npos &&
                    SameIgnoringCase(Trimmed(line.substr(1, close - 1)), "autoexec");
      continue;
    }
    if (!in_autoexec || line.starts_with('#')) continue;
    // Later lines replace earlier ones, even when a relative path follows a usable folder. Several
    // [autoexec] sections act as one, since drive is not reset between them.
    if (auto mount = MountOfLine(line, home)) drive = std::move(*mount);
  }
  return drive;
}

// Its first LongestConfig bytes; nothing for a device or a pipe, which is
// opened without waiting for a writer and never read.
std::string ReadConfig(const fs::path& file) {
  const hostio::StdioFile in = hostio::OpenStdioFile(host_system::Utf8Of(file), "rb");
  if (!in || !host_system::IsFileStream(in.get())) return "";
  std::string text(LongestConfig, '\0');
  // Cut to the bytes actually read; otherwise the zero filling would be parsed as part of the
  // configuration.
  text.resize(std::fread(text.data(), 1, text.size(), in.get()));
  return text;
}

// zeb\zeb under the folder, the names in any case.
bool HoldsGameFolder(const fs::path& folder) {
  const auto child = [](const fs::path& parent) -> std::optional<fs::path> {
    std::error_code error;
    for (fs::directory_iterator it(parent, error), end; !error && it != end; it.increment(error))
      if (SameIgnoringCase(host_system::Utf8Of(it->path().filename()), "zeb") &&
          it->is_directory(error))
        return it->path();
    return std::nullopt;
  };
  // The same lookup runs twice, the second time inside the folder that the first one found. A
  // folder that cannot be listed yields no child.
  const auto first = child(folder);
  return first && child(*first);
}

std::vector<fs::path> ConfigFilesNewestFirst(const std::string& home) {
  std::vector<std::pair<fs::file_time_type, fs::path>> found;
  for (const fs::path& folder : host_system::EmulatorConfigFolders(home)) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      if (it->path().extension() != ".conf" || !it->is_regular_file(error)) continue;
      // A file whose time cannot be read is left out, but the rest of the folder is still visited,
      // because the next increment sets error anew.
      const auto time = fs::last_write_time(it->path(), error);
      if (!error) found.emplace_back(time, it->path());
    }
  }
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<fs::path> files;
  for (const auto& [time, file] : found) files.push_back(file);
  return files;
}

}  // namespace

std::optional<std::string> MountedDriveC(std::string_view config, const std::string& home) {
  Mount mount = MountInConfig(config, home);
  if (mount.kind != Mount::Kind::Folder) return std::nullopt;
  return std::move(mount.path);
}

std::string GameDriveProblem(std::string_view config, const std::string& home,
                             std::string& folder) {
  const Mount mount = MountInConfig(config, home);
  // Set before any check, so the caller has the path even when a problem is returned. It becomes
  // empty when nothing is mounted.
  folder = mount.path;
  switch (mount.kind) {
    case Mount::Kind::None:
      return "no \"mount c\" in its [autoexec]";
    case Mount::Kind::Relative:
      return "its \"mount c\" path " + mount.path + " is not absolute";
    case Mount::Kind::Folder:
      break;
  }
  std::error_code error;
  if (!std::filesystem::is_directory(host_system::PathOf(mount.path), error))
    return "its drive C folder " + mount.path + " does not exist";
  if (!HoldsGameFolder(host_system::PathOf(mount.path)))
    return "its drive C folder " + mount.path + " holds no zeb\\zeb";
  return "";
}

EmulatorSearch SearchEmulatorDrive() {
  const std::string home = host_system::HomeFolder();
  EmulatorSearch search;
  for (const fs::path& file : ConfigFilesNewestFirst(home)) {
    std::string folder;
    const std::string problem = GameDriveProblem(ReadConfig(file), home, folder);
    if (problem.empty()) {
      search.drive = EmulatorDrive{folder, host_system::Utf8Of(file)};
      break;
    }
    search.passed_over.push_back({host_system::Utf8Of(file), problem});
  }
  return search;
}

}  // namespace startup
