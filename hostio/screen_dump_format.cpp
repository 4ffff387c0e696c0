/*
 * Picks the dump format from the text after the last dot, lowered first: "a.b.PNG" gives Png, a
 * name without a dot gives None.
 */
#include "hostio/screen_dump_format.h"

#include "platform/ascii_case.h"

namespace hostio {

ScreenDumpFormat ScreenDumpFormatOf(const std::string& file) {
  const auto dot = file.rfind('.');
  if (dot == std::string::npos) return ScreenDumpFormat::None;
  const std::string ext = platform::LoweredAscii(file.substr(dot));
  if (ext == ".pgm") return ScreenDumpFormat::Pgm;
  if (ext == ".png") return ScreenDumpFormat::Png;
  return ScreenDumpFormat::None;
}

}  // namespace hostio
