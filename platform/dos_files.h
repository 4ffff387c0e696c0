// DOS paths on drive C, the text files of the maps and the directory search of
// the load list. Called by the map file reader and writer, the load list and
// the start-up (which creates the maps folder).
//
// A DOS path "c:\a\b\name.ext" names a file under the drive folder
// (drive.h). It is resolved component by component: an existing entry whose
// name matches exactly wins, else one that matches ignoring case, else the
// name as given (for a file about to be created). DOS paths are code-page-437
// text; host names are UTF-8.
//
// The operation fails, as it would under DOS, for a path that is not on drive
// C (starting "c:\" in either case), a component that is "." or "..", holds a
// control code or one of  " * + , / : ; < = > ? [ ] |, has an empty base
// name (nothing before its first dot, such as ".map") or is a device's name
// (CON, PRN, AUX, NUL, COM1..COM9, LPT1..LPT9, any case, any extension). The last component of a
// search pattern may also hold the wildcards * and ?. Nothing outside the
// drive folder is ever read or written, whatever links lie inside it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_system.h"
#include "platform/replacing_file.h"

namespace platform {

// Why DOS refuses this name (code page 437) for a file or folder, in words
// for the player (UTF-8): a control code or one of the rejected characters,
// an empty base name, or a device's name; none when DOS takes it.
std::optional<std::string> DosNameRefusal(std::string_view name);

// The host path of a DOS file path; none when the path is not one DOS
// accepts, or when it would lead outside the drive folder.
std::optional<std::string> ResolveDosPath(std::string_view dos_path);
// The same with another folder as drive C, for the one call: how zebmap
// names a map file the way the editor's drive would find it.
std::optional<std::string> ResolveDosPathOn(const std::string& drive_folder,
                                            std::string_view dos_path);

// Where and why a folder could not be made.
struct FolderFailure {
  std::string host_path;  // the folder that could not be made; empty for a rejected path
  std::string reason;
};

// Creates the folder of this DOS path and every missing folder above it, under
// the drive folder; true when it exists afterwards, else false with the
// failure told in `failure` when one is given.
bool CreateDosFolder(std::string_view dos_path, FolderFailure* failure = nullptr);

// Creates the drive folder and the maps folder (drive.h) in it when they are
// missing. Called once at start-up; when it cannot, one line on standard
// error says where and why, and the program goes on (saving will fail).
void CreateMapsFolder();

// Writes a text file as a whole new version (replacing_file.h): the
// characters go through a buffer into a temporary file beside the target,
// whose name starts with a dot; Commit puts it in the target's place in one
// step. A file that is never committed leaves no trace.
// A host file (UTF-8 path) already named, as zebmap names the maps it writes.
struct HostFileName {
  std::string path;
};

class DosFileWriter {
 public:
  // The file stays within the drive folder (replacing_file.h), whatever
  // links inside it are changed meanwhile.
  explicit DosFileWriter(std::string_view dos_path);
  // The same rules for a host file named directly, kept in its own folder.
  explicit DosFileWriter(HostFileName host_file);

  void Write(std::string_view text);
  // Flushes and syncs the temporary file and renames it over the target. False
  // when this or any earlier step failed (the path rejected, the folder
  // missing, the disk full, the target read-only, a folder, a device or a
  // pipe); then the
  // temporary file is removed and an existing target is left as it was.
  bool Commit();

  // The host file the DOS path names; empty when DOS rejects the path.
  const std::string& HostPath() const { return host_path_; }
  // Why Commit failed, in the system's words where the system said no.
  const std::string& FailureReason() const { return failure_reason_; }

 private:
  bool Flush();

  std::string host_path_;
  std::string failure_reason_;
  std::optional<ReplacingFile> file_;  // none once the write has failed
  std::array<char, 4096> buffer_{};
  std::size_t used_ = 0;
};

// Reads an existing text file byte after byte through a fixed buffer, so that
// a file of any size costs the same memory. Closed when destroyed.
class DosFileReader {
 public:
  explicit DosFileReader(std::string_view dos_path);
  // A host file named directly.
  explicit DosFileReader(const HostFileName& host_file);
  ~DosFileReader();
  DosFileReader(const DosFileReader&) = delete;
  DosFileReader& operator=(const DosFileReader&) = delete;

  // True when the file could be opened.
  bool Opened() const { return opened_; }
  // The next byte; none at the end of the file, after a read error, or when
  // the file could not be opened. The file is closed at its end.
  std::optional<std::uint8_t> ReadByte();
  // The bytes after those read so far, as many as are at hand (at most one
  // buffer), all of them counted as read; empty where ReadByte gives none.
  std::string_view ReadBytes();

 private:
  // Fills the empty buffer; false at the end of the file or after an error.
  bool Refill();

  bool opened_ = false;
  host_system::File file_;
  std::array<std::uint8_t, 4096> buffer_{};
  std::size_t used_ = 0;
  std::size_t next_ = 0;
};

// The attribute of ordinary files (archive). The search delivers ordinary
// files only, read-only ones included, never folders or names starting with
// a dot, whatever attribute is asked for.
constexpr std::uint8_t ArchiveAttribute = 32;
constexpr std::size_t FoundNameSize = 13;

// The values of SearchError.
constexpr std::uint16_t SearchOk = 0;
constexpr std::uint16_t SearchPathNotFound = 3;  // no such folder, or a pattern DOS rejects
constexpr std::uint16_t SearchNoMoreFiles = 18;  // no match at all, or no further match

// One directory search and the entry it delivered last.
struct SearchRecord {
  // The name found (code page 437): its first 12 characters, then zero
  // characters to the end of the field.
  std::array<char, FoundNameSize> FoundName{};
  // The whole name found (code page 437), which a DOS path can name again.
  std::string RealName;
  // The matches not yet delivered, in order.
  std::vector<std::string> matches;
  std::size_t next = 0;
};

// 0 after a search step that delivered an entry into its record, otherwise
// one of the errors above.
extern std::uint16_t SearchError;

// Starts a search for the files of the pattern's folder whose names match its
// last component, ignoring case, and delivers the first. Matches come sorted
// by name ignoring case, so repeated searches deliver the same entries in the
// same order. Names that no DOS path could name again (characters outside
// code page 437 or ones DOS rejects) are left out.
void FindFirstMatch(std::string_view pattern, std::uint8_t attribute, SearchRecord& record);
// Delivers the next match of the search that the record holds.
void FindNextMatch(SearchRecord& record);

}  // namespace platform
