/*
 * Turns the command line into settings and the one host the editor runs on. Several stages can end
 * the process: a parse error first, then --help and --version, which exit before the maps folder
 * is created, then a key script that cannot be read or parsed. The host is made last and handed to
 * SetHost.
 */
#include "platform/start.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>

#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/drive.h"
#include "platform/headless_host.h"
#include "platform/key_script.h"
#include "platform/random.h"
#include "platform/window_host.h"

#ifndef ZEB_VERSION
#define ZEB_VERSION "0"
#endif

namespace platform {
namespace {

// Owns the host for the rest of the process, since SetHost gets only a raw pointer.
std::unique_ptr<Host> host;

[[noreturn]] void Fail(const std::string& reason) {
  std::fprintf(stderr, "zeb-editor: %s\n", reason.c_str());
  std::exit(ExitUsage);
}

std::string ReadScript(const std::string& file) {
  std::ostringstream text;
  if (file == "-") {
    text << std::cin.rdbuf();
    return text.str();
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail("cannot read key script " + file);
  text << in.rdbuf();
  // A read that breaks off midway must not pass as a shorter script.
  if (in.bad()) Fail("cannot read key script " + file);
  return text.str();
}

}  // namespace

void StartPlatform(int argc, const char* const* argv) {
  std::string error;
  const auto options = ParseCommandLine(argc, argv, error);
  if (!options) Fail(error);
  // Settled before --help is answered, because the help text is built from it.
  const std::string drive = options->drive_c.empty() ? DefaultDriveFolder() : options->drive_c;
  if (options->help) {
    std::fputs(HelpText(drive).c_str(), stdout);
    std::exit(ExitOk);
  }
  if (options->version) {
    std::puts("zeb-editor " ZEB_VERSION);
    std::exit(ExitOk);
  }
  SetDriveFolder(drive);
  CreateMapsFolder();
  if (options->seed) FixRandomSeed(*options->seed);
  SetConsoleMirror(stdout);
  const DumpRequest dumps{options->dump_screen, options->dump_text};
  if (options->headless) {
    std::vector<KeyPress> keys;
    if (options->keys_file) {
      const std::string script = ReadScript(*options->keys_file);
      auto parsed = ParseKeyScript(script, error);
      if (!parsed) Fail(*options->keys_file + ": " + error);
      keys = std::move(*parsed);
    }
    host = std::make_unique<HeadlessHost>(std::move(keys), dumps);
  } else {
    host = MakeWindowHost(*options, dumps);
  }
  SetHost(host.get());
}

}  // namespace platform
