#include "platform/report.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

namespace platform {
namespace {

std::string program_name = "zeb-editor";

}  // namespace

void SetProgramName(std::string_view name) {
  program_name = name;
}

void ReportError(std::string_view reason) {
  const std::string line = program_name + ": " + std::string(reason) + "\n";
  std::fputs(line.c_str(), stderr);
}

void ReportError(std::ostream& out, std::string_view reason) {
  out << program_name << ": " << reason << '\n';
}

void ExitWithError(int exit_code, std::string_view reason) {
  ReportError(reason);
  std::exit(exit_code);
}

}  // namespace platform
