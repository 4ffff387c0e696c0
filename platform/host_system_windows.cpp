#include <windows.h>
// After windows.h, which they need.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/host_system.h"

namespace platform::host_system {
namespace {

namespace fs = std::filesystem;

// Set by ConnectStandardStreams.
bool standard_error_shown = true;

// Whoever else reads or replaces a file meanwhile may do so.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The named mutex of a locked folder: this prefix, then a hash of the
// folder's full path in capitals (the file system ignores case).
constexpr wchar_t LockNamePrefix[] = L"Local\\zeb-editor-drive-";
constexpr std::uint64_t FnvOffset = 14695981039346656037ull;
constexpr std::uint64_t FnvPrime = 1099511628211ull;

HANDLE HandleOf(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

std::intptr_t Stored(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(handle);
}

std::wstring Wide(const std::string& utf8) {
  return PathOf(utf8).wstring();
}

std::uint64_t HashOf(std::wstring_view text) {
  std::uint64_t hash = FnvOffset;
  for (const wchar_t unit : text) {
    hash ^= static_cast<std::uint16_t>(unit);
    hash *= FnvPrime;
  }
  return hash;
}

std::wstring HexOf(std::uint64_t value) {
  constexpr wchar_t Digits[] = L"0123456789abcdef";
  std::wstring hex(16, L'0');
  for (auto it = hex.rbegin(); it != hex.rend(); ++it, value >>= 4) *it = Digits[value & 15];
  return hex;
}

// The folder's full path in capitals, links and short names resolved where
// the folder can be opened.
std::wstring FoldedFullPath(const std::string& folder) {
  const std::wstring wide = Wide(folder);
  std::wstring full(MAX_PATH, L'\0');
  HANDLE handle = CreateFileW(wide.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  DWORD length = 0;
  if (handle != INVALID_HANDLE_VALUE) {
    length = GetFinalPathNameByHandleW(handle, full.data(), static_cast<DWORD>(full.size()), 0);
    CloseHandle(handle);
  }
  if (length == 0 || length >= full.size())
    length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  full.resize(length < full.size() ? length : 0);
  if (full.empty()) full = wide;
  CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
  return full;
}

}  // namespace

// Through the system's conversions, which put U+FFFD for what is no
// character (a name on the disk may hold a lone surrogate) instead of
// failing: such a name is no DOS name and is passed over.
fs::path PathOf(std::string_view utf8) {
  const int size = static_cast<int>(utf8.size());
  std::wstring wide(
      static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)),
      L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
  return fs::path(wide);
}

std::string Utf8Of(const fs::path& path) {
  const std::wstring& wide = path.native();
  const int size = static_cast<int>(wide.size());
  std::string utf8(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), size,
                                                                nullptr, 0, nullptr, nullptr)),
                   '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), static_cast<int>(utf8.size()),
                      nullptr, nullptr);
  return utf8;
}

ErrorCode LastError() {
  return GetLastError();
}

std::string ErrorText(ErrorCode code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring reason(text ? text : L"", length);
  LocalFree(text);
  for (wchar_t& c : reason)
    if (c == L'\r' || c == L'\n') c = L' ';
  reason.erase(reason.find_last_not_of(L" .") + 1);
  if (reason.empty()) return "system error " + std::to_string(code);
  return Utf8Of(fs::path(reason));
}

namespace {

Entry EntryOfWide(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return {};
  Entry entry;
  entry.kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder
               : (attributes & FILE_ATTRIBUTE_DEVICE)  ? EntryKind::Device
                                                       : EntryKind::File;
  entry.read_only = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  return entry;
}

// The full path of what the handle holds open, links and short names
// resolved; empty when the system cannot tell.
std::wstring FinalPathOf(HANDLE handle) {
  std::wstring full(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(handle, full.data(), static_cast<DWORD>(full.size()), 0);
  if (length >= full.size()) {
    full.resize(length);
    length = GetFinalPathNameByHandleW(handle, full.data(), static_cast<DWORD>(full.size()), 0);
  }
  full.resize(length < full.size() ? length : 0);
  return full;
}

}  // namespace

Entry EntryAt(const std::string& path) {
  return EntryOfWide(Wide(path));
}

void Folder::Release(std::intptr_t handle) {
  CloseHandle(HandleOf(handle));
}

Folder OpenFolder(const std::string& path) {
  // Held without FILE_SHARE_DELETE: while it is open, neither the folder nor
  // any folder above it can be renamed or removed, so its full path keeps
  // naming it.
  const std::wstring wide = Wide(path.empty() ? "." : path);
  Folder folder;
  const HANDLE handle =
      CreateFileW(wide.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // The folder of a file to be written is a path, and missing as one.
    if (GetLastError() == ERROR_FILE_NOT_FOUND) SetLastError(ERROR_PATH_NOT_FOUND);
    return folder;
  }
  std::wstring full = FinalPathOf(handle);
  BY_HANDLE_FILE_INFORMATION information{};
  if (full.empty() || !GetFileInformationByHandle(handle, &information) ||
      !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    if (!full.empty()) SetLastError(ERROR_DIRECTORY);
    CloseHandle(handle);
    return folder;
  }
  // A drive's root ends in a backslash; names are joined with one.
  if (full.back() == L'\\') full.pop_back();
  folder.handle_ = Stored(handle);
  folder.path_ = Utf8Of(fs::path(full));
  return folder;
}

bool FolderWithin(const Folder& folder, const Folder& outer) {
  if (!folder.IsOpen() || !outer.IsOpen()) return false;
  std::wstring inner = Wide(folder.path_);
  std::wstring outside = Wide(outer.path_);
  CharUpperBuffW(inner.data(), static_cast<DWORD>(inner.size()));
  CharUpperBuffW(outside.data(), static_cast<DWORD>(outside.size()));
  return inner == outside || (inner.starts_with(outside) && inner[outside.size()] == L'\\');
}

Entry EntryIn(const Folder& folder, const std::string& name) {
  return EntryOfWide(Wide(folder.path_) + L"\\" + Wide(name));
}

std::ptrdiff_t File::Read(void* bytes, std::size_t size) {
  DWORD read = 0;
  const DWORD wanted = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
  if (!ReadFile(HandleOf(handle_), bytes, wanted, &read, nullptr))
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  return static_cast<std::ptrdiff_t>(read);
}

bool File::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD size = bytes.size() > MAXDWORD ? MAXDWORD : static_cast<DWORD>(bytes.size());
    if (!WriteFile(HandleOf(handle_), bytes.data(), size, &written, nullptr)) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

bool File::Sync() {
  return FlushFileBuffers(HandleOf(handle_)) != 0;
}

bool File::Close() {
  if (!IsOpen()) return true;
  return CloseHandle(HandleOf(std::exchange(handle_, Closed))) != 0;
}

void File::SetPermissions(unsigned /*permissions*/) {}

namespace {

// The file for reading, or INVALID_HANDLE_VALUE: not a folder (which does
// not open without FILE_FLAG_BACKUP_SEMANTICS), nor a device or a pipe,
// which DOS does not read as files.
HANDLE OpenFileToRead(const std::wstring& path) {
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

}  // namespace

File OpenForReading(const std::string& path) {
  return File(Stored(OpenFileToRead(Wide(path))));
}

File OpenForReadingWithin(const std::string& path, const Folder& within) {
  const fs::path host = PathOf(path);
  const Folder folder = OpenFolder(Utf8Of(host.parent_path()));
  if (!folder.IsOpen()) return File();
  if (!FolderWithin(folder, within)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return File();
  }
  return File(Stored(OpenFileToRead(Wide(folder.path_) + L"\\" + host.filename().wstring())));
}

File CreateNewIn(const Folder& folder, const std::string& name, unsigned /*permissions*/) {
  const std::wstring path = Wide(folder.path_) + L"\\" + Wide(name);
  return File(Stored(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr)));
}

bool NameTaken() {
  const DWORD error = GetLastError();
  return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

File OpenForOverwriting(const std::string& path) {
  return File(Stored(CreateFileW(Wide(path).c_str(), GENERIC_WRITE, ShareAll, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
}

bool PutInPlaceIn(const Folder& folder, const std::string& from, const std::string& to) {
  const std::wstring in = Wide(folder.path_) + L"\\";
  return MoveFileExW((in + Wide(from)).c_str(), (in + Wide(to)).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void RemoveFileIn(const Folder& folder, const std::string& name) {
  DeleteFileW((Wide(folder.path_) + L"\\" + Wide(name)).c_str());
}

// MoveFileEx with MOVEFILE_WRITE_THROUGH has put the entry on the disk.
bool SyncFolderIn(const Folder& /*folder*/) {
  return true;
}

bool SyncFolder(const std::string& /*folder*/) {
  return true;
}

void RemoveFile(const std::string& path) {
  DeleteFileW(Wide(path).c_str());
}

std::uint32_t ProcessId() {
  return GetCurrentProcessId();
}

std::FILE* OpenStdio(const std::string& path, const char* mode) {
  const std::wstring wide_mode(mode, mode + std::strlen(mode));
  return _wfopen(PathOf(path).c_str(), wide_mode.c_str());
}

bool IsFileStream(std::FILE* stream) {
  return GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)))) == FILE_TYPE_DISK;
}

FolderLock LockFolder(const std::string& folder) {
  // Kept open for the rest of the process; the system closes it however the
  // process ends, and the mutex goes with its last handle.
  static HANDLE lock = nullptr;
  if (lock) CloseHandle(lock);
  const std::wstring name = LockNamePrefix + HexOf(HashOf(FoldedFullPath(folder)));
  lock = CreateMutexW(nullptr, FALSE, name.c_str());
  // A mutex that another user's process made may be refused to this one:
  // the folder is taken all the same.
  if (!lock && GetLastError() == ERROR_ACCESS_DENIED) return {LockOutcome::TakenByAnother, 0};
  if (!lock) return {LockOutcome::Impossible, GetLastError()};
  if (GetLastError() == ERROR_ALREADY_EXISTS) return {LockOutcome::TakenByAnother, 0};
  return {LockOutcome::Held, 0};
}

std::optional<std::string> Environment(const char* name) {
  const std::wstring wide_name(name, name + std::char_traits<char>::length(name));
  const wchar_t* value = _wgetenv(wide_name.c_str());
  if (!value || !*value) return std::nullopt;
  return Utf8Of(fs::path(value));
}

std::string DefaultDriveFolder() {
  const std::string data =
      Environment("LOCALAPPDATA").value_or(Environment("USERPROFILE").value_or("."));
  return data + "\\zeb\\drive_c";
}

std::string DefaultHistoryFolder() {
  const std::string data =
      Environment("LOCALAPPDATA").value_or(Environment("USERPROFILE").value_or("."));
  return data + "\\zeb\\history";
}

std::string HomeFolder() {
  return Environment("USERPROFILE").value_or("");
}

std::string HomeAbbreviated(const std::string& path) {
  return path;
}

// DOSBox and DOSBox Staging keep theirs in %LOCALAPPDATA%\DOSBox, DOSBox-X
// in %LOCALAPPDATA%\DOSBox-X.
std::vector<fs::path> EmulatorConfigFolders(const std::string& /*home*/) {
  const auto local = Environment("LOCALAPPDATA");
  if (!local) return {};
  return {PathOf(*local) / L"DOSBox", PathOf(*local) / L"DOSBox-X"};
}

// "C:\games", "C:/games" or "\\server\share".
bool IsAbsoluteHostPath(std::string_view path) {
  const auto separator = [](char c) { return c == '\\' || c == '/'; };
  if (path.size() >= 3 && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':' &&
      separator(path[2]))
    return true;
  return path.size() >= 2 && separator(path[0]) && separator(path[1]);
}

std::vector<std::string> Utf8Arguments(int argc, const char* const* argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8Of(fs::path(wide[i])));
  LocalFree(wide);
  return arguments;
}

void ConnectStandardStreams() {
  const auto missing = [](DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE;
  };
  const bool no_output = missing(STD_OUTPUT_HANDLE);
  const bool no_errors = missing(STD_ERROR_HANDLE);
  const bool attached = (no_output || no_errors) && AttachConsole(ATTACH_PARENT_PROCESS);
  if (attached) {
    if (no_output) std::freopen("CONOUT$", "w", stdout);
    if (no_errors) std::freopen("CONOUT$", "w", stderr);
  }
  standard_error_shown = !no_errors || attached;
  if (GetConsoleWindow()) SetConsoleOutputCP(CP_UTF8);
  // The C runtime buffers a redirected standard error; each error line is to
  // be there at once, as on POSIX.
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  _setmode(_fileno(stdin), _O_BINARY);
}

bool StandardErrorShown() {
  return standard_error_shown;
}

bool StandardErrorIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

bool ShowSystemMessageBox(const std::string& title, const std::string& text) {
  MessageBoxW(nullptr, Wide(text).c_str(), Wide(title).c_str(),
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  return true;
}

}  // namespace platform::host_system
