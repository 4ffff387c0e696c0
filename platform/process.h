// Ending the process, and the exit codes the editor ends with. Halt is called
// by the graphics start-up on failure, by the quit command and by Ctrl-Break;
// the hosts end with the codes of the key script and the command line.
#pragma once

namespace platform {

// Quit, a window closed, or graphics that could not start.
constexpr int ExitOk = 0;
// The autosave of the quit command (or of a close) could not be written.
constexpr int ExitAutosaveFailed = 1;
// A bad command line, key script or drive folder, before anything is drawn.
constexpr int ExitUsage = 2;
// The headless host wanted a key and its script had none left.
constexpr int ExitScriptEnded = 3;
// A screen or text dump asked for could not be written (instead of 0 or 3),
// or the text of --help or --version could not be written.
constexpr int ExitDumpFailed = 4;
// The window's display went away; the autosave was written.
constexpr int ExitDisplayLost = 5;
// --restore could not write the map, or could not keep the map it replaces.
constexpr int ExitRestoreFailed = 1;
// Ctrl-Break at a keyboard read or console write.
constexpr int ExitBreak = 255;

// The host writes its dumps and ends the process with the code.
[[noreturn]] void Halt(int exit_code);

}  // namespace platform
