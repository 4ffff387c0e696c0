/*
 * Tests the functions through which a browser page works on the drive, each on a temporary drive
 * of its own. They cover a state string that changes with the drive, the list of map files, the
 * checks on an upload, and the undoing of a change from two snapshots. The upload checks only
 * decide: they give a target path or a refusal and write no file. Names and contents are compared
 * with what the editor's own directory search and map reader make of them.
 */
#include "hosts/web/browser_drive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "mapformat/map_file.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/drive.h"
#include "tests/support/temp_drive.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using namespace hosts;
using testing_support::FolderEntries;
using testing_support::GridOf;
using testing_support::MapText;
using testing_support::ReadBytes;
using testing_support::TempDrive;
using testing_support::WriteBytes;

TEST(BrowserDrive, StateChangesWithEveryChangeOfTheDrive) {
  TempDrive drive;
  const fs::path map = drive.Maps() / "Lev1.map";
  struct Step {
    const char* what;
    void (*change)(const fs::path& map);
  };
  // The steps build on each other and must stay in this order. Each gets the path of Lev1.map, and
  // after the rename they work out Lev2.map from its folder.
  const Step steps[] = {
      {"a new file", [](const fs::path& m) { WriteBytes(m, "1 "); }},
      {"a longer file", [](const fs::path& m) { WriteBytes(m, "12 "); }},
      {"a renamed file", [](const fs::path& m) { fs::rename(m, m.parent_path() / "Lev2.map"); }},
      {"a new folder", [](const fs::path& m) { fs::create_directory(m.parent_path() / "sub"); }},
      {"a removed folder", [](const fs::path& m) { fs::remove(m.parent_path() / "sub"); }},
      {"a file of the same size written later",
       [](const fs::path& m) {
         const fs::path file = m.parent_path() / "Lev2.map";
         // "34 " is as long as the "12 " it replaces, so only the time can give it away. The time
         // is moved on by 5 seconds because two quick writes might otherwise carry the same one.
         WriteBytes(file, "34 ");
         fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
       }},
      {"a removed file", [](const fs::path& m) { fs::remove(m.parent_path() / "Lev2.map"); }},
  };
  std::string before = DriveState(DriveFolder());
  EXPECT_EQ(DriveState(DriveFolder()), before) << "no change";
  for (const Step& step : steps) {
    step.change(map);
    const std::string after = DriveState(DriveFolder());
    EXPECT_NE(after, before) << step.what;
    // A second reading without a change must give the same string, or every comparison would
    // report one.
    EXPECT_EQ(DriveState(DriveFolder()), after) << step.what << ", read twice";
    before = after;
  }
}

TEST(BrowserDrive, ListsTheMapFilesOfTheLoadList) {
  TempDrive drive;
  // Only three of these belong in the list: c.txt has the wrong extension, .hidden.map is hidden,
  // and the folder.map made below is a folder.
  for (const char* name : {"b.MAP", "A.map", "c.txt", ".hidden.map", "\xC3\xA4rger.map"})
    WriteBytes(drive.Maps() / name, "0 ");
  fs::create_directory(drive.Maps() / "folder.map");
  const auto files = ListMapFiles();
  // The directory search of the load list, in its order.
  std::vector<std::string> listed;
  SearchRecord record;
  // Both search calls report through SearchError, which ends the loop when it is no longer
  // SearchOk. The names found are in code page 437 and are converted to UTF-8 before they are
  // compared.
  for (FindFirstMatch("c:\\zeb\\zeb\\eigene\\*.map", ArchiveAttribute, record);
       SearchError == SearchOk; FindNextMatch(record))
    listed.push_back(Cp437ToUtf8(record.RealName));
  // Asserting the number first keeps two empty lists from passing as equal, and the next line
  // keeps the index below within both lists.
  ASSERT_EQ(listed.size(), 3u);
  ASSERT_EQ(files.size(), listed.size());
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(files[i].name, listed[i]);
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()),
            (std::set<std::string>{"A.map", "b.MAP", "\xC3\xA4rger.map"}));
  for (const auto& file : files) EXPECT_EQ(fs::path(file.path), drive.Maps() / file.name);
}

TEST(BrowserDrive, UploadsGoIntoTheMapsFolderUnderAnEightThreeDosName) {
  TempDrive drive;
  // The file gives the names lev1.map and LEV1.MAP something to replace, and the folder blocks an
  // upload called folder.map.
  WriteBytes(drive.Maps() / "Lev1.map", "0 ");
  fs::create_directory(drive.Maps() / "folder.map");
  struct Case {
    const char* name;
    const char* expected;  // in the maps folder; nullptr: refused
    bool replaces;
    const char* refusal;  // a part of the reason given
  };
  // A name with several faults is refused for just one of them: "a long name.map" also has blanks,
  // but the reason expected is its length. For characters the dialogue drops, the reason also
  // tells what typing the name there would leave, such as ab1.map for a-b~1.map.
  const Case cases[] = {
      {"new.map", "new.map", false, ""},
      {"NEW.MAP", "NEW.MAP", false, ""},
      {"a.mAp", "a.mAp", false, ""},
      {"12345678.map", "12345678.map", false, ""},
      {"lev1.map", "Lev1.map", true, ""},  // the existing map of that name ignoring case
      {"LEV1.MAP", "Lev1.map", true, ""},
      {"z09AZaz.map", "z09AZaz.map", false, ""},
      {"@^_`.map", "@^_`.map", false, ""},  // between "0" and "z", as S takes them
      // Names that the save dialogue never writes: the characters that typing
      // the name there keeps.
      {"\xC3\xA4rger.map", nullptr, false,
       "the save dialogue takes no \"\xC3\xA4\" in a name: typed there, this name makes rger.map"},
      {"my lev.map", nullptr, false, "no \" \" in a name: typed there, this name makes mylev.map"},
      {"a-b~1.map", nullptr, false, "no \"-\" in a name: typed there, this name makes ab1.map"},
      {"{x}.map", nullptr, false, "no \"{\" in a name: typed there, this name makes x.map"},
      {"\xC3\xA4 \xC3\xB6.map", nullptr, false,
       "no \"\xC3\xA4\" in a name, nor any other character"},
      {"123456789.map", nullptr, false, "1 to 8 characters"},
      {"a long name.map", nullptr, false, "1 to 8 characters"},
      {"map", nullptr, false, "1 to 8 characters"},
      {".map", nullptr, false, "1 to 8 characters"},
      {"level.txt", nullptr, false, "extension .map"},
      {"level.map.txt", nullptr, false, "extension .map"},
      {"a.b.map", nullptr, false, "extension .map"},
      {"level.mapx", nullptr, false, "extension .map"},
      {"", nullptr, false, "1 to 8 characters"},
      {"\xE2\x82\xAC.map", nullptr, false, "no code for"},  // € is not in code page 437
      {"a*b.map", nullptr, false, "no \"*\""},
      {"no?good.map", nullptr, false, "no \"?\""},
      {"a:b.map", nullptr, false, "no \":\""},
      {"a/b.map", nullptr, false, "no \"/\""},
      {"a|b.map", nullptr, false, "no \"|\""},
      {"sub\\x.map", nullptr, false, "\"\\\" would lead into another folder"},
      {"..\\x.map", nullptr, false, "1 to 8 characters"},
      {"a\tb.map", nullptr, false, "no control character"},
      {"con.map", nullptr, false, "\"con\" is the name of a DOS device"},
      {"NUL.MAP", nullptr, false, "\"NUL\" is the name of a DOS device"},
      {"com1.map", nullptr, false, "\"com1\" is the name of a DOS device"},
      {"Lpt9.map", nullptr, false, "\"Lpt9\" is the name of a DOS device"},
      {"folder.map", nullptr, false, "a folder of that name"},
  };
  for (const Case& c : cases) {
    const UploadTarget target = UploadTargetFor(c.name);
    if (!c.expected) {
      // Only a part of the reason is compared, so the full wording may change around it.
      EXPECT_NE(target.refusal.find(c.refusal), std::string::npos)
          << c.name << " refused with \"" << target.refusal << "\"";
      EXPECT_TRUE(target.path.empty()) << c.name;
      continue;
    }
    EXPECT_EQ(target.refusal, "") << c.name;
    EXPECT_EQ(fs::path(target.path), drive.Maps() / c.expected) << c.name;
    // When a map is replaced, the target takes the spelling already on the drive, Lev1.map for an
    // upload of LEV1.MAP. Otherwise the folder could end up with two files that differ only in
    // case.
    EXPECT_EQ(target.name, c.expected) << c.name;
    EXPECT_EQ(target.replaces, c.replaces) << c.name;
  }
  // Working out a target must not create or change a directory entry, whether the name was taken
  // or refused.
  EXPECT_EQ(FolderEntries(drive.Maps()), (std::vector<std::string>{"Lev1.map", "folder.map"}));
}

// A map of every field type in turn, as the editor writes it.
std::string WholeMap() {
  // 1920 is 128 times 15, so each value from 0 to 14 occurs 128 times and the last cell holds 14.
  // One round of 15 cells takes 10 * 2 + 5 * 3 = 35 characters, which the positions in the cases
  // below rely on.
  return MapText(GridOf([](int i) { return i % 15; }));
}

TEST(BrowserDrive, AnUploadIsTakenOnlyWhenTheMapReaderReadsAWholeMapFromIt) {
  TempDrive drive;
  const MapCellReader reader{mapformat::MapCellsRead, editor::MapCells};
  const std::string whole = WholeMap();
  std::string random(4000, '\0');
  // The fixed seed gives the same 4000 bytes on every run, so a failure can be repeated.
  std::mt19937 bytes(20240601);
  for (char& c : random) c = static_cast<char>(bytes() & 0xFF);
  const std::string cut = whole.substr(0, whole.size() - 3);  // ends with cell 1918
  std::string long_run = whole;
  // Puts forty 7s and a blank in front of a number, so that they form a run of their own and leave
  // the other cells as they were.
  long_run.replace(long_run.find(' ', 100) + 1, 0, std::string(40, '7') + " ");
  struct Case {
    const char* what;
    std::string bytes;
    const char* refusal;  // a part of the reason given; nullptr: taken
  };
  // The counts follow from the positions: character 4 is the 2 of the third cell, so 2 cells are
  // read before it; character 39 is the third cell of the second round, so 15 + 2 = 17 are.
  // 2147483648 is one more than a signed 32-bit number holds, and the whole map after it does not
  // help, as reading ends there.
  const Case cases[] = {
      {"a whole map", whole, nullptr},
      {"a whole map and more numbers after it", whole + "1 2 3 ", nullptr},
      {"a whole map with Ctrl-Z after the last cell", whole + "\x1A garbage", nullptr},
      {"a whole map ending in a Ctrl-Z right after its last number",
       whole.substr(0, whole.size() - 1) + "\x1A", nullptr},
      {"a whole map of other separators", std::string(whole).replace(1, 1, "\r\n\t"), nullptr},
      {"a whole map filled up to the limit with blanks",
       whole + std::string(LargestUpload - whole.size(), ' '), nullptr},
      {"random bytes", random, "of a map's 1920 cells from it"},
      {"nothing", "", "reads only 0 of"},
      {"a map cut short", cut, "reads only 1919 of"},
      {"a map with a run that is no number", std::string(whole).replace(4, 1, "x"),
       "reads only 2 of"},
      {"a map with a number too large", "1 2147483648 " + whole, "reads only 1 of"},
      {"a map with a run too long for a number", long_run, "reads only"},
      {"a map with a Ctrl-Z before its end", std::string(whole).replace(39, 1, "\x1A"),
       "reads only 17 of"},
  };
  for (const Case& c : cases) {
    // The size is passed apart from the bytes, so that a file can be refused by its size alone.
    const UploadTarget target = CheckUpload("up.map", c.bytes.size(), c.bytes, reader);
    if (c.refusal) {
      EXPECT_NE(target.refusal.find(c.refusal), std::string::npos)
          << c.what << ": refused with \"" << target.refusal << "\"";
      EXPECT_TRUE(target.path.empty()) << c.what;
    } else {
      EXPECT_EQ(target.refusal, "") << c.what;
      EXPECT_EQ(fs::path(target.path), drive.Maps() / "up.map") << c.what;
    }
    // The check leaves nothing on the drive.
    EXPECT_EQ(FolderEntries(drive.Root()), std::vector<std::string>{"zeb"}) << c.what;
    // Both folders are looked at, so a helper file left in the root or among the maps would show.
    // A taken upload is not there either: writing it is left to the caller.
    EXPECT_EQ(FolderEntries(drive.Maps()), std::vector<std::string>{}) << c.what;
  }
}

TEST(BrowserDrive, AnUploadLargerThanTheLimitOrUnderABadNameIsNotRead) {
  TempDrive drive;
  // A reader that must not be asked.
  const MapCellReader reader{[](const std::string&) -> std::size_t {
                               // ADD_FAILURE is used because it lets the function go on to its
                               // return; FAIL works only in functions that return nothing.
                               ADD_FAILURE() << "the file was read";
                               return 0;
                             },
                             editor::MapCells};
  const std::string whole = WholeMap();
  // Blanks fill a complete map to exactly one byte over the limit, so its size is the only thing
  // wrong with it.
  const std::string too_large = whole + std::string(LargestUpload + 1 - whole.size(), ' ');
  struct Case {
    const char* name;
    std::size_t size;
    std::string bytes;
    const char* refusal;
  };
  // The second case claims 50 * 1048576 = 52428800 bytes but passes none, so the stated size must
  // be enough. The last two carry a good map, so only their names can be the reason.
  const Case cases[] = {
      {"up.map", LargestUpload + 1, too_large, "it has 65537 bytes, more than the 65536"},
      {"up.map", 50u << 20, "", "it has 52428800 bytes"},
      {"con.map", whole.size(), whole, "device"},
      {"toolongname.map", whole.size(), whole, "1 to 8 characters"},
  };
  for (const Case& c : cases) {
    const UploadTarget target = CheckUpload(c.name, c.size, c.bytes, reader);
    EXPECT_NE(target.refusal.find(c.refusal), std::string::npos)
        << c.name << " of " << c.size << " bytes: refused with \"" << target.refusal << "\"";
  }
}

TEST(BrowserDrive, UndoingAChangePutsBackOnlyWhatItLeftAsItWas) {
  TempDrive drive;
  const fs::path maps = drive.Maps();
  WriteBytes(maps / "auto.map", "1 ");
  WriteBytes(maps / "keep.map", "2 ");
  WriteBytes(maps / "gone.map", "3 ");
  // A snapshot maps the full path of each file to its content.
  const DriveFiles before = ReadDriveFiles();
  EXPECT_EQ(before.size(), 3u);
  EXPECT_EQ(before.at((maps / "keep.map").string()), "2 ");
  // The change: auto.map rewritten, autoalt.map and new.map made, gone.map
  // removed.
  WriteBytes(maps / "auto.map", "9 ");
  WriteBytes(maps / "autoalt.map", "1 ");
  WriteBytes(maps / "new.map", "4 ");
  fs::remove(maps / "gone.map");
  const DriveFiles after = ReadDriveFiles();
  // Since then: new.map rewritten, a file made that the change knows nothing of.
  WriteBytes(maps / "new.map", "5 ");
  WriteBytes(maps / "later.map", "6 ");
  // A file is put back only if it still is as the second snapshot has it. auto.map still holds "9
  // " and returns to "1 ", autoalt.map goes, and gone.map is written again. new.map holds "5 "
  // instead of "4 " and stays, as does later.map, which is in neither snapshot.
  UndoDriveChange(before, after);
  EXPECT_EQ(FolderEntries(maps),
            (std::vector<std::string>{"auto.map", "gone.map", "keep.map", "later.map", "new.map"}));
  EXPECT_EQ(ReadBytes(maps / "auto.map"), "1 ");
  EXPECT_EQ(ReadBytes(maps / "gone.map"), "3 ");
  EXPECT_EQ(ReadBytes(maps / "keep.map"), "2 ");
  EXPECT_EQ(ReadBytes(maps / "new.map"), "5 ");
  EXPECT_EQ(ReadBytes(maps / "later.map"), "6 ");
  // Undone a second time, nothing changes.
  const DriveFiles undone = ReadDriveFiles();
  // By now auto.map holds "1 " and gone.map exists, so neither matches the second snapshot any
  // more, and both are left alone.
  UndoDriveChange(before, after);
  EXPECT_EQ(ReadDriveFiles(), undone);
}

}  // namespace
