#include <iostream>
#include <string>
#include <vector>

#include "platform/host_system.h"
#include "tools/zebmap/commands.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args = platform::host_system::Utf8Arguments(argc, argv);
  if (!args.empty()) args.erase(args.begin());
  const int status = zebmap::RunZebmap(args, std::cout, std::cerr);
  std::cout.flush();
  return status;
}
