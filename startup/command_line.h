// The editor's command line, read by the native start-up and the web page's:
//
//   zeb-editor [--drive-c DIR] [--scale N] [--fullscreen] [--seed N]
//              [--headless --keys FILE] [--dump-screen FILE] [--dump-text FILE]
//              [--from-desktop] [--help] [--version] [MAP-FILE]
//   zeb-editor [--drive-c DIR] --history | --restore N [NAME]
//
// Each option also takes the form --option=VALUE. An argument that is no
// option is the map file to start with; "--" ends the options.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "startup/drive_choice.h"

namespace startup {

struct Options {
  std::string drive_c;  // empty: the default drive folder
  int scale = 0;        // 0: the largest whole factor that fits the desktop
  bool fullscreen = false;
  std::optional<std::uint32_t> seed;
  bool headless = false;
  std::optional<std::string> keys_file;  // "-" for standard input
  std::string dump_screen;
  std::string dump_text;
  // Started from a desktop menu or file manager (the desktop entry's Exec
  // line says so): a start-up failure is also shown in a message box.
  bool from_desktop = false;
  bool help = false;
  bool version = false;
  std::string map_file;                     // empty: start with an empty map
  bool history = false;                     // list the map history
  std::optional<std::size_t> restore;       // the entry to write back, from 1
  std::optional<std::string> restore_name;  // the name to write it under
};

// The options, or none with `error` set to a one-line reason.
std::optional<Options> ParseCommandLine(int argc, const char* const* argv, std::string& error);
// The --help text; names the drive folder in use and where it comes from, or
// why it cannot be used (`drive_problem`, empty when it can).
std::string HelpText(const DriveChoice& drive, const std::string& drive_problem);

}  // namespace startup
