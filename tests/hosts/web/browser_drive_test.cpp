#include "hosts/web/browser_drive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "tests/mapfiles/temp_drive.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using testing_support::TempDrive;
using testing_support::WriteBytes;

TEST(BrowserDrive, StateChangesWithEveryChangeOfTheDrive) {
  TempDrive drive;
  const fs::path map = drive.Maps() / "Lev1.map";
  struct Step {
    const char* what;
    void (*change)(const fs::path& map);
  };
  const Step steps[] = {
      {"a new file", [](const fs::path& m) { WriteBytes(m, "1 "); }},
      {"a longer file", [](const fs::path& m) { WriteBytes(m, "12 "); }},
      {"a renamed file", [](const fs::path& m) { fs::rename(m, m.parent_path() / "Lev2.map"); }},
      {"a new folder", [](const fs::path& m) { fs::create_directory(m.parent_path() / "sub"); }},
      {"a removed folder", [](const fs::path& m) { fs::remove(m.parent_path() / "sub"); }},
      {"a file of the same size written later",
       [](const fs::path& m) {
         const fs::path file = m.parent_path() / "Lev2.map";
         WriteBytes(file, "34 ");
         fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
       }},
      {"a removed file", [](const fs::path& m) { fs::remove(m.parent_path() / "Lev2.map"); }},
  };
  std::string before = DriveState();
  EXPECT_EQ(DriveState(), before) << "no change";
  for (const Step& step : steps) {
    step.change(map);
    const std::string after = DriveState();
    EXPECT_NE(after, before) << step.what;
    EXPECT_EQ(DriveState(), after) << step.what << ", read twice";
    before = after;
  }
}

TEST(BrowserDrive, ListsTheMapFilesOfTheLoadList) {
  TempDrive drive;
  for (const char* name : {"b.MAP", "A.map", "c.txt", ".hidden.map", "\xC3\xA4rger.map"})
    WriteBytes(drive.Maps() / name, "0 ");
  fs::create_directory(drive.Maps() / "folder.map");
  const auto files = ListMapFiles();
  // The directory search of the load list, in its order.
  std::vector<std::string> listed;
  SearchRecord record;
  for (FindFirstMatch("c:\\zeb\\zeb\\eigene\\*.map", ArchiveAttribute, record);
       SearchError == SearchOk; FindNextMatch(record))
    listed.push_back(Cp437ToUtf8(record.RealName));
  ASSERT_EQ(listed.size(), 3u);
  ASSERT_EQ(files.size(), listed.size());
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(files[i].name, listed[i]);
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()),
            (std::set<std::string>{"A.map", "b.MAP", "\xC3\xA4rger.map"}));
  for (const auto& file : files) EXPECT_EQ(fs::path(file.path), drive.Maps() / file.name);
}

TEST(BrowserDrive, UploadsGoIntoTheMapsFolderUnderADosName) {
  TempDrive drive;
  WriteBytes(drive.Maps() / "Lev1.map", "0 ");
  struct Case {
    const char* name;
    const char* expected;  // in the maps folder; nullptr: rejected
  };
  const Case cases[] = {
      {"new.map", "new.map"},
      {"NEW.MAP", "NEW.MAP"},
      {"lev1.map", "Lev1.map"},  // replaces the map of that name ignoring case
      {"\xC3\xA4rger.map", "\xC3\xA4rger.map"},
      {"a long name.map", "a long name.map"},
      {"map", nullptr},
      {".map", nullptr},
      {"level.txt", nullptr},
      {"level.map.txt", nullptr},
      {"\xE2\x82\xAC.map", nullptr},  // € is not in code page 437
      {"a*b.map", nullptr},
      {"a:b.map", nullptr},
      {"..\\x.map", nullptr},
      {"sub\\x.map", nullptr},
      {"a/b.map", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const auto path = UploadedMapPath(c.name);
    if (!c.expected) {
      EXPECT_FALSE(path) << c.name << " gave " << *path;
      continue;
    }
    ASSERT_TRUE(path) << c.name;
    EXPECT_EQ(fs::path(*path), drive.Maps() / c.expected) << c.name;
  }
}

}  // namespace
