// The native start-up of zeb-editor: the failure box where no terminal shows
// standard error, the command line, --help and --version, the key script, the
// drive (the map file's, when one is named), the map file to start with, the
// map history, the seed, the console mirror, and the host: the headless one
// or the window titled with the drive (a build without the window host
// answers a window's graphics start-up with "no graphics").
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "history/history.h"
#include "history/restoring.h"
#include "hostio/stdio_file.h"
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
#include "startup/command_line.h"
#include "startup/drive_choice.h"
#if defined(ZEB_WINDOW_MODULE)
#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>

#include "hosts/sdl/window_module.h"
#elif defined(ZEB_WINDOW_HOST)
#include "hosts/sdl/window_host.h"
#endif

#ifndef ZEB_VERSION
#define ZEB_VERSION "0"
#endif

namespace hosts {
namespace {

std::unique_ptr<platform::Host> host;

constexpr char ProgramTitle[] = "ZEB Leveleditor";

#ifdef ZEB_WINDOW_MODULE
// The window part (window_module.h), from beside the program (the build
// folder) or from its installed folder, opened once; none, with the reason
// reported, when neither opens.
void* WindowModule() {
  static void* module = nullptr;
  static bool tried = false;
  if (tried) return module;
  tried = true;
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  const fs::path folder = program.parent_path();
  std::string reason = "cannot find the program's folder";
  for (const fs::path& part :
       {folder / WindowModuleName, folder / ZEB_WINDOW_MODULE_FOLDER / WindowModuleName}) {
    if (error) break;
    if (!fs::exists(part, error)) {
      reason = part.string() + " is missing";
      continue;
    }
    module = ::dlopen(part.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module) return module;
    reason = ::dlerror();
    break;
  }
  platform::ReportError("cannot load the window: " + reason);
  return nullptr;
}

// One of the window part's entries, of its type; none when the part or the
// entry is missing (the reason reported).
template <typename Entry>
Entry WindowModuleEntryOf(const char* name) {
  void* const module = WindowModule();
  if (!module) return nullptr;
  if (void* const entry = ::dlsym(module, name)) return reinterpret_cast<Entry>(entry);
  platform::ReportError(std::string("cannot load the window: ") + ::dlerror());
  return nullptr;
}
#endif

// The failure box (platform/report.h): the system's message box, else the
// window host's. With ZEB_REPORT_MESSAGE_BOX naming a file, the text is
// also appended to that file, for the tests.
void ShowFailureInBox(const std::string& text) {
  if (const auto report = platform::host_system::Environment("ZEB_REPORT_MESSAGE_BOX")) {
    std::ofstream out(platform::host_system::PathOf(*report), std::ios::binary | std::ios::app);
    out << text << '\n';
  }
  if (platform::host_system::ShowSystemMessageBox(ProgramTitle, text)) return;
#if defined(ZEB_WINDOW_MODULE)
  if (const auto show = WindowModuleEntryOf<WindowMessageBoxEntryType>(WindowMessageBoxEntry))
    show(ProgramTitle, text.c_str());
#elif defined(ZEB_WINDOW_HOST)
  ShowWindowMessageBox(ProgramTitle, text);
#endif
}

// Whether nobody would see standard error: a Windows window program started
// without a console or redirection, or one started from the desktop entry
// (--from-desktop) whose standard error is no terminal. Never for
// --headless, which scripts run. Read from the arguments themselves, so that
// a command line that cannot be parsed is shown too.
bool NoTerminalShowsErrors(const std::vector<std::string>& arguments) {
  bool from_desktop = false;
  for (std::size_t i = 1; i < arguments.size() && arguments[i] != "--"; ++i) {
    if (arguments[i] == "--headless") return false;
    if (arguments[i] == "--from-desktop") from_desktop = true;
  }
  if (!platform::host_system::StandardErrorShown()) return true;
  return from_desktop && !platform::host_system::StandardErrorIsTerminal();
}

// The longest key script read: far more than anyone types into one run of
// the editor (a million keys take a few MiB), so that an endless one (/dev/zero) ends at once.
constexpr std::size_t LongestKeyScript = 16u << 20;

// The whole key script, from the file or, for "-", standard input; a script
// that cannot be read, or is longer than the longest, ends the editor with
// one line and exit code 2. A pipe that no one writes reads as empty.
std::string ReadScript(const std::string& file) {
  const hostio::StdioFile opened = file == "-" ? nullptr : hostio::OpenStdioFile(file, "rb");
  std::FILE* in = file == "-" ? stdin : opened.get();
  if (!in) platform::ExitWithError(platform::ExitUsage, "cannot read key script " + file);
  std::string text;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    text.append(buffer, n);
    if (text.size() > LongestKeyScript)
      platform::ExitWithError(platform::ExitUsage, "key script " + file + " is longer than " +
                                                       std::to_string(LongestKeyScript >> 20) +
                                                       " MiB");
  }
  if (std::ferror(in))
    platform::ExitWithError(platform::ExitUsage, "cannot read key script " + file);
  return text;
}

// Ends after --help or --version: with ExitOk once the text is on standard
// output, else with one line and ExitDumpFailed (a full disk, a closed
// stream), never as if it had been written.
[[noreturn]] void ExitAfterWriting(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
    platform::ExitWithError(platform::ExitDumpFailed,
                            std::string("cannot write standard output: ") + std::strerror(errno));
  std::exit(platform::ExitOk);
}

std::unique_ptr<platform::Host> MakeHeadless(const startup::Options& options, DumpRequest dumps) {
  std::optional<std::vector<platform::KeyPress>> keys;
  if (options.keys_file) {
    const std::string script = ReadScript(*options.keys_file);
    std::string error;
    keys = ParseKeyScript(script, error);
    if (!keys) platform::ExitWithError(platform::ExitUsage, *options.keys_file + ": " + error);
  }
  return std::make_unique<HeadlessHost>(std::move(keys), std::move(dumps));
}

std::unique_ptr<platform::Host> MakeWindow([[maybe_unused]] const startup::Options& options,
                                           [[maybe_unused]] const std::string& drive_folder,
                                           DumpRequest dumps) {
  const std::string title = std::string(ProgramTitle) + " - drive C: " + drive_folder;
#if defined(ZEB_WINDOW_MODULE)
  if (const auto make_window = WindowModuleEntryOf<WindowModuleEntryType>(WindowModuleEntry))
    return std::unique_ptr<platform::Host>(
        make_window(options.scale, options.fullscreen, title.c_str(), &dumps));
#elif defined(ZEB_WINDOW_HOST)
  return MakeWindowHost(options.scale, options.fullscreen, title, std::move(dumps));
#endif
  return std::make_unique<HeadlessHost>(std::nullopt, std::move(dumps),
                                        HeadlessHost::Graphics::Unavailable);
}

}  // namespace
}  // namespace hosts

// The seam's start-up (platform/host.h), natively.
void platform::StartPlatform(int argc, const char* const* argv) {
  host_system::ConnectStandardStreams();
  const std::vector<std::string> arguments = host_system::Utf8Arguments(argc, argv);
  if (hosts::NoTerminalShowsErrors(arguments)) SetFailureBox(hosts::ShowFailureInBox);
  std::vector<const char*> utf8_argv;
  for (const std::string& argument : arguments) utf8_argv.push_back(argument.c_str());
  std::string error;
  const auto options =
      startup::ParseCommandLine(static_cast<int>(utf8_argv.size()), utf8_argv.data(), error);
  if (!options) ExitWithError(ExitUsage, error);
  const startup::DriveChoice drive =
      startup::ChooseDriveFolder(options->drive_c, options->map_file);
  const std::string drive_problem = startup::DriveFolderProblem(drive);
  if (options->help) hosts::ExitAfterWriting(startup::HelpText(drive, drive_problem));
  if (options->version) hosts::ExitAfterWriting("zeb-editor " ZEB_VERSION "\n");
  if (!drive_problem.empty()) ExitWithError(ExitUsage, drive_problem);
  if (const std::string locked = startup::LockDriveFolder(drive); !locked.empty())
    ExitWithError(ExitUsage, locked);
  SetDriveFolder(drive.folder);
  SetStartMapFile(options->map_file);
  CreateMapsFolder();
  std::string history_problem;
  history::Use(history::SettingsFromEnvironment(history_problem));
  if (!history_problem.empty()) ReportError(history_problem);
  if (options->history) std::exit(history::ListHistory());
  if (options->restore) std::exit(history::RestoreEntry(*options->restore, options->restore_name));
  if (options->seed) FixRandomSeed(*options->seed);
  SetConsoleMirror(stdout);
  hosts::DumpRequest dumps{options->dump_screen, options->dump_text};
  hosts::host = options->headless ? hosts::MakeHeadless(*options, std::move(dumps))
                                  : hosts::MakeWindow(*options, drive.folder, std::move(dumps));
  SetHost(hosts::host.get());
}
