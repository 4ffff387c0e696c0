// Pictures of the screens when the process ends: the graphics framebuffer as
// PGM (colour numbers as grey values, maxval 15) or PNG (in the 16 colours),
// and the text console as UTF-8 lines. Called by the hosts' EndProcess.
#pragma once

#include <string>

namespace platform {

struct DumpRequest {
  std::string screen_file;  // .pgm or .png; empty for none
  std::string text_file;    // empty for none
};

// Each writes its file; false (with a one-line reason on standard error) when
// it cannot.
bool WriteScreenDump(const std::string& file);
bool WriteTextDump(const std::string& file);
// Writes the dumps asked for.
void WriteRequestedDumps(const DumpRequest& request);

}  // namespace platform
