// Error lines of the programs: one line on standard error (or on the stream a
// caller names), "PROGRAM: reason", with the program's name in front. Every
// failure the programs tell a user goes through here; the screens of the
// editor never show these lines.
#pragma once

#include <iosfwd>
#include <string_view>

namespace platform {

// The name in front of every error line; "zeb-editor" until set. zebmap sets
// its own at its start.
void SetProgramName(std::string_view name);

// Writes "PROGRAM: reason" and a line break to standard error.
void ReportError(std::string_view reason);
// The same line into `out`.
void ReportError(std::ostream& out, std::string_view reason);

// ReportError, then ends the process with the code, before any host runs: for
// a bad command line or key script.
[[noreturn]] void ExitWithError(int exit_code, std::string_view reason);

}  // namespace platform
