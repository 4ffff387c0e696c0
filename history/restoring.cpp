/*
 * Prints the history as numbered lines and writes a chosen entry back as a map. A number is only a
 * position in what List returns at that moment, newest first; ListHistory and RestoreEntry each
 * list anew, so an entry kept in between shifts the numbers. RestoreEntry settles the name first,
 * then reads the entry, then saves the map it is about to replace through Keep, and only then
 * writes. Both need Use to have set a folder and return a usage error when the history is off.
 */
#include "history/restoring.h"

#include <algorithm>
#include <cstdio>

#include "mapformat/map_file.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/drive.h"
#include "platform/process.h"
#include "platform/report.h"

namespace history {

namespace {

constexpr std::string_view MapExtension = ".map";
constexpr std::size_t LongestRestoreName = 8;
// The characters S takes into a typed name.
constexpr char FirstNameCharacter = '0';
// The range also spans the signs between the digits and the letters. RestoreNameProblem takes out
// the backslash itself and leaves the rest to DosNameRefusal.
constexpr char LastNameCharacter = 'z';

std::string ShownName(const Entry& entry) {
  return entry.name.empty() ? "-" : entry.name + std::string(MapExtension);
}

// Pads on the right and never cuts, so a long text pushes the later columns along instead of
// losing characters.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

}  // namespace

std::string ListingLine(std::size_t number, const Entry& entry) {
  // An entry that cannot be read still gets its line, counted from this grid as initialised, so
  // the numbering has no gaps.
  mapgrid::Grid grid{};
  const auto bytes = ReadRegularFile(entry.path);
  if (bytes) {
    mapformat::MapReader reader(grid);
    reader.Feed(*bytes);
    reader.Finish();
  }
  const auto placed = std::count_if(
      grid.begin(), grid.end(), [](std::int16_t cell) { return cell != mapgrid::EmptyFieldType; });
  const auto go = std::count(grid.begin(), grid.end(), mapgrid::GoFieldType);
  std::string number_text = std::to_string(number);
  // Aligned to the right in four places: 7 becomes "   7", while 12345 stays whole.
  if (number_text.size() < 4) number_text.insert(0, 4 - number_text.size(), ' ');
  return number_text + "  " + LocalTimeText(entry) + "  " + Padded(entry.reason, 15) + "  " +
         Padded(ShownName(entry), 12) + "  " + Padded(std::to_string(placed) + " fields", 11) +
         "  " + Padded(std::to_string(go) + " GO", 5) + "  " + DriveFolderOf(entry);
}

int ListHistory() {
  if (InUse().folder.empty()) {
    platform::ReportError("the map history is off (ZEB_HISTORY=off)");
    return platform::ExitUsage;
  }
  // An empty history prints nothing and still counts as success.
  const std::vector<Entry> entries = List(InUse().folder);
  for (std::size_t i = 0; i < entries.size(); ++i)
    std::puts(ListingLine(i + 1, entries[i]).c_str());
  return platform::ExitOk;
}

std::optional<std::string> RestoreNameProblem(std::string_view name) {
  // Taken off before counting, so "ABCDEFGH.map" passes with eight characters and ".map" alone is
  // refused as empty.
  if (platform::EndsWithIgnoringCase(name, MapExtension)) name.remove_suffix(MapExtension.size());
  if (name.empty() || name.size() > LongestRestoreName) return "a map name has 1 to 8 characters";
  // Bytes of UTF-8 characters outside ASCII fail this test whether char is signed or not, being
  // below "0" or above "z". The backslash would otherwise act as a folder separator in the DOS
  // path that RestoreEntry builds.
  for (const char c : name)
    if (c < FirstNameCharacter || c > LastNameCharacter || c == '\\')
      return "a map name takes the characters 0 to 9, A to Z and a to z, not \"" +
             std::string(1, c) + "\"";
  if (const auto refusal = platform::DosNameRefusal(std::string(name) + ".map")) return refusal;
  return std::nullopt;
}

int RestoreEntry(std::size_t number, const std::optional<std::string>& name) {
  using platform::ReportError;
  const std::string& folder = InUse().folder;
  if (folder.empty()) {
    ReportError("the map history is off (ZEB_HISTORY=off)");
    return platform::ExitUsage;
  }
  const std::vector<Entry> entries = List(folder);
  // Zero has to be refused here, since `number - 1` is unsigned and would wrap round.
  if (number < 1 || number > entries.size()) {
    ReportError("the map history " + folder + " has no entry " + std::to_string(number) + " (" +
                std::to_string(entries.size()) + " entries)");
    return platform::ExitUsage;
  }
  const Entry& entry = entries[number - 1];
  // The entry's own name goes through the same check, because it may be empty or up to 64 bytes
  // long; the message then asks for a NAME.
  std::string base = name.value_or(entry.name);
  if (const auto problem = RestoreNameProblem(base)) {
    if (name)
      ReportError("cannot restore as \"" + base + "\": " + *problem);
    else
      ReportError("entry " + std::to_string(number) +
                  (base.empty() ? " has no name" : " is named \"" + base + "\"") +
                  ", which is no map name; give one: --restore " + std::to_string(number) +
                  " NAME");
    return platform::ExitUsage;
  }
  if (platform::EndsWithIgnoringCase(base, MapExtension)) base.resize(base.size() - 4);
  // Read before the Keep call below: with a full history, that call may prune this very entry, and
  // the bytes must be in memory by then.
  const auto bytes = ReadRegularFile(entry.path);
  if (!bytes) {
    ReportError("cannot read entry " + std::to_string(number) + " (" + entry.path + ")");
    return platform::ExitRestoreFailed;
  }
  const std::string dos_path = std::string(platform::MapsFolder) + base + std::string(MapExtension);
  const auto host_path = platform::ResolveDosPath(dos_path);
  if (host_path) {
    const auto kind = platform::host_system::EntryAt(*host_path).kind;
    if (kind == platform::host_system::EntryKind::Device) {
      ReportError("cannot restore as " + dos_path + " (" + *host_path + "): no map file");
      return platform::ExitRestoreFailed;
    }
    const auto old_bytes = ReadRegularFile(*host_path);
    // An existing file that cannot be read, or is too large to keep, stops the restore. Equal
    // content needs no keeping; different content must be in the history before the write below
    // replaces it. With no file there, this is passed over.
    if (kind == platform::host_system::EntryKind::File &&
        (!old_bytes || (*old_bytes != *bytes &&
                        !Keep(*old_bytes, Reason::Restore, base + std::string(MapExtension),
                              platform::DriveFolder())))) {
      ReportError("cannot keep the map " + dos_path + " (" + *host_path +
                  ") holds in the history; it is left as it was");
      return platform::ExitRestoreFailed;
    }
  }
  platform::DosFileWriter file(dos_path);
  file.Write(*bytes);
  // Up to this point no map has been changed, so the returns above leave the maps folder as it
  // was.
  if (!file.Commit()) {
    ReportError("cannot restore as " + dos_path +
                (file.HostPath().empty() ? "" : " (" + file.HostPath() + ")") + ": " +
                file.FailureReason());
    return platform::ExitRestoreFailed;
  }
  const std::string told = "restored entry " + std::to_string(number) + " as " +
                           platform::Cp437ToUtf8(dos_path) + " (" + file.HostPath() + ")";
  std::puts(told.c_str());
  return platform::ExitOk;
}

}  // namespace history
