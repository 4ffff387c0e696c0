// The zebmap commands: render, check, fmt, diff, export and import (see
// command_line.h for the command line and HelpText for what each does).
// Called by main, and by the tests with streams of their own.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/zebmap/map_reading.h"

namespace zebmap {

// Runs the command line (without the program name) and returns the exit
// code; results go to `out`, errors to `err` as one line each, "zebmap: ...".
int RunZebmap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// A finding as check prints it: "FILE:OFFSET: cell N (row R, column C): message".
std::string FindingLine(const std::string& file, const Finding& finding);

}  // namespace zebmap
