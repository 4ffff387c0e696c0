// Error lines of the programs: one line on standard error (or on the stream a
// caller names), "PROGRAM: reason", with the program's name in front. Every
// failure the programs tell a user goes through here; the screens of the
// editor never show these lines.
#pragma once

#include <iosfwd>
#include <string>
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
// a bad command line or key script. With a failure box set, the box shows
// the lines reported first.
[[noreturn]] void ExitWithError(int exit_code, std::string_view reason);

// Where the program was started with no terminal to show its standard error
// (from a desktop menu or a file manager), the start sets a function that
// shows a message box: from then on every error line is also kept, and a
// start-up failure shows the lines kept so far in the box, with the same
// text as standard error, before the process ends with its code.
using FailureBox = void (*)(const std::string& text);
void SetFailureBox(FailureBox show);
// Shows the lines kept so far in the box when one is set and lines were
// kept, and returns once the box is closed; then keeps no more lines and
// shows no other box.
void ShowFailureBox();

}  // namespace platform
