// Process start-up before the editor runs: reads the command line, answers
// --help and --version, loads the key script, and sets up the drive, the
// seed, the console mirror and the host. Called once, by main. Ends the
// process with exit code 2 and one line on standard error for a bad command
// line or key script, before anything is drawn.
#pragma once

namespace platform {

void StartPlatform(int argc, const char* const* argv);

}  // namespace platform
