/*
 * Builds each error line from the program's name and the reason; the standard error variant also
 * adds it to kept_lines while a failure box is set, for ShowFailureBox to show once.
 */
#include "platform/report.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

namespace platform {
namespace {

std::string program_name = "zeb-editor";
FailureBox failure_box = nullptr;
std::string kept_lines;

}  // namespace

void SetProgramName(std::string_view name) {
  program_name = name;
}

void ReportError(std::string_view reason) {
  const std::string line = program_name + ": " + std::string(reason) + "\n";
  std::fputs(line.c_str(), stderr);
  if (failure_box) kept_lines += line;
}

void ReportError(std::ostream& out, std::string_view reason) {
  out << program_name << ": " << reason << '\n';
}

void ExitWithError(int exit_code, std::string_view reason) {
  ReportError(reason);
  ShowFailureBox();
  std::exit(exit_code);
}

void SetFailureBox(FailureBox show) {
  failure_box = show;
  kept_lines.clear();
}

void ShowFailureBox() {
  const FailureBox show = failure_box;
  // Cleared before the box opens, so an error reported while it is up is not kept and cannot open
  // a second box.
  failure_box = nullptr;
  if (!show || kept_lines.empty()) return;
  if (kept_lines.back() == '\n') kept_lines.pop_back();
  show(kept_lines);
  kept_lines.clear();
}

}  // namespace platform
