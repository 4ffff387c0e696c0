#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/browser_drive.h"
#include "platform/browser_host.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/drive.h"
#include "platform/random.h"
#include "platform/start.h"

// The web page's start-up: the page passes its URL's seed as "--seed N"; the
// drive is the page's own, kept in the browser's storage.
namespace platform {
namespace {

std::unique_ptr<Host> host;

[[noreturn]] void Fail(const std::string& reason) {
  std::fprintf(stderr, "zeb-editor: %s\n", reason.c_str());
  std::exit(ExitUsage);
}

// Only the seed means something in a web page.
bool OnlySeed(const Options& o) {
  return o.drive_c.empty() && o.scale == 0 && !o.fullscreen && !o.headless && !o.keys_file &&
         o.dump_screen.empty() && o.dump_text.empty() && !o.help && !o.version;
}

}  // namespace

void StartPlatform(int argc, const char* const* argv) {
  std::string error;
  const auto options = ParseCommandLine(argc, argv, error);
  if (!options) Fail(error);
  if (!OnlySeed(*options)) Fail("the web page takes no option but --seed N");
  SetDriveFolder(BrowserDriveFolder);
  const bool drive_kept = MountBrowserDrive();
  CreateMapsFolder();
  if (options->seed) FixRandomSeed(*options->seed);
  SetConsoleMirror(stdout);
  host = MakeBrowserHost(drive_kept);
  SetHost(host.get());
}

}  // namespace platform
