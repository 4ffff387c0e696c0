/*
 * Turns an argument list into one command's work on map files and an exit code. RunZebmap parses
 * the arguments and RunCommand picks the command; its text goes to `out` and its errors to `err`.
 * The commands share one Run, whose Fail reports an error and marks the run, so a bad file costs
 * exit code 2 while render, check and fmt go on with the rest. Those three first expand folders
 * into map files; diff, export and import use their inputs as given.
 */
#include "tools/zebmap/commands.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/ascii_case.h"
#include "platform/host_system.h"
#include "platform/report.h"
#include "tools/zebmap/command_line.h"
#include "tools/zebmap/map_writing.h"
#include "tools/zebmap/render.h"
#include "tools/zebmap/tiled.h"

#ifndef ZEB_VERSION
// Has to be a string literal, since RunZebmap joins it to the text around it at compile time.
#define ZEB_VERSION "0"
#endif

namespace zebmap {

using mapgrid::MapColumns;
using platform::host_system::PathOf;
using platform::host_system::Utf8Of;
namespace fs = std::filesystem;

namespace {

constexpr char MapExtension[] = ".map";
constexpr char PictureExtension[] = ".png";

// The streams of one run and its exit code so far.
struct Run {
  std::ostream& out;
  std::ostream& err;
  // Once set it stays set, and RunZebmap then returns ExitFailure whatever status the command
  // gave.
  bool failed = false;

  // Does not stop anything by itself: the caller has to skip the file or return after it.
  void Fail(const std::string& message) {
    platform::ReportError(err, message);
    failed = true;
  }
};

// False also for a path that does not exist or cannot be examined, as the error is dropped.
// MapFilesOf then passes such a path on as a file, and opening it gives the user the system's
// reason.
bool IsFolder(const std::string& path) {
  std::error_code error;
  return fs::is_directory(PathOf(path), error);
}

// The map files a MAP argument stands for: the file itself, or for a folder
// every regular file in it whose name ends in .map (any case), by name.
std::vector<std::string> MapFilesOf(const std::string& argument) {
  if (!IsFolder(argument)) return {argument};
  std::vector<std::string> files;
  std::error_code error;
  // The error_code forms keep an unreadable folder from throwing. Folders inside the folder are
  // not entered.
  for (fs::directory_iterator it(PathOf(argument), error), end; !error && it != end;
       it.increment(error)) {
    std::error_code status;
    const std::string name = Utf8Of(it->path().filename());
    if (it->is_regular_file(status) && platform::EndsWithIgnoringCase(name, MapExtension))
      files.push_back(Utf8Of(it->path()));
  }
  // Directory order is unspecified, so sorting is what makes the output order repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

// The map files of the arguments; a folder without map files is an error.
std::vector<std::string> ExpandInputs(const Invocation& invocation, Run& run) {
  std::vector<std::string> files;
  for (const std::string& argument : invocation.inputs) {
    const std::vector<std::string> found = MapFilesOf(argument);
    // An empty result can only come from a folder, because a path that is no folder comes back as
    // itself. The other arguments are still expanded.
    if (found.empty()) run.Fail(argument + ": a folder without .map files");
    files.insert(files.end(), found.begin(), found.end());
  }
  return files;
}

// Reports the failure itself, so callers only skip the file or return; a second Fail would print
// the error twice.
std::optional<MapReading> Read(const std::string& file, Run& run) {
  std::string error;
  auto reading = ReadMapFile(file, error);
  if (!reading) run.Fail(error);
  return reading;
}

// The picture path as the file system tells pictures apart: where it ignores
// capitals (Windows), Level.png and LEVEL.png are one file.
std::string PictureKey(std::string path) {
  return platform::host_system::CaseSensitiveNames ? path : platform::LoweredAscii(path);
}

// Where each map's picture goes: the output itself for one map file, else
// OUT/NAME.png; none when two maps would share a picture or the folder
// cannot be made.
std::optional<std::vector<std::string>> PicturePaths(const Invocation& invocation,
                                                     const std::vector<std::string>& files,
                                                     Run& run) {
  // A folder among the inputs asks for a folder as output even if it holds a single map, so the
  // meaning of OUT does not change with the number of maps found. The output must not be empty
  // here, since back() needs a last character.
  const bool to_folder = files.size() > 1 || IsFolder(invocation.output) ||
                         invocation.output.back() == '/' ||
                         std::any_of(invocation.inputs.begin(), invocation.inputs.end(), IsFolder);
  if (!to_folder) return std::vector<std::string>{invocation.output};
  std::error_code error;
  fs::create_directories(PathOf(invocation.output), error);
  // Tests the outcome rather than `error`: what matters is that the folder is there now, whether
  // it was just made or existed before.
  if (!IsFolder(invocation.output)) {
    run.Fail(invocation.output + ": cannot make the folder");
    return std::nullopt;
  }
  std::vector<std::string> paths;
  std::map<std::string, std::string> owner;
  for (const std::string& file : files) {
    // Taking the stem and appending drops only the last extension: maps/cave.v2.map gives cave.v2
    // and then cave.v2.png. Replacing the extension after stem() would turn it into cave.png.
    fs::path picture = PathOf(file).stem();
    picture += PictureExtension;
    const std::string path = Utf8Of(PathOf(invocation.output) / picture);
    // emplace leaves an existing entry alone, so it->second is still the earlier map. With
    // a/cave.map and b/cave.map the second finds the key of OUT/cave.png taken, and the command
    // ends before a picture is written.
    if (const auto [it, fresh] = owner.emplace(PictureKey(path), file); !fresh) {
      run.Fail("render: " + it->second + " and " + file + " would both become " + path);
      return std::nullopt;
    }
    paths.push_back(path);
  }
  return paths;
}

// Settles all output paths before the first map is read, so a name clash leaves no half-finished
// set of pictures. paths[i] belongs to files[i]; a map that cannot be read is skipped without
// shifting the others.
void Render(const Invocation& invocation, Run& run) {
  const std::vector<std::string> files = ExpandInputs(invocation, run);
  const auto paths = PicturePaths(invocation, files, run);
  if (!paths) return;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto reading = Read(files[i], run);
    if (!reading) continue;
    std::string error;
    if (!WritePicture((*paths)[i], RenderMap(reading->grid, invocation.seed, invocation.scale),
                      error))
      run.Fail(error);
  }
}

// With --quiet the sum over all files is printed once, at the end: two maps with 3 and 0 findings
// print 3 and return ExitFindings. An unreadable file adds nothing to the count but still makes
// the run fail.
int Check(const Invocation& invocation, Run& run) {
  std::size_t count = 0;
  for (const std::string& file : ExpandInputs(invocation, run)) {
    const auto reading = Read(file, run);
    if (!reading) continue;
    count += reading->findings.size();
    if (!invocation.quiet)
      for (const Finding& finding : reading->findings)
        run.out << FindingLine(file, finding) << '\n';
  }
  if (invocation.quiet) run.out << count << '\n';
  return count > 0 ? ExitFindings : ExitOk;
}

// Prints the name of each file it rewrites, or with --check would rewrite. Files already in the
// editor's form are passed over silently. A lossy file is a failure in both modes, so even --check
// then ends with exit code 2.
int Fmt(const Invocation& invocation, Run& run) {
  bool would_change = false;
  for (const std::string& file : ExpandInputs(invocation, run)) {
    const auto reading = Read(file, run);
    if (!reading || reading->editor_form) continue;
    if (!reading->lossless) {
      run.Fail(file + ": not rewritten, the editor's form would lose some of it (zebmap check " +
               file + ")");
      continue;
    }
    // Counts only under --check; a plain fmt that rewrote files returns ExitOk.
    would_change = true;
    std::string error;
    if (!invocation.check_only && !WriteMapFile(file, reading->grid, error)) {
      run.Fail(error);
      continue;
    }
    run.out << file << '\n';
  }
  return invocation.check_only && would_change ? ExitFindings : ExitOk;
}

// Compares the grids alone, so files that differ just in blanks or line breaks count as equal.
int Diff(const Invocation& invocation, Run& run) {
  const auto a = Read(invocation.inputs[0], run);
  const auto b = Read(invocation.inputs[1], run);
  // Tested after both reads, so that two unreadable files give two error lines.
  if (!a || !b) return ExitFailure;
  bool differ = false;
  for (std::size_t i = 0; i < a->grid.size(); ++i) {
    if (a->grid[i] == b->grid[i]) continue;
    differ = true;
    run.out << "row " << i / MapColumns << ", column " << i % MapColumns << ": " << a->grid[i]
            << " -> " << b->grid[i] << '\n';
  }
  return differ ? ExitFindings : ExitOk;
}

// Checks run from cheap to costly and all come before the writing: the target and its options,
// then the map, then a tile for every cell. A refused map therefore leaves the output untouched.
void Export(const Invocation& invocation, Run& run) {
  const ExportOptions options{invocation.tile_size, invocation.external_tileset, invocation.seed,
                              invocation.layer_format};
  std::string error;
  if (!CheckExportTarget(invocation.output, options, error)) {
    run.Fail("export: " + error);
    return;
  }
  const auto reading = Read(invocation.inputs[0], run);
  if (!reading) return;
  if (const auto cell = CellWithoutTile(reading->grid)) {
    run.Fail(invocation.inputs[0] + ": " + CellName(*cell) + " holds " +
             std::to_string(reading->grid[static_cast<std::size_t>(*cell)]) +
             ", which is no field type (0..14) and has no tile");
    return;
  }
  if (!ExportTiledMap(reading->grid, invocation.output, options, error)) run.Fail(error);
}

// The warnings are worked out from the text of the grid in memory, not by reading the written file
// back.
void Import(const Invocation& invocation, Run& run) {
  std::string error;
  const auto grid = ImportTiledMap(invocation.inputs[0], error);
  if (!grid) {
    run.Fail(error);
    return;
  }
  if (!WriteMapFile(invocation.output, *grid, error)) {
    run.Fail(error);
    return;
  }
  // What check would find in the map just written (only the GO field rule
  // can be broken by a grid of field types in the editor's form): its first
  // finding as check prints it, and how many more there are.
  const std::vector<Finding> findings = ReadMapBytes(MapFileText(*grid)).findings;
  if (findings.empty()) return;
  // Goes to ReportError and not to Fail, since the map has been written: a warning leaves the exit
  // code at 0. A grid with three GO fields has two findings, so the first is shown and the next
  // line says 1 more.
  platform::ReportError(run.err, "warning: " + FindingLine(invocation.output, findings[0]));
  if (findings.size() > 1)
    platform::ReportError(
        run.err, "warning: " + invocation.output + ": " + std::to_string(findings.size() - 1) +
                     " more like it (zebmap check " + invocation.output + " lists them)");
}

int RunCommand(const Invocation& invocation, Run& run) {
  switch (invocation.command) {
    case Command::Render:
      Render(invocation, run);
      return ExitOk;
    case Command::Check:
      return Check(invocation, run);
    case Command::Fmt:
      return Fmt(invocation, run);
    case Command::Diff:
      return Diff(invocation, run);
    case Command::Export:
      Export(invocation, run);
      return ExitOk;
    case Command::Import:
      Import(invocation, run);
      return ExitOk;
    case Command::None:
      break;
  }
  return ExitOk;
}

}  // namespace

// Leaves out the parts a finding lacks. A missing GO field has neither offset nor cell and gives
// "a.map: no GO field (type 6)"; data after the last cell has an offset but no cell and gives
// "a.map:OFFSET: data after...".
std::string FindingLine(const std::string& file, const Finding& finding) {
  std::string line = file;
  if (finding.offset) {
    line += ':';
    line += std::to_string(*finding.offset);
  }
  line += ": ";
  if (finding.cell != NoCell) line += CellName(finding.cell) + ": ";
  return line + finding.message;
}

int RunZebmap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // The entry of main and of the in-process tests alike, so both get error
  // lines that begin with zebmap's name.
  platform::SetProgramName("zebmap");
  Run run{out, err};
  std::string error;
  const auto invocation = ParseCommandLine(args, error);
  if (!invocation) {
    run.Fail(error);
    return ExitFailure;
  }
  // Tested before help, so --version wins when both are set.
  if (invocation->version) {
    out << "zebmap " ZEB_VERSION "\n";
    return ExitOk;
  }
  if (invocation->help) {
    out << HelpText(invocation->command);
    return ExitOk;
  }
  const int status = RunCommand(*invocation, run);
  // Failure outranks findings: check on one map with findings and one unreadable map returns 2,
  // not 1.
  return run.failed ? ExitFailure : status;
}

}  // namespace zebmap
