/*
 * Keeps map bytes as pairs of files whose names carry all that a listing shows, and turns those
 * names back into entries. Keep does the writing: it lists the folder, compares the bytes with the
 * newest entry, draws an unused stamp, writes the .drive file and then the .map file, and prunes
 * the oldest. List goes the other way, taking each file name apart with EntryOfFileName, so
 * StampOf and NameField must stay in step with it. The settings, the told flag and the last stamp
 * are shared by the whole process; until Use names a folder, Keep does nothing.
 */
#include "history/history.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/ascii_case.h"
#include "platform/host_system.h"
#include "platform/replacing_file.h"
#include "platform/report.h"

namespace history {

namespace {

namespace fs = std::filesystem;
namespace hs = platform::host_system;
using Clock = std::chrono::system_clock;
using Milliseconds = std::chrono::milliseconds;

// Indexed by the value of Reason, so the order must follow the enum. No word may hold a "_",
// because EntryOfFileName ends the reason at the first one; hence the hyphen in "failed-autosave".
constexpr std::string_view ReasonNames[] = {
    "new", "load", "autosave", "save", "break", "failed-autosave", "zebmap", "restore"};
constexpr std::string_view MapSuffix = ".map";
constexpr std::string_view DriveSuffix = ".drive";
// "YYYYMMDD-HHMMSS.mmm"
constexpr std::size_t StampLength = 19;
constexpr char FieldSeparator = '_';
// Longest NAME in a file name, in bytes: far below every file system's limit.
constexpr std::size_t LongestName = 64;
constexpr char OffWord[] = "off";

Settings settings_in_use{};
bool failure_told = false;
// Starts at the clock's epoch, so the first stamp of a run is normally just the current time.
Clock::time_point last_stamp{};

void TellFailure(const std::string& reason) {
  if (failure_told) return;
  failure_told = true;
  platform::ReportError("cannot keep a map in the map history " + settings_in_use.folder + ": " +
                        reason);
}

std::string PathIn(const std::string& folder, std::string_view file) {
  return hs::Utf8Of(hs::PathOf(folder) / hs::PathOf(file));
}

std::string StampOf(Clock::time_point time) {
  using namespace std::chrono;
  // Rounded down to whole milliseconds first, so that the subseconds below are a count from 0 to
  // 999 and fill exactly three digits.
  const auto in_ms = floor<Milliseconds>(time);
  const auto day = floor<days>(in_ms);
  const year_month_day date{day};
  const hh_mm_ss clock{in_ms - day};
  char text[StampLength + 8];
  std::snprintf(text, sizeof text, "%04d%02u%02u-%02d%02d%02d.%03d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()),
                static_cast<int>(clock.subseconds().count()));
  return text;
}

// The caller must make sure that `count` characters exist from `at` on, since the pointer is not
// checked against the end of `text`. The number has to use up all of them: "1x" stops after one
// character and gives none.
std::optional<int> DigitsAt(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  const char* first = text.data() + at;
  const auto [end, error] = std::from_chars(first, first + count, value);
  if (error != std::errc() || end != first + count) return std::nullopt;
  return value;
}

std::optional<Clock::time_point> TimeOfStamp(std::string_view stamp) {
  using namespace std::chrono;
  // The length is tested first because the two separator positions and every DigitsAt call below
  // rely on it. In "20240229-235959.007" the hyphen is at 8 and the point at 16 - 1 = 15.
  if (stamp.size() != StampLength || stamp[8] != '-' || stamp[15] != '.') return std::nullopt;
  const auto y = DigitsAt(stamp, 0, 4), mo = DigitsAt(stamp, 4, 2), d = DigitsAt(stamp, 6, 2);
  const auto h = DigitsAt(stamp, 9, 2), mi = DigitsAt(stamp, 11, 2), s = DigitsAt(stamp, 13, 2);
  const auto ms = DigitsAt(stamp, 16, 3);
  if (!y || !mo || !d || !h || !mi || !s || !ms) return std::nullopt;
  const year_month_day date{year{*y}, month{static_cast<unsigned>(*mo)},
                            day{static_cast<unsigned>(*d)}};
  // The calendar check knows month lengths and leap years: 20240229 passes, 20230229 gives none.
  if (!date.ok() || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;
  return sys_days{date} + hours{*h} + minutes{*mi} + seconds{*s} + Milliseconds{*ms};
}

// A time later than every stamp this run gave, so that two entries never
// share a name and their names sort as they were written.
Clock::time_point NextStampTime() {
  const Clock::time_point now = std::chrono::floor<Milliseconds>(Clock::now());
  // When the clock stands still or is set back, the stamp moves on by one millisecond from the
  // last one: after .500, a clock at .498 gives .501.
  last_stamp = std::max(now, last_stamp + Milliseconds{1});
  return last_stamp;
}

// The NAME part of a file name: the name without ".map", characters that no
// file system takes in a name as "_", cut to LongestName bytes at a whole
// UTF-8 character.
std::string NameField(std::string_view name) {
  if (platform::EndsWithIgnoringCase(name, MapSuffix)) name.remove_suffix(MapSuffix.size());
  std::string field;
  for (const char c : name) {
    // The cast keeps the bytes of UTF-8 characters, which are negative where char is signed, from
    // counting as control characters.
    const bool refused = static_cast<unsigned char>(c) < 32 ||
                         std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
    field += refused ? '_' : c;
  }
  if (field.size() > LongestName) {
    // field[cut] is the first byte to be dropped. If it continues a character, the cut moves back
    // to that character's lead byte: with a two-byte character at 63 and 64, the name is cut to 63
    // bytes.
    std::size_t cut = LongestName;
    while (cut > 0 && (static_cast<unsigned char>(field[cut]) & 0xC0) == 0x80) --cut;
    field.resize(cut);
  }
  return field;
}

std::optional<Entry> EntryOfFileName(const std::string& folder, const std::string& file) {
  // The shortest name has a stamp, two separators and ".map", 19 + 2 + 4 = 25 bytes. This leaves
  // at least 21 bytes in `base`, so the separator after the stamp can be read without another
  // test.
  if (file.size() < StampLength + 2 + MapSuffix.size() || !file.ends_with(MapSuffix))
    return std::nullopt;
  const std::string_view base = std::string_view(file).substr(0, file.size() - MapSuffix.size());
  const auto time = TimeOfStamp(base.substr(0, StampLength));
  if (!time || base[StampLength] != FieldSeparator) return std::nullopt;
  const std::string_view rest = base.substr(StampLength + 1);
  // Only the first separator ends the reason; later ones belong to the name. "save_A_B" gives the
  // reason "save" and the name "A_B".
  const std::size_t reason_end = rest.find(FieldSeparator);
  if (reason_end == std::string_view::npos) return std::nullopt;
  const std::string_view reason = rest.substr(0, reason_end);
  if (std::find(std::begin(ReasonNames), std::end(ReasonNames), reason) == std::end(ReasonNames))
    return std::nullopt;
  Entry entry;
  entry.path = PathIn(folder, file);
  entry.stamp = std::string(base.substr(0, StampLength));
  entry.time = *time;
  entry.reason = std::string(reason);
  entry.name = std::string(rest.substr(reason_end + 1));
  return entry;
}

// The path must end in ".map", as the paths made by Keep and EntryOfFileName do; only the length
// of the suffix is taken off, its text is not looked at.
std::string DrivePathOf(const std::string& map_path) {
  return map_path.substr(0, map_path.size() - MapSuffix.size()) + std::string(DriveSuffix);
}

// Writes the file in one step; the system's reason when it cannot.
std::optional<std::string> WriteWhole(const std::string& path, std::string_view bytes) {
  platform::ReplacingFile file(path);
  file.Write(bytes);
  if (file.Commit()) return std::nullopt;
  return file.FailureReason();
}

// Removes the oldest entries beyond the bound; `entries` newest first.
void Prune(const std::vector<Entry>& entries, std::size_t keep) {
  // Keep passes the entries from before its own write and a bound one lower. With a bound of 1000
  // and 1000 old entries, `keep` is 999 and just the last entry goes, together with its .drive
  // file.
  for (std::size_t i = keep; i < entries.size(); ++i) {
    hs::RemoveFile(entries[i].path);
    hs::RemoveFile(DrivePathOf(entries[i].path));
  }
}

}  // namespace

std::string_view ReasonName(Reason reason) {
  return ReasonNames[static_cast<std::size_t>(reason)];
}

Settings SettingsFromEnvironment(std::string& problem) {
  Settings settings;
  // Three cases: an unset variable takes the default folder, "off" in any case leaves the folder
  // empty, and other text is taken as the folder.
  const auto folder = hs::Environment("ZEB_HISTORY");
  if (!folder)
    settings.folder = hs::DefaultHistoryFolder();
  else if (!platform::SameIgnoringCase(*folder, OffWord))
    settings.folder = *folder;
  if (const auto keep = hs::Environment("ZEB_HISTORY_KEEP")) {
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(keep->data(), keep->data() + keep->size(), value);
    // Text such as "12x", a number too large for the type and 0 all end in `problem`. Zero must
    // not get through, because Keep subtracts 1 from the bound and the unsigned result would wrap
    // round to a huge one.
    if (error == std::errc() && end == keep->data() + keep->size() && value > 0)
      settings.keep = value;
    else
      problem = "ZEB_HISTORY_KEEP=" + *keep + " is no whole number from 1; the map history keeps " +
                std::to_string(DefaultKeep) + " maps";
  }
  return settings;
}

void Use(Settings settings) {
  settings_in_use = std::move(settings);
  // New settings may name another folder, so its first failure is told again.
  failure_told = false;
}

const Settings& InUse() {
  return settings_in_use;
}

std::optional<std::string> Keep(std::string_view bytes, Reason reason, std::string_view name,
                                const std::string& drive_folder) {
  const std::string& folder = settings_in_use.folder;
  if (folder.empty()) return std::nullopt;
  // The same bound as in ReadRegularFile, so that whatever is kept can be read back: 1048576 bytes
  // are kept, one more is refused.
  if (bytes.size() > LargestEntry) {
    TellFailure("a file of " + std::to_string(bytes.size()) + " bytes is no map");
    return std::nullopt;
  }
  std::error_code error;
  fs::create_directories(hs::PathOf(folder), error);
  // What counts is whether a folder is there now, not whether creating it went well; the error
  // only supplies the words for the message.
  if (hs::EntryAt(folder).kind != hs::EntryKind::Folder) {
    TellFailure(error ? error.message() : "not a folder");
    return std::nullopt;
  }
  // Listed before the new entry is written, because both the comparison and the pruning below need
  // the earlier entries alone.
  std::vector<Entry> entries = List(folder);
  // Only the newest entry is compared, so keeping A, B and A again makes three entries. If the
  // newest cannot be read, the comparison is false and a new entry is written. On a match the old
  // entry stays as it is, with its own reason, name and drive folder.
  if (!entries.empty() && ReadRegularFile(entries.front().path) == bytes)
    return entries.front().path;

  std::string path;
  // Stamps are unique within this run only; another process may have taken the name. Each pass
  // draws a later stamp until both file names are free, so a lone .drive file is not overwritten
  // either.
  do {
    const std::string base = StampOf(NextStampTime()) + FieldSeparator +
                             std::string(ReasonName(reason)) + FieldSeparator + NameField(name);
    path = PathIn(folder, base + std::string(MapSuffix));
  } while (hs::EntryAt(path).kind != hs::EntryKind::Missing ||
           hs::EntryAt(DrivePathOf(path)).kind != hs::EntryKind::Missing);
  // The .drive file goes first because List looks for .map files: an entry shows up only once its
  // drive folder is on disk. If either write fails, the .drive file is removed again, so that it
  // does not stay behind without a map.
  auto failure = WriteWhole(DrivePathOf(path), drive_folder);
  if (!failure) failure = WriteWhole(path, bytes);
  if (failure) {
    hs::RemoveFile(DrivePathOf(path));
    TellFailure(*failure);
    return std::nullopt;
  }
  // The new entry is the newest of all: of the others, one fewer stay.
  Prune(entries, settings_in_use.keep - 1);
  return path;
}

std::optional<std::string> ReadRegularFile(const std::string& path) {
  // Asked before opening, since opening something like a pipe could wait for its other end.
  if (hs::EntryAt(path).kind != hs::EntryKind::File) return std::nullopt;
  hs::File file = hs::OpenForReading(path);
  if (!file.IsOpen()) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const std::ptrdiff_t n = file.Read(buffer, sizeof buffer);
    // A read error drops what was read so far, so a caller never takes part of a file for the
    // whole.
    if (n < 0) return std::nullopt;
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
    // Tested after each block, so a file that is huge or still growing costs at most one 4096-byte
    // block beyond the bound.
    if (bytes.size() > LargestEntry) return std::nullopt;
  }
}

std::vector<Entry> List(const std::string& folder) {
  std::vector<Entry> entries;
  std::error_code error;
  // A folder that is missing or cannot be opened gives an empty list; an error on the way ends the
  // loop with the entries found until then.
  for (fs::directory_iterator it(hs::PathOf(folder), error), end; !error && it != end;
       it.increment(error)) {
    // Kept apart from `error`, so that one file whose status cannot be read is skipped without
    // ending the listing.
    std::error_code status_error;
    if (!it->is_regular_file(status_error)) continue;
    if (auto entry = EntryOfFileName(folder, hs::Utf8Of(it->path().filename())))
      entries.push_back(std::move(*entry));
  }
  // All paths share the folder and the stamp has a fixed width, so comparing text compares times:
  // "20240301-" sorts before "20240229-" in this descending order.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.path > b.path; });
  return entries;
}

std::string DriveFolderOf(const Entry& entry) {
  return ReadRegularFile(DrivePathOf(entry.path)).value_or("");
}

std::string LocalTimeText(const Entry& entry) {
  const std::time_t seconds = Clock::to_time_t(entry.time);
  // The result lies in a buffer that the C library reuses, so it is formatted at once. If there is
  // no local time, the UTC stamp is shown instead.
  const std::tm* local = std::localtime(&seconds);
  char text[32] = {};
  if (!local || !std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local)) return entry.stamp;
  return text;
}

}  // namespace history
