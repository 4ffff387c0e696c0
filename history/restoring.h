// What `zeb-editor --history` and `zeb-editor --restore N [NAME]` do once the
// start-up has chosen and locked the drive: the listing of the history in use
// (history.h), newest first, and an entry written back into the maps folder.
// Called by the native start-up only; each returns the process's exit code
// after its lines on standard output and standard error.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "history/history.h"

namespace history {

// The line of the listing for the entry numbered `number` (1: the newest):
// number, local time, reason, the DOS name, how many fields are placed, how
// many GO fields, and the drive folder it came from.
std::string ListingLine(std::size_t number, const Entry& entry);

// Every entry's line on standard output; 0, or 2 when the history is off.
int ListHistory();

// Why NAME (UTF-8, ".map" at its end allowed) is no name --restore writes:
// 1 to 8 characters of the ones S takes ("0" to "z") that DOS accepts in a
// name; none when it is one.
std::optional<std::string> RestoreNameProblem(std::string_view name);

// Writes entry `number` into the maps folder as NAME.map, or under the name
// it had when `name` is none. An existing NAME.map with other content goes
// into the history first; when it cannot, nothing is written. 0 when
// restored; 2 for no such entry or a bad name; 1 when the map or the old
// content could not be written.
int RestoreEntry(std::size_t number, const std::optional<std::string>& name);

}  // namespace history
