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

enum class EntryKind { Missing, File, Folder, Device };  // Device: also a pipe or a socket
struct Entry {
  EntryKind kind = EntryKind::Missing;
  bool read_only = false;
  unsigned permissions = 0;  // POSIX permission bits; 0 on Windows
};
// What the path names, links followed.
Entry EntryAt(const std::string& path);

class File;

// A folder held open: what is made, replaced or removed through it happens in
// that very folder, whatever its path comes to lead to meanwhile (a link on
// the way replaced by another). Closed when destroyed.
class Folder {
 public:
  Folder() = default;
  ~Folder();
  Folder(Folder&& other) noexcept;
  Folder& operator=(Folder&& other) noexcept;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  bool IsOpen() const { return handle_ != Closed; }

 private:
  friend Folder OpenFolder(const std::string& path);
  friend bool FolderWithin(const Folder& folder, const Folder& outer);
  friend Entry EntryIn(const Folder& folder, const std::string& name);
  friend File OpenForReadingWithin(const std::string& path, const Folder& within);
  friend File CreateNewIn(const Folder& folder, const std::string& name, unsigned permissions);
  friend bool PutInPlaceIn(const Folder& folder, const std::string& from, const std::string& to);
  friend void RemoveFileIn(const Folder& folder, const std::string& name);
  friend bool SyncFolderIn(const Folder& folder);
  static constexpr std::intptr_t Closed = -1;
  // Closes the system's handle of a folder.
  static void Release(std::intptr_t handle);
  std::intptr_t handle_ = Closed;
  std::string path_;  // Windows: the folder's own full path, which names what is in it
};

// The folder the path names (empty: the current folder), links followed.
// Needs no permission to read the folder's list where the system allows
// that (POSIX). Closed on any failure.
Folder OpenFolder(const std::string& path);
// Whether `folder` is `outer` itself or lies somewhere under it, told by the
// folders' identities, not by their names.
bool FolderWithin(const Folder& folder, const Folder& outer);
// What `name` names in the folder, a link followed.
Entry EntryIn(const Folder& folder, const std::string& name);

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
  friend File OpenForReadingWithin(const std::string& path, const Folder& within);
  friend File CreateNewIn(const Folder& folder, const std::string& name, unsigned permissions);
  friend File OpenForOverwriting(const std::string& path);
  static constexpr std::intptr_t Closed = -1;
  explicit File(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_ = Closed;
};

// An existing file for reading, links followed; closed for a folder, a
// device, a pipe or any failure. Never waits: a pipe without a writer is
// refused at once.
File OpenForReading(const std::string& path);
// An existing file for reading, in `within` or a folder under it once links
// are followed, each link checked where it leads; closed for a folder, a
// device, a pipe, one elsewhere or any failure. Never waits: a pipe without
// a writer is refused at once.
File OpenForReadingWithin(const std::string& path, const Folder& within);
// A file of that name that did not exist in the folder, made now; closed
// when the name is taken already (NameTaken() then says so) or on any
// failure.
File CreateNewIn(const Folder& folder, const std::string& name, unsigned permissions);
bool NameTaken();
// A device or pipe to be written into from its start; closed for anything
// else. Never waits: a pipe without a reader is refused at once.
File OpenForOverwriting(const std::string& path);
// Puts `from` in the place of `to`, both in the folder, in one step; an
// existing `to` is either whole or replaced (a link there is itself replaced,
// never followed). The change lasts through a crash once the folder is synced
// (SyncFolderIn, SyncFolder; on Windows the move itself writes through).
bool PutInPlaceIn(const Folder& folder, const std::string& from, const std::string& to);
void RemoveFileIn(const Folder& folder, const std::string& name);
// The folder's entries on the disk; false when the system says it could not
// (LastError tells why). A folder that may only be searched and written
// cannot be opened to be synced: that counts as done, its renames stand.
bool SyncFolderIn(const Folder& folder);
// The same for a folder named by its path ("" is the current folder).
bool SyncFolder(const std::string& folder);
void RemoveFile(const std::string& path);
std::uint32_t ProcessId();

// std::fopen of the UTF-8 path in the mode of std::fopen; null, with errno
// telling why, when it fails. Windows' narrow fopen would take the path in
// the ANSI code page, so there it is opened by its UTF-16 name. For reading
// it never waits: a pipe that no one writes reads as empty at once.
std::FILE* OpenStdio(const std::string& path, const char* mode);
// Whether the open stream reads or writes a file, not a device or a pipe.
bool IsFileStream(std::FILE* stream);

// Whether this process now holds a folder, another one does, or the system
// cannot lock it at all (`error` says why).
enum class LockOutcome { Held, TakenByAnother, Impossible };
struct FolderLock {
  LockOutcome outcome = LockOutcome::Impossible;
  ErrorCode error = 0;
};
// Takes the folder for this process until it ends, however it ends. On
// POSIX the lock is the system's lock on the folder itself; a folder that may
// be searched and written but not read is locked through a file
// .zeb-editor.lock in it, made when missing.
FolderLock LockFolder(const std::string& folder);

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
