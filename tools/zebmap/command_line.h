// The command line of zebmap:
//
//   zebmap render MAP... -o OUT [--scale N] [--seed N]
//   zebmap check MAP... [--quiet]
//   zebmap fmt MAP... [--check]
//   zebmap diff A B
//   zebmap export MAP -o OUT.tmx|OUT.tmj [--tile-size 10|11] [--external-tileset]
//                 [--layer-format FORMAT] [--seed N]
//   zebmap import IN.tmx|IN.tmj -o MAP
//   zebmap [COMMAND] --help | zebmap help [COMMAND] | zebmap --version
//
// Options may stand anywhere after the command, also as --option=VALUE; "--"
// ends them. Called by main through RunZebmap.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/zebmap/tiled_layer_data.h"

namespace zebmap {

// Exit codes.
constexpr int ExitOk = 0;
constexpr int ExitFindings =
    1;  // check: findings; fmt --check: a file would change; diff: cells differ
constexpr int ExitFailure = 2;  // a usage error, or a file that cannot be read or written

enum class Command { None, Render, Check, Fmt, Diff, Export, Import };

// The most inputs of a command that takes any number of them.
constexpr std::size_t Unlimited = static_cast<std::size_t>(-1);

// A command as the parser takes it.
struct CommandInfo {
  Command command;
  const char* name;
  // The options it takes, each name once, "=" after those with a value.
  std::vector<std::string_view> options;
  std::size_t fewest_inputs;
  std::size_t most_inputs;
  bool needs_output;
};

// Every command, in the order the help lists them: what the parser accepts,
// and what the help text, the man page and the completions are checked
// against (tests/tools/zebmap_reference_test.cpp).
const std::vector<CommandInfo>& Commands();

struct Invocation {
  Command command = Command::None;
  std::vector<std::string> inputs;
  std::string output;
  int scale = 1;
  std::optional<std::uint32_t> seed;
  bool quiet = false;
  bool check_only = false;
  int tile_size = 10;
  bool external_tileset = false;
  LayerFormat layer_format = LayerFormat::Csv;
  bool help = false;
  bool version = false;
};

// The invocation, or none with `error` set to a one-line reason.
std::optional<Invocation> ParseCommandLine(const std::vector<std::string>& args,
                                           std::string& error);

// The --help text of a command, or of zebmap itself for Command::None.
std::string HelpText(Command command);

}  // namespace zebmap
