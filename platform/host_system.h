// What differs between POSIX and Windows under the DOS services, the
// start-up and the tools: host files opened, read, written and replaced in
// one step, or opened with C stdio, the kind of an entry, the drive folder's
// lock, the system's words for a failure, the default folders, and the
// program's arguments and standard streams. host_system_posix.cpp and
// host_system_windows.cpp implement it; everything else stays the same on
// both.
//
// Host paths are UTF-8 text everywhere in the program; PathOf and Utf8Of
// convert at the system's edge (on Windows, UTF-16). Files (File) are always
// opened as bytes, without any translation of line ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::host_system {

std::filesystem::path PathOf(std::string_view utf8);
std::string Utf8Of(const std::filesystem::path& path);

// Whether the file system tells names apart that differ only in capitals
// (Linux's do; Windows' find "LEV1.MAP" under "lev1.map").
#ifdef _WIN32
inline constexpr bool CaseSensitiveNames = false;
#else
inline constexpr bool CaseSensitiveNames = true;
#endif

// A failure's code as the system gives it: errno on POSIX, GetLastError() on
// Windows; 0 for none.
using ErrorCode = unsigned long;
ErrorCode LastError();
// The system's reason for the code, one line without a line break.
std::string ErrorText(ErrorCode code);

enum class EntryKind { Missing, File, Folder, Device };  // Device: also a pipe
struct Entry {
  EntryKind kind = EntryKind::Missing;
  bool read_only = false;
  unsigned permissions = 0;  // POSIX permission bits; 0 on Windows
};
// What the path names, links followed.
Entry EntryAt(const std::string& path);

// An open host file, closed when destroyed.
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  bool IsOpen() const { return handle_ != Closed; }
  // Up to `size` bytes; 0 at the end, negative after a read error.
  std::ptrdiff_t Read(void* bytes, std::size_t size);
  // All the bytes, or false.
  bool Write(std::string_view bytes);
  // The bytes on the disk.
  bool Sync();
  // False when closing reported a failure (a delayed write error).
  bool Close();
  // Gives the file the permission bits (POSIX; nothing on Windows).
  void SetPermissions(unsigned permissions);

 private:
  friend File OpenForReading(const std::string& path);
  friend File CreateNew(const std::string& path, unsigned permissions);
  friend File OpenForOverwriting(const std::string& path);
  static constexpr std::intptr_t Closed = -1;
  explicit File(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_ = Closed;
};

// An existing file for reading; closed for a folder or any failure.
File OpenForReading(const std::string& path);
// A file that did not exist, made now; closed when it exists already
// (NameTaken() then says so) or on any failure.
File CreateNew(const std::string& path, unsigned permissions);
bool NameTaken();
// A device or pipe to be written into from its start.
File OpenForOverwriting(const std::string& path);
// Puts `from` in the place of `to` in one step; an existing `to` is either
// whole or replaced. The change lasts through a crash once the folder of
// `to` is synced (SyncFolder; on Windows the move itself writes through).
bool PutInPlace(const std::string& from, const std::string& to);
// The folder's entries on the disk ("" is the current folder); false when
// the system says it could not (LastError tells why).
bool SyncFolder(const std::string& folder);
void RemoveFile(const std::string& path);
std::uint32_t ProcessId();

// std::fopen of the UTF-8 path in the mode of std::fopen; null, with errno
// telling why, when it fails. Windows' narrow fopen would take the path in
// the ANSI code page, so there it is opened by its UTF-16 name.
std::FILE* OpenStdio(const std::string& path, const char* mode);

// Takes the folder for this process until it ends, however it ends. False
// only when another process holds it; a folder that cannot be locked at all
// is used unlocked (true).
bool LockFolder(const std::string& folder);

// The environment variable's value, when it is set and not empty.
std::optional<std::string> Environment(const char* name);

// The drive folder used when nothing names one: zeb/drive_c in the user's
// data folder, ${XDG_DATA_HOME:-$HOME/.local/share} or %LOCALAPPDATA%.
std::string DefaultDriveFolder();
// The map history's folder when $ZEB_HISTORY names none: zeb-editor/history
// in the user's state folder, ${XDG_STATE_HOME:-$HOME/.local/state}, or
// zeb\history in %LOCALAPPDATA%.
std::string DefaultHistoryFolder();
// The user's home folder; empty when unknown.
std::string HomeFolder();
// The path with the home folder written as "~", where the system's shells
// understand that.
std::string HomeAbbreviated(const std::string& path);
// The folders where DOS emulators keep their configuration files.
std::vector<std::filesystem::path> EmulatorConfigFolders(const std::string& home);
// An absolute host path, as a mount line must give it.
bool IsAbsoluteHostPath(std::string_view path);

// The program's arguments as UTF-8, from the system's own command line where
// main's arguments are in another encoding.
std::vector<std::string> Utf8Arguments(int argc, const char* const* argv);
// Connects standard output and error to the console the program was started
// from when the system gave it none (a window program started from a
// console); redirected streams stay as they are. Standard error is
// unbuffered, standard input reads bytes.
void ConnectStandardStreams();
// After ConnectStandardStreams: whether standard error goes anywhere a user
// may see it (a console, a file, a pipe). Only a window program that Windows
// started without a console and without redirection has no such place;
// elsewhere the system cannot tell, and this is true.
bool StandardErrorShown();
// Whether standard error is a terminal.
bool StandardErrorIsTerminal();
// Shows the text in the system's own message box with the title and an OK
// button, and returns when the user has closed it. False where the system
// has no message box of its own (the window host shows one there).
bool ShowSystemMessageBox(const std::string& title, const std::string& text);

}  // namespace platform::host_system
