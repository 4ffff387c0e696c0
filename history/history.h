// The map history: every map the editor or zebmap lets go is first kept here,
// byte for byte, as one entry in one folder per user outside every maps
// folder. Written by the file menu (new, load, autosave, save, Ctrl-Break, a
// failed autosave), by zebmap when it replaces a map and by --restore over an
// existing map; listed and read back by --history, --restore and the web
// page.
//
// An entry is two files in the history folder, both written in one step
// (platform/replacing_file.h), so neither is ever half written:
//   STAMP_REASON_NAME.drive  the drive folder the map came from (UTF-8 text)
//   STAMP_REASON_NAME.map    the map's bytes, written after its .drive file
// STAMP is the UTC time of keeping, "YYYYMMDD-HHMMSS.mmm", so that names sort
// by time; REASON is one of the words below; NAME is the DOS name the map had
// or was replaced under without its ".map" (empty for a map never named).
// A listing reads names only. Nothing here runs at start-up: the folder is
// made, read and pruned only when an entry is written or listed.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace history {

enum class Reason { New, Load, Autosave, Save, Break, FailedAutosave, Zebmap, Restore };
// "new", "load", "autosave", "save", "break", "failed-autosave", "zebmap",
// "restore".
std::string_view ReasonName(Reason reason);

// How many entries are kept when $ZEB_HISTORY_KEEP names no other number.
constexpr std::size_t DefaultKeep = 1000;
// A file larger than this is no map the editor wrote and is not kept.
constexpr std::size_t LargestEntry = 1 << 20;

struct Settings {
  std::string folder;  // empty: the history is off
  std::size_t keep = DefaultKeep;
};

// $ZEB_HISTORY ("off" turns the history off, anything else names the folder),
// else the user's default (platform/host_system.h), and $ZEB_HISTORY_KEEP (a
// whole number from 1). A bad $ZEB_HISTORY_KEEP sets `problem` to one line
// and the default bound is used.
Settings SettingsFromEnvironment(std::string& problem);

// The history this run writes into; off until a start-up sets it. Its first
// failure to keep a map will be told.
void Use(Settings settings);
const Settings& InUse();

// Keeps the bytes as a new entry, unless they equal the newest entry's.
// `name` is the DOS name (UTF-8) the map had, `drive_folder` the host folder
// it came from. Returns the host path of the entry that holds the bytes (the
// new one or the equal newest); none when the history is off or the entry
// could not be written, which the first time in a run gives one line on
// standard error. Never blocks on anything but a regular file.
std::optional<std::string> Keep(std::string_view bytes, Reason reason, std::string_view name,
                                const std::string& drive_folder);

// A host file's bytes for keeping: none when it is missing, no regular file,
// unreadable or larger than LargestEntry.
std::optional<std::string> ReadRegularFile(const std::string& path);

struct Entry {
  std::string path;  // the .map file
  std::string stamp;
  std::chrono::system_clock::time_point time;
  std::string reason;
  std::string name;  // as in the file name: without ".map", may be empty
};

// The entries of the folder, newest first; regular files named as above only.
std::vector<Entry> List(const std::string& folder);
// The drive folder kept beside the entry; empty when its .drive file is gone.
std::string DriveFolderOf(const Entry& entry);
// The entry's time in the local time zone, "YYYY-MM-DD HH:MM:SS".
std::string LocalTimeText(const Entry& entry);

}  // namespace history
