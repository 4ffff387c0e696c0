// The native start-up of zeb-editor: the command line, --help and --version,
// the key script, the drive, the seed, the console mirror, and the host: the
// headless one or the window (a build without the window host answers a
// window's graphics start-up with "no graphics").
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/common/command_line.h"
#include "hosts/common/dumps.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/key_script.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/drive.h"
#include "platform/host.h"
#include "platform/host_system.h"
#include "platform/process.h"
#include "platform/random.h"
#include "platform/report.h"
#ifdef ZEB_WINDOW_HOST
#include "hosts/sdl/window_host.h"
#endif

#ifndef ZEB_VERSION
#define ZEB_VERSION "0"
#endif

namespace platform {
namespace {

std::unique_ptr<Host> host;

std::string ReadScript(const std::string& file) {
  std::ostringstream text;
  if (file == "-") {
    text << std::cin.rdbuf();
    return text.str();
  }
  std::ifstream in(host_system::PathOf(file), std::ios::binary);
  if (!in) ExitWithError(ExitUsage, "cannot read key script " + file);
  text << in.rdbuf();
  if (in.bad()) ExitWithError(ExitUsage, "cannot read key script " + file);
  return text.str();
}

std::unique_ptr<Host> MakeHeadless(const Options& options, DumpRequest dumps) {
  std::optional<std::vector<KeyPress>> keys;
  if (options.keys_file) {
    const std::string script = ReadScript(*options.keys_file);
    std::string error;
    keys = ParseKeyScript(script, error);
    if (!keys) ExitWithError(ExitUsage, *options.keys_file + ": " + error);
  }
  return std::make_unique<HeadlessHost>(std::move(keys), std::move(dumps));
}

std::unique_ptr<Host> MakeWindow([[maybe_unused]] const Options& options, DumpRequest dumps) {
#ifdef ZEB_WINDOW_HOST
  return MakeWindowHost(options, std::move(dumps));
#else
  return std::make_unique<HeadlessHost>(std::nullopt, std::move(dumps),
                                        HeadlessHost::Graphics::Unavailable);
#endif
}

}  // namespace

void StartPlatform(int argc, const char* const* argv) {
  host_system::ConnectStandardStreams();
  const std::vector<std::string> arguments = host_system::Utf8Arguments(argc, argv);
  std::vector<const char*> utf8_argv;
  for (const std::string& argument : arguments) utf8_argv.push_back(argument.c_str());
  std::string error;
  const auto options =
      ParseCommandLine(static_cast<int>(utf8_argv.size()), utf8_argv.data(), error);
  if (!options) ExitWithError(ExitUsage, error);
  const DriveChoice drive = ChooseDriveFolder(options->drive_c);
  const std::string drive_problem = DriveFolderProblem(drive);
  if (options->help) {
    std::fputs(HelpText(drive, drive_problem).c_str(), stdout);
    std::exit(ExitOk);
  }
  if (options->version) {
    std::puts("zeb-editor " ZEB_VERSION);
    std::exit(ExitOk);
  }
  if (!drive_problem.empty()) ExitWithError(ExitUsage, drive_problem);
  if (const std::string locked = LockDriveFolder(drive); !locked.empty())
    ExitWithError(ExitUsage, locked);
  SetDriveFolder(drive.folder);
  CreateMapsFolder();
  if (options->seed) FixRandomSeed(*options->seed);
  SetConsoleMirror(stdout);
  DumpRequest dumps{options->dump_screen, options->dump_text};
  host = options->headless ? MakeHeadless(*options, std::move(dumps))
                           : MakeWindow(*options, std::move(dumps));
  SetHost(host.get());
}

}  // namespace platform
