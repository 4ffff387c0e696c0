#include <memory>
#include <string>

#include "history/history.h"
#include "hosts/web/browser_drive.h"
#include "hosts/web/browser_host.h"
#include "platform/console.h"
#include "platform/drive.h"
#include "platform/host.h"
#include "platform/process.h"
#include "platform/random.h"
#include "platform/report.h"
#include "startup/command_line.h"

// The web page's start-up: the page passes its URL's seed as "--seed N"; the
// drive is the page's own, kept in the browser's storage, or the player's
// folder when the page has one to use, mounted by the host once the first
// screen is shown (browser_host.h); the map history is always in the
// browser's storage.
namespace hosts {
namespace {

std::unique_ptr<platform::Host> host;

// Only the seed means something in a web page.
bool OnlySeed(const startup::Options& o) {
  return o.drive_c.empty() && o.scale == 0 && !o.fullscreen && !o.headless && !o.keys_file &&
         o.dump_screen.empty() && o.dump_text.empty() && !o.help && !o.version && !o.history &&
         !o.restore;
}

}  // namespace
}  // namespace hosts

// The seam's start-up (platform/host.h), in the web page.
void platform::StartPlatform(int argc, const char* const* argv) {
  std::string error;
  const auto options = startup::ParseCommandLine(argc, argv, error);
  if (!options) ExitWithError(ExitUsage, error);
  if (!hosts::OnlySeed(*options))
    ExitWithError(ExitUsage, "the web page takes no option but --seed N");
  SetDriveFolder(hosts::BrowserDriveFolder);
  history::Use({hosts::BrowserHistoryFolder, history::DefaultKeep});
  if (options->seed) FixRandomSeed(*options->seed);
  SetConsoleMirror(stdout);
  hosts::host = hosts::MakeBrowserHost();
  SetHost(hosts::host.get());
}
