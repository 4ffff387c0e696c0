/*
 * Turns the program's arguments into an Options value, or into no value plus a message in error.
 * The arguments are taken left to right and the first bad one ends the parse, so a caller never
 * gets half-filled options. An option given twice keeps its last value. Asking for help or the
 * version only sets a flag, so a bad argument after it is still refused. The help text is built
 * separately, from the same scale limit that the parser checks.
 */
#include "platform/command_line.h"

#include <charconv>
#include <string_view>

#include "platform/dumps.h"

namespace platform {
namespace {

constexpr int MaxScale = 16;

// Accepts the text only when all of it is one decimal number that fits the type. from_chars stops
// quietly at the first foreign character, so the comparison with the end is what refuses "3x". For
// the 32-bit seed, 4294967296 fails through ec, and so does "-1", because a minus sign is read
// only for signed types.
template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

std::optional<Options> ParseCommandLine(int argc, const char* const* argv, std::string& error) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::optional<std::string_view> inline_value;
    // Only arguments that begin with two dashes are split, at their first equals sign:
    // "--keys=a=b" becomes "--keys" with the value "a=b". "-h=1" stays whole and ends as an
    // unknown option.
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      inline_value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    // Yields the part after the equals sign, even when it is empty, else the next argument
    // whatever it looks like. The ++i changes the loop's own counter, so the value is not parsed
    // again as an option.
    const auto take_value = [&](std::string_view& value) {
      if (inline_value) {
        value = *inline_value;
        return true;
      }
      if (i + 1 >= argc) {
        error = "option " + std::string(arg) + " needs a value";
        return false;
      }
      value = argv[++i];
      return true;
    };
    const auto no_value = [&] {
      if (!inline_value) return true;
      error = "option " + std::string(arg) + " takes no value";
      return false;
    };
    std::string_view value;
    if (arg == "--drive-c") {
      if (!take_value(value)) return std::nullopt;
      // The web page's start-up reads an empty drive_c as "not given", so an empty folder may not
      // be stored as a choice.
      if (value.empty()) {
        error = "--drive-c needs a folder";
        return std::nullopt;
      }
      options.drive_c = value;
    } else if (arg == "--scale") {
      if (!take_value(value)) return std::nullopt;
      // The lower limit of 1 also keeps a given scale apart from 0, which stands for no scale
      // given.
      if (!ParseNumber(value, options.scale) || options.scale < 1 || options.scale > MaxScale) {
        error = "--scale needs a whole number from 1 to " + std::to_string(MaxScale) + ", not '" +
                std::string(value) + "'";
        return std::nullopt;
      }
    } else if (arg == "--seed") {
      if (!take_value(value)) return std::nullopt;
      std::uint32_t seed = 0;
      if (!ParseNumber(value, seed)) {
        error =
            "--seed needs a whole number from 0 to 4294967295, not '" + std::string(value) + "'";
        return std::nullopt;
      }
      // Stored only when the option was given, so seed 0 stays distinct from no seed at all.
      options.seed = seed;
    } else if (arg == "--keys") {
      if (!take_value(value)) return std::nullopt;
      options.keys_file = std::string(value);
    } else if (arg == "--dump-screen") {
      if (!take_value(value)) return std::nullopt;
      if (!IsScreenDumpName(std::string(value))) {
        error =
            "--dump-screen needs a file ending in .pgm or .png, not '" + std::string(value) + "'";
        return std::nullopt;
      }
      options.dump_screen = value;
    } else if (arg == "--dump-text") {
      if (!take_value(value)) return std::nullopt;
      options.dump_text = value;
    } else if (arg == "--fullscreen") {
      if (!no_value()) return std::nullopt;
      options.fullscreen = true;
    } else if (arg == "--headless") {
      if (!no_value()) return std::nullopt;
      options.headless = true;
    } else if (arg == "--help" || arg == "-h") {
      if (!no_value()) return std::nullopt;
      options.help = true;
    } else if (arg == "--version") {
      if (!no_value()) return std::nullopt;
      options.version = true;
    } else {
      // Quotes argv[i] rather than arg, so the message shows the argument as typed, with its value
      // part.
      error = "unknown option '" + std::string(argv[i]) + "' (see --help)";
      return std::nullopt;
    }
  }
  // Checked after the loop so that the two options may come in either order.
  if (options.keys_file && !options.headless) {
    error = "--keys works only with --headless";
    return std::nullopt;
  }
  return options;
}

std::string HelpText(const std::string& drive_folder) {
  return "Usage: zeb-editor [OPTION]...\n"
         "The level editor for the maps of the DOS game ZEB.\n"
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
         "  --help              show this help and exit\n"
         "  --version           show the version and exit\n"
         "\n"
         "Drive C is now: " +
         drive_folder +
         "\n"
         "\n"
         "Exit codes: 0 quit (or no graphics), 1 the autosave failed, 2 bad command line\n"
         "or key script, 3 the key script ran out, 255 Ctrl-Break.\n";
}

}  // namespace platform
