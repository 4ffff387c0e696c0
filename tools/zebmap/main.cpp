// zebmap's entry: the arguments in UTF-8, the map history from the
// environment, then the commands (commands.h).
#include <iostream>
#include <string>
#include <vector>

#include "history/history.h"
#include "platform/host_system.h"
#include "platform/report.h"
#include "tools/zebmap/commands.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args = platform::host_system::Utf8Arguments(argc, argv);
  if (!args.empty()) args.erase(args.begin());
  // The in-process tests call RunZebmap without a history; the program keeps
  // the maps it replaces in the user's.
  std::string history_problem;
  history::Use(history::SettingsFromEnvironment(history_problem));
  platform::SetProgramName("zebmap");
  if (!history_problem.empty()) platform::ReportError(history_problem);
  const int status = zebmap::RunZebmap(args, std::cout, std::cerr);
  std::cout.flush();
  return status;
}
