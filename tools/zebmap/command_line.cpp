/*
 * Turns the words of a zebmap command line into one Invocation, or into a one-line error, and
 * holds the help texts. A table of commands drives the work: it says which options a command
 * takes, how many inputs it needs and whether it must have an output. ParseCommandLine deals with
 * the words for the whole program first, then finds the command's row, reads its arguments against
 * that row and checks the counts last. The steps pass the same invocation and error along by
 * reference, and an invocation half filled when an error comes up is dropped.
 */
#include "tools/zebmap/command_line.h"

#include <algorithm>
#include <string_view>

#include "hostio/whole_number.h"
#include "tools/zebmap/render.h"

namespace zebmap {

// The table is built at the first call and lives until the program ends, so pointers into it stay
// valid. After the name come the options, the fewest and most inputs, and whether -o is required.
// An option written with a final "=" takes a value; one without it is a flag.
const std::vector<CommandInfo>& Commands() {
  static const std::vector<CommandInfo> commands = {
      {Command::Render, "render", {"-o=", "--scale=", "--seed="}, 1, Unlimited, true},
      {Command::Check, "check", {"--quiet"}, 1, Unlimited, false},
      {Command::Fmt, "fmt", {"--check"}, 1, Unlimited, false},
      {Command::Diff, "diff", {}, 2, 2, false},
      {Command::Export,
       "export",
       {"-o=", "--tile-size=", "--external-tileset", "--layer-format=", "--seed="},
       1,
       1,
       true},
      {Command::Import, "import", {"-o="}, 1, 1, true},
  };
  return commands;
}

namespace {

// The name must match exactly, capitals included. The result points into the table and is null for
// an unknown name.
const CommandInfo* FindCommand(std::string_view name) {
  for (const CommandInfo& info : Commands())
    if (name == info.name) return &info;
  return nullptr;
}

// Takes one option with its value into the invocation; false with `error`.
bool TakeOption(std::string_view name, std::string_view value, Invocation& invocation,
                std::string& error) {
  // An option given twice keeps its last value. An empty output gets through here and is reported
  // as missing by CheckCounts.
  if (name == "-o") {
    invocation.output = value;
  } else if (name == "--scale") {
    // The number is parsed straight into the invocation, even one that the range then refuses;
    // that does no harm, since the caller gives up the invocation on an error. The 16 in the
    // message and in the help text is written out, so it has to change along with LargestScale.
    if (!hostio::ParseWholeNumber(value, invocation.scale) || invocation.scale < 1 ||
        invocation.scale > LargestScale) {
      error = "--scale needs a whole number from 1 to 16, not '" + std::string(value) + "'";
      return false;
    }
  } else if (name == "--seed") {
    // The 32-bit type sets the range the message names. The seed is stored after a good parse, so
    // without the option the invocation keeps its default.
    std::uint32_t seed = 0;
    if (!hostio::ParseWholeNumber(value, seed)) {
      error = "--seed needs a whole number from 0 to 4294967295, not '" + std::string(value) + "'";
      return false;
    }
    invocation.seed = seed;
  } else if (name == "--tile-size") {
    // The value is compared as text, not as a number, so "010" is refused.
    if (value != "10" && value != "11") {
      error = "--tile-size is 10 or 11, not '" + std::string(value) + "'";
      return false;
    }
    invocation.tile_size = value == "10" ? 10 : 11;
  } else if (name == "--layer-format") {
    const auto format = LayerFormatNamed(value);
    if (!format) {
      error = "--layer-format is csv, base64, base64-zlib, base64-gzip, base64-zstd or xml, not '" +
              std::string(value) + "'";
      return false;
    }
    invocation.layer_format = *format;
  } else if (name == "--quiet") {
    // Flags leave the value unread: the caller has already refused a form such as --quiet=yes.
    invocation.quiet = true;
  } else if (name == "--check") {
    invocation.check_only = true;
  } else if (name == "--external-tileset") {
    invocation.external_tileset = true;
  }
  // A name without a branch above also ends here and counts as taken. An option added to the table
  // therefore needs its branch too, or it is accepted without effect.
  return true;
}

bool ParseCommandArguments(const CommandInfo& info, const std::vector<std::string>& args,
                           Invocation& invocation, std::string& error) {
  bool options_ended = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // The test for an empty word must come before arg[0], which an empty view does not have. An
    // empty word and a lone "-" count as inputs, and after "--" so does a word with a leading
    // dash, as in check -- -odd.map.
    if (options_ended || arg == "-" || arg.empty() || arg[0] != '-') {
      invocation.inputs.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    // Help ends the reading at once: words after it are not looked at, but a mistake before it is
    // still an error.
    if (arg == "--help" || arg == "-h") {
      invocation.help = true;
      return true;
    }
    // For --scale=4 the "=" is at 7, so the name is --scale. Without one, find gives npos and
    // substr takes the whole word. The first "=" counts, so -o=a=b.png has the value a=b.png.
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    // The table keeps the "=" on options with a value, so it is added to the name for this search
    // and left off for the search for flags.
    const bool takes_value = std::find(info.options.begin(), info.options.end(),
                                       std::string(name) + "=") != info.options.end();
    const bool is_flag =
        std::find(info.options.begin(), info.options.end(), name) != info.options.end();
    if (!takes_value && !is_flag) {
      error = std::string(info.name) + ": unknown option " + std::string(name);
      return false;
    }
    std::string_view value;
    if (takes_value && equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
    } else if (takes_value) {
      // Steps onto the next word and takes it as the value whatever it looks like: -o --seed names
      // an output "--seed".
      if (++i == args.size()) {
        error = std::string(info.name) + ": " + std::string(name) + " needs a value";
        return false;
      }
      value = args[i];
    } else if (equals != std::string_view::npos) {
      error = std::string(info.name) + ": " + std::string(name) + " takes no value";
      return false;
    }
    if (!TakeOption(name, value, invocation, error)) {
      // TakeOption does not know the command, so its name is put in front here, as in "render:
      // --scale needs ...".
      error = std::string(info.name) + ": " + error;
      return false;
    }
  }
  return true;
}

// Counts the words given as inputs, not files, so a folder is one. It runs after the last
// argument, since inputs may follow options.
bool CheckCounts(const CommandInfo& info, const Invocation& invocation, std::string& error) {
  const std::size_t n = invocation.inputs.size();
  const std::string name = info.name;
  if (n < info.fewest_inputs || n > info.most_inputs) {
    // The wording follows most_inputs alone: Unlimited, 2, or else "one file". A command with
    // another limit would need its own words here. For diff with one map the line reads "diff:
    // needs two maps, got 1 (zebmap diff --help)".
    const char* wanted = info.most_inputs == Unlimited ? "one or more maps"
                         : info.most_inputs == 2       ? "two maps"
                                                       : "one file";
    error =
        name + ": needs " + wanted + ", got " + std::to_string(n) + " (zebmap " + name + " --help)";
    return false;
  }
  if (info.needs_output && invocation.output.empty()) {
    error = name + ": -o OUT is missing (zebmap " + name + " --help)";
    return false;
  }
  return true;
}

}  // namespace

// args starts with the command, without the program's own name. Without a value returned, error
// holds the line to print.
std::optional<Invocation> ParseCommandLine(const std::vector<std::string>& args,
                                           std::string& error) {
  Invocation invocation;
  if (args.empty()) {
    error = "no command; zebmap --help lists them";
    return std::nullopt;
  }
  if (args[0] == "--help" || args[0] == "-h" || (args[0] == "help" && args.size() == 1)) {
    invocation.help = true;
    return invocation;
  }
  if (args[0] == "--version") {
    invocation.version = true;
    return invocation;
  }
  // help render gives the same invocation as render --help: the command together with the help
  // flag.
  if (args[0] == "help" && args.size() == 2) {
    const CommandInfo* info = FindCommand(args[1]);
    if (!info) {
      error = "help: no command '" + args[1] + "'; zebmap --help lists them";
      return std::nullopt;
    }
    invocation.command = info->command;
    invocation.help = true;
    return invocation;
  }
  const CommandInfo* info = FindCommand(args[0]);
  if (!info) {
    error = "no command '" + args[0] + "'; zebmap --help lists them";
    return std::nullopt;
  }
  // Set before the arguments are read, so that --help among them still knows whose text to show.
  invocation.command = info->command;
  if (!ParseCommandArguments(*info, args, invocation, error)) return std::nullopt;
  // Counts are skipped for help, or render --help would be refused for having no map.
  if (!invocation.help && !CheckCounts(*info, invocation, error)) return std::nullopt;
  return invocation;
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new command without a text.
std::string HelpText(Command command) {
  switch (command) {
    case Command::None:
      // A raw string is printed as it is laid out, so its lines start at the left margin, and a
      // closing parenthesis followed by a quote inside the text would end it early.
      return R"(zebmap - render, check, format, compare and exchange ZEB map files

SYNOPSIS
  zebmap render MAP... -o OUT [--scale N] [--seed N]
  zebmap check MAP... [--quiet]
  zebmap fmt MAP... [--check]
  zebmap diff A B
  zebmap export MAP -o OUT.tmx|OUT.tmj [--tile-size 10|11] [--external-tileset]
                [--layer-format FORMAT] [--seed N]
  zebmap import IN.tmx|IN.tmj -o MAP
  zebmap help COMMAND | zebmap COMMAND --help | zebmap --version

DESCRIPTION
  Works on the map files of the ZEB level editor (1920 numbers, 64 columns
  by 30 rows) with the editor's own reader, writer and field pictures. A MAP
  that is a folder stands for every .map file in it (render, check, fmt).

EXIT STATUS
  0 success; 1 check found something, fmt --check would change a file, diff
  found differing cells; 2 a usage error or a file that cannot be read or
  written. Every error is one line on standard error.
)";
    case Command::Render:
      // The picture size is for scale 1: --scale 2 gives 1280 x 602 pixels.
      return R"(zebmap render - draw maps as the editor's full redraw shows them

SYNOPSIS
  zebmap render MAP... -o OUT [--scale N] [--seed N]

DESCRIPTION
  Reads each map as the editor does and writes a PNG in the 16 colours of the
  map area: every cell by its redrawn picture and the black grid lines, no
  cursor frame, 640 x 301 pixels times the scale. With one map file, OUT is
  the PNG; with several maps or a folder, or when OUT is a folder or ends in
  "/", each map goes to OUT/NAME.png (the folder is made when missing).

OPTIONS
  -o OUT     the PNG file, or the folder of PNG files
  --scale N  each pixel becomes N x N pixels (1..16; default 1)
  --seed N   seeds the pictures of field types 3, 12 and 13 (0..4294967295)
             as zeb-editor --seed N does: the picture is then the map area
             the editor shows when this map is the first it draws after its
             start-up (Esc A, or the load list). Default: the clock.

EXIT STATUS
  0 every picture written; 2 a usage error, or a map that cannot be read or
  a picture that cannot be written (the other maps are still drawn).
)";
    case Command::Check:
      return R"(zebmap check - find what the editor would read differently

SYNOPSIS
  zebmap check MAP... [--quiet]

DESCRIPTION
  Reads each map exactly as the editor does and prints one line a finding,
  in the order of the file:
    FILE:OFFSET: cell N (row R, column C): message
  OFFSET is the byte offset from 0. Findings: where reading stops and why
  (a run that is no number, a number beyond 32 bits, a Ctrl-Z, the end of
  the data before cell 1919; the cells from there on read as 0), a number
  beyond 16 bits (the editor keeps its low 16 bits), a value that is no field
  type (0..14), a second GO field, data after the 1920th number (never read;
  "FILE:OFFSET: message"), the first byte where the layout departs from the
  editor's one-line form, and a map without a GO field ("FILE: message").

OPTIONS
  --quiet    print only the number of findings

EXIT STATUS
  0 no findings; 1 findings; 2 a usage error or a file that cannot be read.
)";
    case Command::Fmt:
      return R"(zebmap fmt - rewrite maps in the editor's one-line form

SYNOPSIS
  zebmap fmt MAP... [--check]

DESCRIPTION
  Rewrites each map that is not in the form the editor saves (each number in
  decimal, then one blank, nothing else) with the editor's own writer: in one
  step, so a failed write leaves the file as it was. Prints the name of each
  file it rewrites. A map whose rewrite would lose something (reading stops
  at a run that is no number, data the editor never reads, a number beyond
  16 bits; see zebmap check) is left alone with an error.

OPTIONS
  --check    change nothing; print the name of each map that would change

EXIT STATUS
  0 done, or nothing would change; 1 with --check, some map would change;
  2 a usage error, or a map that cannot be read, would lose data or cannot
  be written.
)";
    case Command::Diff:
      return R"(zebmap diff - the cells in which two maps differ

SYNOPSIS
  zebmap diff A B

DESCRIPTION
  Reads both maps as the editor does and prints one line for each cell that
  differs, row by row:
    row R, column C: TYPE_IN_A -> TYPE_IN_B

EXIT STATUS
  0 the grids are equal; 1 some cells differ; 2 a usage error or a map that
  cannot be read.
)";
    case Command::Export:
      // Tile numbers are one above the field types, so types 0..14 are stored as 1..15; type 9
      // becomes 10.
      return R"(zebmap export - a map for the Tiled map editor

SYNOPSIS
  zebmap export MAP -o OUT.tmx|OUT.tmj [--tile-size 10|11] [--external-tileset]
                [--layer-format FORMAT] [--seed N]

DESCRIPTION
  Writes a Tiled map, TMX for OUT.tmx, Tiled JSON for OUT.tmj or OUT.json:
  orthogonal, 64 x 30 tiles, one tile layer of tile numbers (field type + 1),
  and a tileset of the 15 field pictures, tile k for type k, in OUT_tiles.png
  beside it (one row of 15 tiles). Each tile has the int property
  "field type", its type; the GO field's tile has the type "GO". Every cell
  must hold a field type 0..14. Each file is replaced in one step.

OPTIONS
  -o OUT              the map file to write: .tmx, .tmj or .json
  --tile-size 10|11   10 (default): the cell's top and left grid line and its
                      interior; 11: the whole square with all four lines
  --external-tileset  the tileset in OUT_tiles.tsx (TMX) or OUT_tiles.tsj
                      (JSON) instead of in the map
  --layer-format F    the tile layer's data, in one of Tiled's formats: csv
                      (default), base64, base64-zlib, base64-gzip, base64-zstd,
                      or xml (TMX only: a <tile> element a tile)
  --seed N            seeds the pictures of types 3, 12 and 13, as for render

EXIT STATUS
  0 written; 2 a usage error, an output name that is no Tiled map's, a map
  that cannot be read, a cell that is no field type, or a file that cannot
  be written.
)";
    case Command::Import:
      // With firstgid 1, tile number 10 comes back as type 9 unless the tile's property says
      // otherwise. Tile numbers 0 (empty) and 1 then both give type 0.
      return R"(zebmap import - a map back from the Tiled map editor

SYNOPSIS
  zebmap import IN.tmx|IN.tmj -o MAP

DESCRIPTION
  Reads a Tiled map, TMX or JSON (told apart by their text, not their name),
  of the form export writes and writes MAP with the editor's own writer.
  The layer data may be in any of Tiled's layer formats: CSV, base64
  uncompressed or compressed with zlib, gzip or zstd, or (TMX) a <tile>
  element a tile. The tileset may be in the map or in a TSX or TSJ file of
  its own. The tiles are the tileset's first 15; a tile's field type is its
  "field type" property when it has one, else tile number - firstgid; an
  empty tile is 0. Another
  size, orientation or tile size, an infinite map, more layers or tilesets,
  layer data that does not unpack to 1920 tile numbers, a flipped or rotated
  tile, or a tile outside the 15 is an error that names it. Export then
  import gives the map back byte for byte when it was in the editor's form.

  A map without a GO field, or with more than one, is written all the same,
  with a warning on standard error: the first line zebmap check MAP prints
  about it, after "zebmap: warning: ", and when it prints more, a line
  "N more like it".

OPTIONS
  -o MAP     the map file to write

EXIT STATUS
  0 written (also with warnings); 2 a usage error, a file that is no such
  Tiled map, or a map that cannot be written.
)";
  }
  // Reached for a value that is none of the cases above; the text is then empty.
  return {};
}

}  // namespace zebmap
