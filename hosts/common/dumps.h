// Pictures of the screens when the process ends: the graphics framebuffer as
// PGM (colour numbers as grey values, maxval 15) or PNG (in the 16 colours),
// and the text console as UTF-8 lines. Called by the hosts' EndProcess.
#pragma once

#include <string>

namespace hosts {

struct DumpRequest {
  std::string screen_file;  // .pgm or .png; empty for none
  std::string text_file;    // empty for none
};

// Writes the dumps asked for, each in one step (a dump that cannot be written
// says why in one line on standard error and leaves an existing file of that
// name as it was), and gives the code the process ends with: the one it was
// to end with, but ExitDumpFailed instead of 0 or 3 when a dump could not be
// written (a failure ending is failure enough).
int ExitAfterDumps(const DumpRequest& request, int exit_code);

}  // namespace hosts
