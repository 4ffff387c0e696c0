// zebmap writes maps with the editor's own writer through a drive on the
// target's folder: the editor's bytes, replaced in one step, and never a
// file other than the one named.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/editor_state.h"
#include "platform/drive.h"
#include "tests/tools/zebmap_scratch.h"
#include "tools/zebmap/map_reading.h"
#include "tools/zebmap/map_writing.h"

namespace {

using zebmap_testing::ReadBytes;
using zebmap_testing::ScratchFolder;
using zebmap_testing::WriteBytes;
namespace fs = std::filesystem;

// The cells run from -1 to 15 and start again: cell 0 holds -1, cell 16 holds 15, cell 17 holds
// -1. So the text has a minus sign, numbers of one and two digits, and values on both sides of the
// field types 0..14.
editor::Grid Sample() {
  editor::Grid grid{};
  for (int i = 0; i < editor::MapCells; ++i)
    grid[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i % 17 - 1);
  return grid;
}

TEST(ZebmapWriting, WritesTheEditorsBytesOverAnOldFileAndPutsTheDriveBack) {
  ScratchFolder folder;
  // The drive's folder is one setting for the whole process. Giving it a known value here lets the
  // check after the write tell that the old folder came back.
  platform::SetDriveFolder("/the/drive/before");
  // 20000 bytes are more than the new text can have (1920 numbers of at most two characters and a
  // blank make 5760), so an old tail left in place would fail the comparison.
  WriteBytes(folder / "level.map", std::string(20000, 'x'));
  std::string error;
  ASSERT_TRUE(zebmap::WriteMapFile(folder / "level.map", Sample(), error)) << error;
  EXPECT_EQ(ReadBytes(folder / "level.map"), zebmap::MapFileText(Sample()));
  EXPECT_EQ(platform::DriveFolder(), "/the/drive/before");
  // Only the map is in the folder: the temporary file is gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

TEST(ZebmapWriting, LeavesTheEditorsMapAsItWas) {
  ScratchFolder folder;
  editor::Grid before{};
  before.fill(5);
  // The editor's map is a global. Fives in each cell differ from Sample(), so a write that left
  // its own grid there would show.
  editor::MapGrid = before;
  std::string error;
  ASSERT_TRUE(zebmap::WriteMapFile(folder / "level.map", Sample(), error)) << error;
  EXPECT_EQ(ReadBytes(folder / "level.map"), zebmap::MapFileText(Sample()));
  EXPECT_EQ(editor::MapGrid, before);
  // Later tests in the same process must not start with the grid of fives.
  editor::ResetEditorState();
}

TEST(ZebmapWriting, NamesDosCanHoldIncludeUmlautsAndRelativePaths) {
  ScratchFolder folder;
  std::string error;
  ASSERT_TRUE(zebmap::WriteMapFile(folder / "Käse.map", Sample(), error)) << error;
  EXPECT_EQ(ReadBytes(folder / "Käse.map"), zebmap::MapFileText(Sample()));
  const fs::path before = fs::current_path();
  fs::current_path(folder.Path());
  const bool relative = zebmap::WriteMapFile("rel.map", Sample(), error);
  // The current folder belongs to the process, so it is put back before ASSERT_TRUE, which leaves
  // the test on failure and would strand later tests in the scratch folder.
  fs::current_path(before);
  ASSERT_TRUE(relative) << error;
  EXPECT_EQ(ReadBytes(folder / "rel.map"), zebmap::MapFileText(Sample()));
}

// Linux tells capitals apart: of names that differ in case only, the one
// named is written and the others stay.
TEST(ZebmapWriting, WritesTheFileNamedBesideOthersInOtherCapitals) {
  ScratchFolder folder;
  WriteBytes(folder / "TWIN.MAP", "keep");
  WriteBytes(folder / "twin.map", "old");
  std::string error;
  ASSERT_TRUE(zebmap::WriteMapFile(folder / "twin.map", Sample(), error)) << error;
  EXPECT_EQ(ReadBytes(folder / "twin.map"), zebmap::MapFileText(Sample()));
  EXPECT_EQ(ReadBytes(folder / "TWIN.MAP"), "keep");
}

TEST(ZebmapWriting, RefusesWhatTheDriveWouldWriteElsewhereOrNotAtAll) {
  ScratchFolder folder;
  WriteBytes(folder / "Other.map", "keep");
  WriteBytes(folder / "TWIN.MAP", "keep");
  WriteBytes(folder / "twin.map", "keep");
  WriteBytes(folder / "locked.map", "keep");
  // Renaming a new file over a read-only one needs write permission on the folder, not on the
  // file, so the refusal has to come from the file's own permissions.
  fs::permissions(folder / "locked.map", fs::perms::owner_read);
  fs::create_directory(folder / "folder.map");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a+b.map", "a name DOS does not accept"},
      {".hidden.map", "a name DOS does not accept"},
      {"con.map", "a name DOS does not accept"},  // DOS would open the console
      {"LPT1.MAP", "a name DOS does not accept"},
      {"euro\xe2\x82\xac.map", "a file name with characters DOS cannot show"},
      {"missing/x.map", "no such folder"},
      {"other.map", "another file in its folder has the same name but for case"},
      {"Twin.map", "another file in its folder has the same name but for case"},
      {"locked.map", "could not be written: the file is read-only"},
      {"folder.map", "could not be written: Is a directory"},
  };
  for (const auto& [name, reason] : cases) {
    std::string error;
    EXPECT_FALSE(zebmap::WriteMapFile(folder / name, Sample(), error)) << name;
    // rfind from position 0 can match at the start alone: the message must begin with the path and
    // the reason, and what follows is left open.
    EXPECT_EQ(error.rfind(folder / name + ": " + reason, 0), 0u) << error;
  }
  EXPECT_EQ(ReadBytes(folder / "Other.map"), "keep");
  EXPECT_EQ(ReadBytes(folder / "locked.map"), "keep");
  EXPECT_EQ(ReadBytes(folder / "TWIN.MAP"), "keep");
  EXPECT_EQ(ReadBytes(folder / "twin.map"), "keep");
  // Where capitals count, Other.map does not answer for other.map, so this shows that no second
  // file was made beside it.
  EXPECT_FALSE(fs::exists(folder / "other.map"));
  EXPECT_FALSE(fs::exists(folder / "Twin.map"));
  EXPECT_FALSE(fs::exists(folder / "a+b.map"));
}

}  // namespace
