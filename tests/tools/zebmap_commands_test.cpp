// The zebmap commands as a user runs them: what they print, what they change
// on disk, and their exit codes (0 clean, 1 findings or differences, 2 usage
// errors and files that cannot be read or written, each one line).
#include <gtest/gtest.h>

#include <sstream>

#include "editor/editor_state.h"
#include "tests/tools/zebmap_scratch.h"
#include "tools/zebmap/command_line.h"
#include "tools/zebmap/commands.h"
#include "tools/zebmap/map_reading.h"

namespace {

using editor::Grid;
using zebmap_testing::ReadBytes;
using zebmap_testing::ScratchFolder;
using zebmap_testing::WriteBytes;

// Runs the zebmap tool in-process and compares its exit status, both output streams and the files
// left on disk with exact expectations. The ZebmapCommands tests share a scratch folder fixture
// that is filled anew before each test with a clean map, the same map laid out by rows, and a map
// that breaks off at a letter. Commands later in a test often read what earlier ones wrote, so the
// order of the calls matters. The ZebmapCommandLine tests need no map files, and two of them call
// the parser directly to see the parsed values.
struct Result {
  int status;
  std::string out;
  std::string err;
};

// The arguments begin with the command word, with no program name in front. The braces in the
// return fill Result in the order of its fields.
Result RunTool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = zebmap::RunZebmap(args, out, err);
  return {status, out.str(), err.str()};
}

// Counts line feeds, so a last line without one is not counted. A result of 1 therefore also says
// that the message ended its line.
int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// A clean map: a GO field in cell 0, the other types after it.
Grid Clean() {
  Grid grid{};
  // Type 6 is the GO field, so cells 6, 21, 36 and so on take 7 instead. That leaves values from 0
  // to 14 and no second GO field for check to report.
  for (std::size_t i = 1; i < grid.size(); ++i)
    grid[i] = static_cast<std::int16_t>(i % 15 == 6 ? 7 : i % 15);
  grid[0] = 6;
  return grid;
}

// Holds the same numbers as the editor's form but puts a line feed after column 63 of each 64-cell
// row. Tests use it for a file whose bytes differ while its grid does not.
std::string RowPerLine(const Grid& grid) {
  std::string text;
  for (std::size_t i = 0; i < grid.size(); ++i)
    text += std::to_string(grid[i]) + (i % 64 == 63 ? "\n" : " ");
  return text;
}

class ZebmapCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected text comes from MapFileText, the same function the tests compare rewritten
    // files with, so clean.map is already in the form that fmt leaves alone.
    WriteBytes(folder / "clean.map", zebmap::MapFileText(Clean()));
    WriteBytes(folder / "rows.map", RowPerLine(Clean()));
    // The x is at byte 4, where cell 2 should be. Cells 0 and 1 still read as 6 and 5, so the GO
    // field is found and the letter is the one finding.
    WriteBytes(folder / "lossy.map", "6 5 x 7");
  }
  ScratchFolder folder;
};

TEST_F(ZebmapCommands, CheckPrintsOneLineAFindingAndExitsByWhatItFound) {
  Result r = RunTool({"check", folder / "clean.map"});
  EXPECT_EQ(r.status, zebmap::ExitOk);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");

  // A clean file adds nothing to the output, and one file with findings is enough to turn the
  // status of the whole run.
  r = RunTool({"check", folder / "clean.map", folder / "lossy.map"});
  EXPECT_EQ(r.status, zebmap::ExitFindings);
  EXPECT_EQ(r.out, folder / "lossy.map" +
                       ":4: cell 2 (row 0, column 2): 'x' is no number: reading stops, and this "
                       "cell and every later cell read as 0\n");

  // With --quiet only a total is printed. Each of the two files adds one, so rows.map counts once
  // although it has thirty line feeds.
  r = RunTool({"check", "--quiet", folder / "rows.map", folder / "lossy.map"});
  EXPECT_EQ(r.status, zebmap::ExitFindings);
  EXPECT_EQ(r.out, "2\n");

  // A file that cannot be opened does not end the run: lossy.map after it is still checked and its
  // line printed. The failure status wins over the findings status.
  r = RunTool({"check", folder / "missing.map", folder / "lossy.map"});
  EXPECT_EQ(r.status, zebmap::ExitFailure);
  EXPECT_EQ(Lines(r.out), 1);
  EXPECT_EQ(r.err, "zebmap: " + folder / "missing.map" + ": No such file or directory\n");
}

TEST_F(ZebmapCommands, CheckOfAFolderReadsItsMapFiles) {
  // The extension counts in either case. The lone 6 ends the data at byte 1, before cell 1, which
  // gives the finding looked for below.
  WriteBytes(folder / "UPPER.MAP", "6");
  // An x would be a finding if this file were read, so its absence from the output shows that the
  // extension kept it out.
  WriteBytes(folder / "notes.txt", "x");
  const Result r = RunTool({"check", folder.Path().string()});
  EXPECT_EQ(r.status, zebmap::ExitFindings);
  EXPECT_NE(r.out.find("UPPER.MAP:1: cell 1"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("rows.map:"), std::string::npos);
  EXPECT_EQ(r.out.find("notes.txt"), std::string::npos);
  // A folder with nothing to check is a failure, not a clean result, so a mistyped path cannot
  // pass for a good one.
  ScratchFolder empty;
  const Result none = RunTool({"check", empty.Path().string()});
  EXPECT_EQ(none.status, zebmap::ExitFailure);
  EXPECT_EQ(none.err, "zebmap: " + empty.Path().string() + ": a folder without .map files\n");
}

TEST_F(ZebmapCommands, FmtRewritesInTheEditorsFormAndCheckOnlyTells) {
  // Only the file that is not in the editor's form is listed. The bytes are compared afterwards
  // because --check must not write.
  Result r = RunTool({"fmt", "--check", folder / "clean.map", folder / "rows.map"});
  EXPECT_EQ(r.status, zebmap::ExitFindings);
  EXPECT_EQ(r.out, folder / "rows.map" + "\n");
  EXPECT_EQ(ReadBytes(folder / "rows.map"), RowPerLine(Clean()));

  // The list is the same as with --check, but here it names files that were rewritten, so the
  // status is 0.
  r = RunTool({"fmt", folder / "clean.map", folder / "rows.map"});
  EXPECT_EQ(r.status, zebmap::ExitOk);
  EXPECT_EQ(r.out, folder / "rows.map" + "\n");
  EXPECT_EQ(ReadBytes(folder / "rows.map"), zebmap::MapFileText(Clean()));
  EXPECT_EQ(ReadBytes(folder / "clean.map"), zebmap::MapFileText(Clean()));

  // A second look at the rewritten file finds nothing to do: fmt's own output has to satisfy fmt.
  r = RunTool({"fmt", "--check", folder / "rows.map"});
  EXPECT_EQ(r.status, zebmap::ExitOk);
  EXPECT_EQ(r.out, "");
}

TEST_F(ZebmapCommands, FmtLeavesAMapAloneThatItsRewriteWouldCut) {
  // 70000 does not fit a 16-bit cell and would come back as 4464. The file below has three numbers
  // beyond the 1920 that a map holds. Rewriting either would lose what the user typed.
  WriteBytes(folder / "big.map", "6 70000");
  WriteBytes(folder / "tail.map", zebmap::MapFileText(Clean()) + "\n7 7 7");
  for (const char* name : {"lossy.map", "big.map", "tail.map"}) {
    // The bytes are taken before the run, so the comparison at the end of the loop proves that a
    // refused file was not touched.
    const std::string before = ReadBytes(folder / name);
    const Result r = RunTool({"fmt", folder / name});
    EXPECT_EQ(r.status, zebmap::ExitFailure) << name;
    EXPECT_EQ(r.err, "zebmap: " + folder / name +
                         ": not rewritten, the editor's form would lose some of it (zebmap check " +
                         folder / name + ")\n");
    EXPECT_EQ(ReadBytes(folder / name), before) << name;
  }
  // A short map only gains the empty cells the editor reads there.
  WriteBytes(folder / "short.map", "6 1\n2");
  // Missing cells are no loss: they already read as 0, and the rewrite only spells those zeros
  // out.
  EXPECT_EQ(RunTool({"fmt", folder / "short.map"}).status, zebmap::ExitOk);
  Grid expected{};
  expected[0] = 6;
  expected[1] = 1;
  expected[2] = 2;
  EXPECT_EQ(ReadBytes(folder / "short.map"), zebmap::MapFileText(expected));
}

TEST_F(ZebmapCommands, DiffListsTheDifferingCellsRowByRow) {
  Grid other = Clean();
  // Clean() holds 1 here. The other change is in cell 1919, the last one, so the expected rows and
  // columns cover both ends of the grid: 1919 is 29 * 64 + 63.
  other[1] = 0;
  other[64 * 29 + 63] = 12;
  // Written row by row on purpose, so that the differing line feeds would show if diff compared
  // bytes instead of cells.
  WriteBytes(folder / "other.map", RowPerLine(other));
  Result r = RunTool({"diff", folder / "clean.map", folder / "other.map"});
  EXPECT_EQ(r.status, zebmap::ExitFindings);
  EXPECT_EQ(r.out, "row 0, column 1: 1 -> 0\nrow 29, column 63: " + std::to_string(Clean()[1919]) +
                       " -> 12\n");
  r = RunTool({"diff", folder / "clean.map", folder / "rows.map"});
  EXPECT_EQ(r.status, zebmap::ExitOk);
  EXPECT_EQ(r.out, "");
  // An unreadable file gives status 2, which keeps it apart from status 1 for maps that differ.
  r = RunTool({"diff", folder / "clean.map", folder / "missing.map"});
  EXPECT_EQ(r.status, zebmap::ExitFailure);
  EXPECT_EQ(Lines(r.err), 1);
}

TEST_F(ZebmapCommands, ExportAndImportGoThroughTheEditorsWriter) {
  // The import below reads r.tmj, so a failed export has to end the test here.
  Result r = RunTool({"export", folder / "rows.map", "-o", folder / "r.tmj"});
  ASSERT_EQ(r.status, zebmap::ExitOk) << r.err;
  // The short option also takes its value attached with an equals sign. The division binds tighter
  // than the plus, so the text is put in front of the finished path.
  r = RunTool({"import", folder / "r.tmj", "-o=" + folder / "back.map"});
  ASSERT_EQ(r.status, zebmap::ExitOk) << r.err;
  EXPECT_EQ(ReadBytes(folder / "back.map"), zebmap::MapFileText(Clean()));

  // The reader accepts 99 as a number, but there is no tile to stand for it in a Tiled map, so
  // export refuses the map and names the cell.
  WriteBytes(folder / "odd.map", "6 0 99");
  r = RunTool({"export", folder / "odd.map", "-o", folder / "odd.tmj"});
  EXPECT_EQ(r.status, zebmap::ExitFailure);
  EXPECT_EQ(r.err, "zebmap: " + folder / "odd.map" +
                       ": cell 2 (row 0, column 2) holds 99, which is no field type (0..14) and "
                       "has no tile\n");
  // A .map file is not a form that import reads. The refusal must come without leaving an output
  // file behind.
  r = RunTool({"import", folder / "clean.map", "-o", folder / "x.map"});
  EXPECT_EQ(r.status, zebmap::ExitFailure);
  EXPECT_EQ(Lines(r.err), 1);
  EXPECT_FALSE(std::filesystem::exists(folder / "x.map"));
}

// Import writes a map that breaks the GO field rule all the same (exit 0)
// and warns on standard error with check's first finding about the map it
// wrote, and how many more there are.
TEST_F(ZebmapCommands, ImportWarnsAboutTheGoFieldAsCheckWould) {
  // The field lines is the number of warning lines expected: one for a missing GO field, none for
  // a single one, one for one extra, and two once there is more than one extra.
  const struct {
    const char* name;
    std::vector<int> go_cells;
    int lines;
  } cases[] = {
      {"none", {}, 1}, {"one", {70}, 0}, {"two", {70, 3}, 1}, {"four", {9, 70, 71, 1919}, 2}};
  for (const auto& c : cases) {
    Grid grid{};
    for (const int cell : c.go_cells) grid[static_cast<std::size_t>(cell)] = 6;
    WriteBytes(folder / "go.map", zebmap::MapFileText(grid));
    for (const char* form : {"go.tmx", "go.tmj"}) {
      Result r = RunTool({"export", folder / "go.map", "-o", folder / form});
      ASSERT_EQ(r.status, zebmap::ExitOk) << r.err;
      // back.map is overwritten on each pass, so the comparisons below must follow this call
      // before the next form or case.
      r = RunTool({"import", folder / form, "-o", folder / "back.map"});
      EXPECT_EQ(r.status, zebmap::ExitOk) << c.name;
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(ReadBytes(folder / "back.map"), zebmap::MapFileText(grid)) << c.name;
      const Result check = RunTool({"check", folder / "back.map"});
      // When check prints nothing, find returns npos and adding 1 wraps it to 0, so the substring
      // is empty. Otherwise the line feed is kept, as the warning ends with it too.
      std::string first_finding = check.out.substr(0, check.out.find('\n') + 1);
      std::string want = c.lines ? "zebmap: warning: " + first_finding : "";
      // One GO field is allowed and the first extra one is already quoted, hence the size minus 2:
      // four fields give three findings and "2 more like it".
      if (c.lines > 1)
        want += "zebmap: warning: " + folder / "back.map" + ": " +
                std::to_string(c.go_cells.size() - 2) + " more like it (zebmap check " +
                folder / "back.map" + " lists them)\n";
      EXPECT_EQ(r.err, want) << c.name;
      EXPECT_EQ(Lines(check.out), c.go_cells.empty() ? 1 : static_cast<int>(c.go_cells.size()) - 1);
    }
  }
  // Searching backwards from position 0 matches only at the start, so this tests a prefix.
  // back.map still holds the case with four GO fields, which guarantees some output.
  EXPECT_EQ(RunTool({"check", folder / "back.map"}).out.rfind(folder / "back.map:", 0), 0u);
}

TEST_F(ZebmapCommands, ExportNamesAWrongTargetBeforeReadingTheMap) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"-o", "out.txt"},
       "export: out.txt: the name of a Tiled map ends in .tmx (TMX) or in .tmj or .json (JSON)"},
      {{"-o", "out.tmj", "--layer-format", "xml"},
       "export: out.tmj: Tiled JSON has no xml layer format (TMX has; for JSON take csv or "
       "base64)"},
      {{"-o", "out.tmx", "--layer-format", "zlib"},
       "export: --layer-format is csv, base64, base64-zlib, base64-gzip, base64-zstd or xml, not "
       "'zlib'"},
  };
  // The input does not exist, so reading it first would give a message about the missing file
  // instead of the target.
  for (const auto& c : cases) {
    std::vector<std::string> args = {"export", folder / "missing.map"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = RunTool(args);
    EXPECT_EQ(r.status, zebmap::ExitFailure);
    EXPECT_EQ(r.err, "zebmap: " + c.error + "\n");
  }
  // The external tileset goes into a file of its own beside the map, named after it: c.tmx gives
  // c_tiles.tsx.
  const Result r = RunTool({"export", folder / "clean.map", "-o", folder / "c.tmx",
                            "--layer-format=base64-zstd", "--external-tileset"});
  ASSERT_EQ(r.status, zebmap::ExitOk) << r.err;
  EXPECT_NE(ReadBytes(folder / "c.tmx").find("compression=\"zstd\""), std::string::npos);
  EXPECT_NE(ReadBytes(folder / "c_tiles.tsx").find("<tileset "), std::string::npos);
}

TEST(ZebmapCommandLine, UsageErrorsAreOneLineAndExitTwo) {
  // The numeric cases sit just outside their ranges: a scale runs from 1 to 16, so 0 and 17 fail,
  // and 4294967296 is one more than 32 bits hold. Names of layer formats must match in case, so
  // CSV fails.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"paint"},
      {"check"},
      {"check", "--bogus", "a.map"},
      {"check", "--quiet=yes", "a.map"},
      {"render", "a.map"},
      {"render", "a.map", "-o"},
      {"render", "a.map", "-o", "a.png", "--scale", "0"},
      {"render", "a.map", "-o", "a.png", "--scale=17"},
      {"render", "a.map", "-o", "a.png", "--seed", "x"},
      {"render", "a.map", "-o", "a.png", "--seed", "4294967296"},
      {"diff", "a.map"},
      {"diff", "a.map", "b.map", "c.map"},
      {"export", "a.map", "-o", "a.tmj", "--tile-size", "16"},
      {"export", "a.map", "-o", "a.tmj", "--layer-format", "CSV"},
      {"export", "a.map", "-o", "a.tmj", "--layer-format"},
      {"export", "a.map", "-o", "a.png"},
      {"export", "a.map", "b.map", "-o", "a.tmj"},
      {"import", "a.tmj"},
      {"help", "paint"},
  };
  for (const auto& args : cases) {
    const Result r = RunTool(args);
    EXPECT_EQ(r.status, zebmap::ExitFailure) << ::testing::PrintToString(args);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_EQ(r.err.rfind("zebmap: ", 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST(ZebmapCommandLine, NumbersAreDecimalDigitsOnly) {
  const struct {
    const char* option;
    const char* value;
    std::optional<std::uint32_t> taken;  // none: refused
  } cases[] = {
      {"--scale", "16", 16}, {"--scale", "007", 7},
      {"--scale", "+3", {}}, {"--scale", "-1", {}},
      {"--scale", "", {}},   {"--scale", "3x", {}},
      {"--scale", " 3", {}}, {"--seed", "4294967295", 4294967295u},
      {"--seed", "0", 0u},   {"--seed", "+3", {}},
      {"--seed", "-1", {}},  {"--seed", "", {}},
      {"--seed", "3x", {}},  {"--seed", "4294967296", {}},
  };
  for (const auto& c : cases) {
    const std::string option = c.option;
    std::string error;
    // Calls the parser itself, so the value taken can be inspected and no map has to exist.
    const auto invocation =
        zebmap::ParseCommandLine({"render", "a.map", "-o", "a.png", option, c.value}, error);
    const std::string label = option + " '" + c.value + "'";
    if (!c.taken) {
      const std::string range = option == "--scale" ? "1 to 16" : "0 to 4294967295";
      EXPECT_FALSE(invocation) << label;
      EXPECT_EQ(error, "render: " + option + " needs a whole number from " + range + ", not '" +
                           c.value + "'");
      // The checks below dereference c.taken, which is empty for a refused value.
      continue;
    }
    ASSERT_TRUE(invocation) << label << ": " << error;
    if (option == "--scale")
      EXPECT_EQ(invocation->scale, static_cast<int>(*c.taken)) << label;
    else
      EXPECT_EQ(invocation->seed, c.taken) << label;
  }
}

TEST(ZebmapCommandLine, EachCommandHasItsHelp) {
  for (const char* command : {"render", "check", "fmt", "diff", "export", "import"}) {
    const std::string name = command;
    // Help can be asked for in three ways. In the last one -h wins although x is no map.
    for (const auto& args :
         {std::vector<std::string>{name, "--help"}, std::vector<std::string>{"help", name},
          std::vector<std::string>{name, "x", "-h"}}) {
      const Result r = RunTool(args);
      EXPECT_EQ(r.status, zebmap::ExitOk);
      EXPECT_EQ(r.out.rfind("zebmap " + name + " - ", 0), 0u) << r.out;
      EXPECT_NE(r.out.find("SYNOPSIS\n  zebmap " + name), std::string::npos);
      EXPECT_NE(r.out.find("EXIT STATUS"), std::string::npos);
    }
  }
  const Result top = RunTool({"--help"});
  EXPECT_EQ(top.status, zebmap::ExitOk);
  for (const char* command : {"render", "check", "fmt", "diff", "export", "import"})
    EXPECT_NE(top.out.find(std::string("  zebmap ") + command), std::string::npos);
  EXPECT_EQ(RunTool({"--version"}).out.rfind("zebmap ", 0), 0u);
}

TEST(ZebmapCommandLine, OptionsStandAnywhereAndDoubleDashEndsThem) {
  std::string error;
  // Mixes both ways of giving a value, with inputs between the options. After the double dash,
  // -b.map is an input in spite of its leading dash.
  const auto invocation = zebmap::ParseCommandLine(
      {"render", "--scale=3", "a.map", "-o", "out", "--seed", "9", "--", "-b.map"}, error);
  ASSERT_TRUE(invocation) << error;
  EXPECT_EQ(invocation->inputs, (std::vector<std::string>{"a.map", "-b.map"}));
  EXPECT_EQ(invocation->output, "out");
  EXPECT_EQ(invocation->scale, 3);
  EXPECT_EQ(invocation->seed, 9u);
}

}  // namespace
