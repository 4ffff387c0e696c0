/*
 * Parses the command line into an Options value and builds the help text. ParseCommandLine walks
 * the words once, looks each option up in OptionTable and either sets the flag named there or
 * hands the value to the row's Take function, which checks and stores it. The first problem ends
 * the parse with a message in error and no options. Rules about combinations are tested after the
 * walk, so the order of the options does not matter to them.
 */
#include "startup/command_line.h"

#include <array>
#include <string_view>

#include "hostio/screen_dump_format.h"
#include "hostio/whole_number.h"
#include "platform/host_system.h"

namespace startup {
namespace {

// The range check, its error message and the help text all use this limit, so they change
// together.
constexpr int MaxScale = 16;

// Takes an option's value into the options; false with `error` set.
using TakeValue = bool (*)(std::string_view value, Options& options, std::string& error);

// A row sets either take_value or flag and leaves the other null. The parser tests flag first and
// calls take_value without a null check, so a row with neither would crash.
struct OptionInfo {
  std::string_view name;
  std::string_view alias;  // a second name, or empty
  // Options with a value take it here; flags have none and are set by `flag`.
  TakeValue take_value;
  bool Options::*flag;
};

// The parser only makes sure that a value is there, so an empty one, as in --drive-c= with nothing
// after it, has to be refused here.
bool TakeDriveC(std::string_view value, Options& options, std::string& error) {
  if (value.empty()) {
    error = "--drive-c needs a folder";
    return false;
  }
  options.drive_c = value;
  return true;
}

// The number is parsed straight into options.scale and may stay there when it is out of range, as
// with 17; that does no harm because the parser then drops the whole Options.
bool TakeScale(std::string_view value, Options& options, std::string& error) {
  if (hostio::ParseWholeNumber(value, options.scale) && options.scale >= 1 &&
      options.scale <= MaxScale)
    return true;
  error = "--scale needs a whole number from 1 to " + std::to_string(MaxScale) + ", not '" +
          std::string(value) + "'";
  return false;
}

// The 32-bit local sets the range the message gives, and options.seed is assigned only once the
// number has been accepted.
bool TakeSeed(std::string_view value, Options& options, std::string& error) {
  std::uint32_t seed = 0;
  if (!hostio::ParseWholeNumber(value, seed)) {
    error = "--seed needs a whole number from 0 to 4294967295, not '" + std::string(value) + "'";
    return false;
  }
  options.seed = seed;
  return true;
}

bool TakeKeys(std::string_view value, Options& options, std::string&) {
  options.keys_file = std::string(value);
  return true;
}

// The file's ending picks the picture format, so a name without a known one is refused before the
// editor runs rather than when the dump is due.
bool TakeDumpScreen(std::string_view value, Options& options, std::string& error) {
  if (hostio::ScreenDumpFormatOf(std::string(value)) == hostio::ScreenDumpFormat::None) {
    error = "--dump-screen needs a file ending in .pgm or .png, not '" + std::string(value) + "'";
    return false;
  }
  options.dump_screen = value;
  return true;
}

bool TakeDumpText(std::string_view value, Options& options, std::string&) {
  options.dump_text = value;
  return true;
}

// Entries count from 1, so 0 is refused. Whether the entry exists is not checked here.
bool TakeRestore(std::string_view value, Options& options, std::string& error) {
  std::size_t number = 0;
  if (!hostio::ParseWholeNumber(value, number) || number == 0) {
    error = "--restore needs the number of an entry of --history, not '" + std::string(value) + "'";
    return false;
  }
  options.restore = number;
  return true;
}

// The size must match the rows: a larger one would compile and leave entries with an empty name
// and two null pointers.
constexpr std::array<OptionInfo, 13> OptionTable = {{
    {"--drive-c", "", TakeDriveC, nullptr},
    {"--scale", "", TakeScale, nullptr},
    {"--seed", "", TakeSeed, nullptr},
    {"--keys", "", TakeKeys, nullptr},
    {"--dump-screen", "", TakeDumpScreen, nullptr},
    {"--dump-text", "", TakeDumpText, nullptr},
    {"--fullscreen", "", nullptr, &Options::fullscreen},
    {"--headless", "", nullptr, &Options::headless},
    {"--from-desktop", "", nullptr, &Options::from_desktop},
    {"--help", "-h", nullptr, &Options::help},
    {"--version", "", nullptr, &Options::version},
    {"--history", "", nullptr, &Options::history},
    {"--restore", "", TakeRestore, nullptr},
}};

// Names must match in full, so --head does not find --headless. The result points into OptionTable
// and stays valid; null means no such option.
const OptionInfo* FindOption(std::string_view name) {
  for (const OptionInfo& info : OptionTable)
    if (name == info.name || (!info.alias.empty() && name == info.alias)) return &info;
  return nullptr;
}

}  // namespace

std::optional<Options> ParseCommandLine(int argc, const char* const* argv, std::string& error) {
  Options options;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (!options_ended && arg == "--") {
      options_ended = true;
      continue;
    }
    // A lone - is a map name, and after -- so is a word such as -x.map.
    if (options_ended || !arg.starts_with('-') || arg == "-") {
      if (!options.map_file.empty()) {
        error = "only one map file can be opened, not also '" + std::string(arg) + "'";
        return std::nullopt;
      }
      // An empty map_file stands for no map yet, so storing an empty name would let a second map
      // through the test above.
      if (arg.empty()) {
        error = "the map file's name is empty";
        return std::nullopt;
      }
      options.map_file = arg;
      continue;
    }
    std::optional<std::string_view> inline_value;
    // Only the first = splits, and only in words with two dashes: --keys=a=b gives --keys and a=b,
    // while -h=x stays whole and is unknown.
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      inline_value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    const OptionInfo* info = FindOption(arg);
    if (!info) {
      // Quotes argv[i] because arg may already have lost its value.
      error = "unknown option '" + std::string(argv[i]) + "' (see --help)";
      return std::nullopt;
    }
    if (info->flag) {
      if (inline_value) {
        error = "option " + std::string(arg) + " takes no value";
        return std::nullopt;
      }
      options.*(info->flag) = true;
      continue;
    }
    if (!inline_value && i + 1 >= argc) {
      error = "option " + std::string(arg) + " needs a value";
      return std::nullopt;
    }
    // A value after = wins, even an empty one. Otherwise the next word is taken whatever it starts
    // with, so --keys - works, and --keys --headless takes --headless as the file.
    const std::string_view value = inline_value ? *inline_value : argv[++i];
    if (!info->take_value(value, options, error)) return std::nullopt;
    // --restore N NAME: the name is the word after the number.
    if (arg == "--restore" && i + 1 < argc && !std::string_view(argv[i + 1]).starts_with('-'))
      options.restore_name = argv[++i];
  }
  // keys_file is left out: with --headless it is covered already, and without it the --keys test
  // below fails.
  const bool editor_options = options.scale || options.fullscreen || options.seed ||
                              options.headless || !options.dump_screen.empty() ||
                              !options.dump_text.empty() || !options.map_file.empty();
  if ((options.history || options.restore) &&
      (editor_options || (options.history && options.restore))) {
    error = "--history and --restore N [NAME] take no other option but --drive-c";
    return std::nullopt;
  }
  // Tested after the walk so that --keys may come before --headless.
  if (options.keys_file && !options.headless) {
    error = "--keys works only with --headless";
    return std::nullopt;
  }
  return options;
}

// A drive_problem that is not empty replaces the line naming the current drive; the passed-over
// files are listed in both cases, one line each with the reason.
std::string HelpText(const DriveChoice& drive, const std::string& drive_problem) {
  std::string drive_lines =
      drive_problem.empty() ? "Drive C is now: " + drive.folder + " (" + OriginName(drive) + ")\n"
                            : "Drive C cannot be used: " + drive_problem + "\n";
  for (const PassedOver& passed : drive.passed_over)
    drive_lines += "Passed over " + platform::host_system::HomeAbbreviated(passed.config_file) +
                   ": " + passed.reason + "\n";
  return "Usage: zeb-editor [OPTION]... [MAP-FILE]\n"
         "The level editor for the maps of the DOS game ZEB. A MAP-FILE is loaded at the\n"
         "start as the load list loads a map; when it lies in a zeb/zeb/eigene folder,\n"
         "that folder's drive is drive C unless --drive-c or $ZEB_DRIVE_C names one.\n"
         "\n"
         "  --drive-c DIR       folder that stands for DOS drive C (maps in zeb/zeb/eigene)\n"
         "  --scale N           window scale factor 1.." +
         std::to_string(MaxScale) +
         " (default: the largest that fits)\n"
         "  --fullscreen        start in fullscreen (Alt+Enter toggles)\n"
         "  --seed N            seed the picture generator with N instead of the clock\n"
         "  --headless          run without a window, keys from a key script\n"
         "  --keys FILE         the key script of --headless ('-' for standard input)\n"
         "  --dump-screen FILE  write the graphics screen at the end (.pgm or .png)\n"
         "  --dump-text FILE    write the text screen at the end as UTF-8 lines\n"
         "  --from-desktop      started from the desktop: start-up failures also in a box\n"
         "  --history           list the map history, newest first, and exit\n"
         "  --restore N [NAME]  write entry N of the map history into the maps folder as\n"
         "                      NAME.map (default: the name it had), and exit\n"
         "  -h, --help          show this help and exit\n"
         "  --version           show the version and exit\n"
         "\n" +
         drive_lines +
         "\n"
         "Exit codes: 0 quit (or no graphics), 1 the autosave failed, 2 bad command line,\n"
         "key script or drive folder, or the drive in use, 3 the key script ran out,\n"
         "4 a dump could not be written, 5 the display was lost, 255 Ctrl-Break.\n"
         "--history and --restore: 0 done, 1 the map could not be written or the map it\n"
         "replaces could not be kept, 2 bad command line, no such entry or name, the\n"
         "history off, or the drive in use.\n";
}

}  // namespace startup
