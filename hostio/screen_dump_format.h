// The screen dumps the programs can write, by the file name's ending: .pgm or
// .png, ignoring case. Read by the command line (an unknown ending is a bad
// option) and by the hosts' dumps (which writer to use).
#pragma once

#include <string>

namespace hostio {

enum class ScreenDumpFormat { None, Pgm, Png };
ScreenDumpFormat ScreenDumpFormatOf(const std::string& file);

}  // namespace hostio
