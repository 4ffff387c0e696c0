// zebmap's map reader against the editor's: the same grid for the same bytes,
// and the findings that say where and why a file departs from the editor's.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "filemenu/editor_map.h"
#include "platform/drive.h"
#include "tests/tools/zebmap_scratch.h"
#include "tools/zebmap/commands.h"
#include "tools/zebmap/map_reading.h"

namespace {

using editor::Grid;
using editor::MapCells;
using zebmap::MapReading;
using zebmap::ReadMapBytes;
using zebmap_testing::ScratchFolder;
using zebmap_testing::WriteBytes;

// `count` numbers `value`, each followed by `separator`.
std::string Numbers(int count, const std::string& value = "0", const std::string& separator = " ") {
  // The separator after the last number lets pieces be joined directly: "6 " followed by
  // Numbers(1919) is a complete map of 1920 numbers.
  std::string text;
  for (int i = 0; i < count; ++i) text += value + separator;
  return text;
}

// A map with a GO field in cell 0 and every type in turn after it.
Grid SampleGrid() {
  Grid grid{};
  // Cells that would hold type 6 get 0, so the GO field set below stays the only one and the
  // sample reads without findings.
  for (std::size_t i = 0; i < grid.size(); ++i)
    grid[i] = static_cast<std::int16_t>(i % 15 == 6 ? 0 : i % 15);
  grid[0] = editor::GoFieldType;
  return grid;
}

// The grid the editor's LoadMapFile reads from these bytes.
class EditorReader {
 public:
  // Maps the drive to the scratch folder, so that c:\t.map in Load opens the file just written
  // there. The drive folder is global state, and folder_ is ready because members are built before
  // the constructor's body runs.
  EditorReader() { platform::SetDriveFolder(folder_.Path().string()); }

  // Goes through a real file because LoadMapFile takes a path and leaves its result in the global
  // MapGrid. The return type makes a copy, so the next Load cannot change a grid already returned.
  Grid Load(const std::string& bytes) {
    WriteBytes(folder_ / "t.map", bytes);
    // Fills the grid with a value that is no field type, so a cell the loader left alone would
    // show up instead of keeping a number from the previous input.
    editor::MapGrid.fill(-7);
    filemenu::LoadMapFile("c:\\t.map");
    return editor::MapGrid;
  }

 private:
  ScratchFolder folder_;
};

// line_end replaces the blank after the last column of a row, it does not follow it. Passing both
// in gives tabs, CR LF or runs of blanks around the same numbers.
std::string RowPerLine(const Grid& grid, const std::string& blank, const std::string& line_end) {
  std::string text;
  for (std::size_t i = 0; i < grid.size(); ++i)
    text += std::to_string(grid[i]) + ((i + 1) % editor::MapColumns == 0 ? line_end : blank);
  return text;
}

TEST(ZebmapReading, GridEqualsTheEditorsOnATableOfInputs) {
  const Grid sample = SampleGrid();
  const std::string canonical = zebmap::MapFileText(sample);
  const std::string run32(32, '0');
  // Escapes stand in a literal of their own before a digit, because \x1a followed by 7 would be
  // read as one longer escape. The string with the zero byte states its length, 7, since it would
  // otherwise end at that byte.
  const std::vector<std::pair<const char*, std::string>> inputs = {
      {"the editor's own form", canonical},
      {"one row per line", RowPerLine(sample, " ", "\n")},
      {"CR LF line ends and tabs", RowPerLine(sample, "\t", "\r\n")},
      {"several blanks and leading blanks", "   " + RowPerLine(sample, "   ", " \n\n ")},
      {"two numbers", "5 7"},
      {"a letter run after 5", "5 x " + Numbers(1918, "3")},
      {"digits then letters", "12abc " + Numbers(1919, "4")},
      {"Ctrl-Z right after a number",
       "5\x1a"
       "7 8"},
      {"Ctrl-Z between blanks", "5 \x1a 7"},
      {"Ctrl-Z first",
       "\x1a"
       "5 6"},
      {"Ctrl-Z after 1920 numbers", canonical + "\x1a"},
      {"2000 numbers", Numbers(2000, "9")},
      {"beyond 16 bits", "70000 -70000 65541 -32768 32767 " + Numbers(10, "1")},
      {"the 32-bit edges", "2147483647 -2147483648 2147483648 1"},
      {"below 32 bits", "-2147483649 1"},
      {"far beyond 32 bits", "99999999999 1"},
      {"the empty file", ""},
      {"signs and zeros", "+5 -0 007 +0012 " + Numbers(1916, "1")},
      {"a lone minus", "3 - 4"},
      {"a double sign", "3 --4 5"},
      {"a sign after digits", "3 4- 5"},
      {"a run of 32 characters", "3 " + run32 + "5 6"},
      {"a run of 33 characters", "3 " + run32 + "05 6"},
      {"control codes as separators", std::string("5\0"
                                                  "7\x01"
                                                  "8\x1f"
                                                  "9",
                                                  7)},
      {"DEL and high bytes", "5 7\x7f 8 \xff"},
      {"1920 numbers without the last blank", canonical.substr(0, canonical.size() - 1)},
      {"data after the 1920th number", canonical + "12 x"},
      {"blanks only", "   \n\t  "},
  };
  // One reader serves the whole table, as Load rewrites the file and refills the grid for each
  // input.
  EditorReader editor_reader;
  for (const auto& [name, bytes] : inputs)
    EXPECT_EQ(ReadMapBytes(bytes).grid, editor_reader.Load(bytes)) << name;
}

// Random bytes drawn mostly from what map files hold, and valid maps with a
// few bytes changed.
std::string RandomInput(std::mt19937& random) {
  // The digits appear four times over, 40 of the 49 characters, so random text forms numbers of
  // several digits instead of mostly separators and stops.
  static const std::string alphabet = "0123456789012345678901234567890123456789 \n\t\r-+x\x1a\xff";
  std::string text;
  if (random() % 2 == 0) {
    const std::size_t length = random() % 6000;
    for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    // The alphabet has no zero byte, so one is added here by count. The 7 after it shows whether
    // reading goes on past it.
    if (random() % 8 == 0) text += std::string(1, '\0') + "7";
    return text;
  }
  Grid grid{};
  // Gives 0 to 15, and about once in thirty one less, so that 15 and now and then -1 fall outside
  // the field types. The subtraction is unsigned, and the cast turns a wrapped 0 - 1 into -1.
  for (auto& cell : grid) cell = static_cast<std::int16_t>(random() % 16 - (random() % 30 == 0));
  text = zebmap::MapFileText(grid);
  // Makes up to three changes. One of them may put back the same byte, so some maps stay as
  // written.
  for (int changes = random() % 4; changes > 0; --changes)
    text[random() % text.size()] = alphabet[random() % alphabet.size()];
  return text;
}

TEST(ZebmapReading, GridEqualsTheEditorsOnRandomInputs) {
  // The fixed seed yields the same inputs on each run, so the case number in a failure is enough
  // to reproduce it.
  std::mt19937 random(20240611);
  EditorReader editor_reader;
  for (int i = 0; i < 400; ++i) {
    const std::string bytes = RandomInput(random);
    ASSERT_EQ(ReadMapBytes(bytes).grid, editor_reader.Load(bytes)) << "case " << i;
  }
}

TEST(ZebmapReading, MapFileTextIsWhatTheEditorsWriterWrites) {
  ScratchFolder folder;
  platform::SetDriveFolder(folder.Path().string());
  // Steps of 34 spread the cells over the 16-bit range: the last is -32768 + 34 * 1919 = 32478,
  // which still fits. The steps miss 32767 and -1, so those two are set by hand.
  Grid extremes{};
  for (int i = 0; i < MapCells; ++i)
    extremes[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(-32768 + 34 * i);
  extremes[5] = 32767;
  extremes[6] = -1;
  for (const Grid& grid : {Grid{}, SampleGrid(), extremes}) {
    // The editor's writer takes its cells from this global grid, so it has to be set before the
    // save.
    editor::MapGrid = grid;
    ASSERT_TRUE(filemenu::SaveMapFile("c:\\w.map"));
    const std::string written = zebmap_testing::ReadBytes(folder / "w.map");
    EXPECT_EQ(zebmap::MapFileText(grid), written);
    const MapReading reading = ReadMapBytes(written);
    // Most of the extreme values are no field types, yet both flags hold: they speak of the text
    // and whether its numbers survive, not of which types the numbers name.
    EXPECT_TRUE(reading.editor_form);
    EXPECT_TRUE(reading.lossless);
    EXPECT_EQ(reading.grid, grid);
  }
}

// Uses the short path "m", so the expected lines below begin with m and a byte offset, or with m
// alone where a finding concerns the map as a whole.
std::vector<std::string> FindingLines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (const zebmap::Finding& finding : ReadMapBytes(bytes).findings)
    lines.push_back(zebmap::FindingLine("m", finding));
  return lines;
}

TEST(ZebmapReading, FindingsSayWhereAndWhyReadingDeparts) {
  // Takes bytes 0 and 1 and fills cell 0, so what follows starts at byte 2 in cell 1, and the
  // missing GO field adds no line of its own.
  const std::string go = "6 ";
  const std::string canonical = zebmap::MapFileText(SampleGrid());
  const std::string no_go = "m: no GO field (type 6)";
  const char* const stops = ": reading stops, and this cell and every later cell read as 0";
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // Offsets count bytes from 0. With 64 zeros in front, the first GO field is at byte 128 in cell
  // 64, and the next at byte 132 in cell 66, which is row 1, column 2. A value beyond 16 bits
  // keeps its low 16 bits: 70000 - 65536 = 4464. The finding about the one-line form appears only
  // in cases where nothing else is reported.
  const std::vector<Case> cases = {
      {"clean", canonical, {}},
      {"two numbers",
       "5 7",
       {"m:3: cell 2 (row 0, column 2): the data ends: this cell and every later cell read as 0",
        no_go}},
      {"the empty file",
       "",
       {"m:0: cell 0 (row 0, column 0): the data ends: this cell and every later cell read as 0",
        no_go}},
      {"letters after digits",
       go + "12abc 1",
       {std::string("m:2: cell 1 (row 0, column 1): '12abc' is no number") + stops}},
      {"beyond 32 bits",
       go + "2147483648",
       {std::string("m:2: cell 1 (row 0, column 1): '2147483648' is beyond 32 bits") + stops}},
      {"a run of 33 characters",
       go + std::string(33, '1'),
       {"m:2: cell 1 (row 0, column 1): '" + std::string(24, '1') +
        "...' is no number (a run of 33 characters, the reader takes at most 32)" + stops}},
      {"a byte outside ASCII in a run",
       go + "7\xe4",
       {std::string("m:2: cell 1 (row 0, column 1): '7\\xE4' is no number") + stops}},
      {"Ctrl-Z",
       go + "5\x1a" + Numbers(1918),
       {"m:3: cell 2 (row 0, column 2): a Ctrl-Z ends the data: this cell and every later cell "
        "read as 0"}},
      {"beyond 16 bits and outside the types",
       go + "70000 65541 -1 15 " + Numbers(1915),
       {"m:2: cell 1 (row 0, column 1): 70000 is beyond 16 bits and reads as 4464, which is no "
        "field type (0..14)",
        "m:8: cell 2 (row 0, column 2): 65541 is beyond 16 bits and reads as 5",
        "m:14: cell 3 (row 0, column 3): value -1 is no field type (0..14)",
        "m:17: cell 4 (row 0, column 4): value 15 is no field type (0..14)"}},
      {"two more GO fields",
       Numbers(64) + go + "0 " + go + Numbers(1851) + go + "0 ",
       {"m:132: cell 66 (row 1, column 2): another GO field (type 6); the first is cell 64 (row 1, "
        "column 0)",
        "m:3836: cell 1918 (row 29, column 62): another GO field (type 6); the first is cell 64 "
        "(row 1, column 0)"}},
      {"data after the 1920th number",
       canonical + " 12 x",
       {"m:" + std::to_string(canonical.size() + 1) +
        ": data after the 1920th number, which the editor never reads"}},
      {"a line feed between rows",
       go + Numbers(62) + "0\n" + Numbers(1856),
       {"m:127: cell 63 (row 0, column 63): not the editor's one-line form: a line feed where "
        "the editor writes a blank"}},
      {"a plus sign",
       go + "+3 " + Numbers(1918),
       {"m:2: cell 1 (row 0, column 1): not the editor's one-line form: '+' where the editor "
        "writes '3'"}},
      {"no blank after the last number",
       go + Numbers(1918) + "0",
       {"m:3839: cell 1919 (row 29, column 63): not the editor's one-line form: the end of the "
        "file where the editor writes a blank"}},
      {"a line feed at the end",
       go + Numbers(1919) + "\n",
       {"m:3840: cell 1919 (row 29, column 63): not the editor's one-line form: a line feed where "
        "the editor's form has ended"}},
      {"a blank before the first number",
       " " + go + Numbers(1919),
       {"m:0: cell 0 (row 0, column 0): not the editor's one-line form: a blank where the editor "
        "writes '6'"}},
  };
  // Compares the whole lists, so an extra finding or a changed order fails as much as a wrong
  // word.
  for (const Case& c : cases) EXPECT_EQ(FindingLines(c.bytes), c.lines) << c.name;
}

TEST(ZebmapReading, LosslessOnlyWhenTheEditorsFormKeepsEveryNumber) {
  const std::string canonical = zebmap::MapFileText(SampleGrid());
  // A different layout or missing cells lose no number. After a Ctrl-Z, blanks may follow but a
  // number is lost. The last case adds a 1921st number, because the canonical text already ends in
  // a blank.
  const std::vector<std::pair<std::string, bool>> cases = {
      {canonical, true},
      {RowPerLine(SampleGrid(), "\t", "\r\n"), true},
      {"5 7", true},
      {"6 5\x1a", true},
      {canonical + "\x1a\n", true},
      {"6 5\x1a 7", false},
      {"6 x", false},
      {"6 70000", false},
      {canonical + "1", false},
  };
  for (const auto& [bytes, lossless] : cases)
    EXPECT_EQ(ReadMapBytes(bytes).lossless, lossless) << bytes.substr(0, 20);
}

TEST(ZebmapReading, FedInPiecesReadsAsWhole) {
  std::mt19937 random(7);
  for (int i = 0; i < 50; ++i) {
    const std::string bytes = RandomInput(random);
    zebmap::MapScanner scanner;
    for (std::size_t at = 0; at < bytes.size();) {
      // Pieces of 1 to 97 bytes often end inside a number, so the scanner has to carry an
      // unfinished run from one Feed to the next.
      const std::size_t n = 1 + random() % 97;
      // substr shortens the last piece to what is left. The position may then step past the end,
      // which the loop's comparison allows for.
      scanner.Feed(std::string_view(bytes).substr(at, n));
      at += n;
    }
    // Finish must come after the last piece, as only then is it known that a number at the end has
    // no more digits. For empty input it is the only call made.
    const MapReading pieces = scanner.Finish();
    const MapReading whole = ReadMapBytes(bytes);
    EXPECT_EQ(pieces.grid, whole.grid);
    // Has to stop the test on a mismatch, because the loop below indexes both lists by the size of
    // one.
    ASSERT_EQ(pieces.findings.size(), whole.findings.size());
    for (std::size_t k = 0; k < whole.findings.size(); ++k)
      EXPECT_EQ(zebmap::FindingLine("m", pieces.findings[k]),
                zebmap::FindingLine("m", whole.findings[k]));
  }
}

TEST(ZebmapReading, ReadMapFileNamesAFileItCannotRead) {
  ScratchFolder folder;
  std::string error;
  EXPECT_FALSE(zebmap::ReadMapFile(folder / "missing.map", error));
  EXPECT_EQ(error, folder / "missing.map" + ": No such file or directory");
  // A path that exists but is a folder is refused with its own message, not read as an empty map.
  EXPECT_FALSE(zebmap::ReadMapFile(folder.Path().string(), error));
  EXPECT_EQ(error, folder.Path().string() + ": Is a directory");
  // Two numbers are far too few for a map, yet the file is read and returned: what is wrong with
  // the contents goes into the findings, and error is for files that cannot be read.
  WriteBytes(folder / "a.map", "6 7");
  const auto reading = zebmap::ReadMapFile(folder / "a.map", error);
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->grid[1], 7);
}

}  // namespace
