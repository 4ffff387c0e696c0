// Key scripts: the keyboard of the headless host, as UTF-8 text.
//
// Every character stands for its code-page-437 code, except CR and LF, which
// are ignored, and "<", which opens a token: "<<" is "<"; "<Up>", "<Enter>",
// "<F1>" and the other names of dos_keys.h; "<Alt-X>"; "<Ctrl-X>";
// "<Ctrl-Break>"; "<#N>" the single code N (0..255). Token names ignore case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace hosts {

// The keys of a script, or none with `error` set to a one-line reason that
// names the byte offset.
std::optional<std::vector<platform::KeyPress>> ParseKeyScript(std::string_view script,
                                                              std::string& error);

}  // namespace hosts
