// --history's lines and --restore's writing into the maps folder: the names
// it takes, an entry written back byte for byte under its own name or
// another, and an existing map of other content kept in the history first.
#include "history/restoring.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "platform/process.h"
#include "tests/support/temp_drive.h"

namespace {

namespace fs = std::filesystem;
using history::Reason;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// Writes 1920 numbers, each followed by one blank. Field 0 holds first, fields 1 to go_fields hold
// 6 and the rest 0. MapOf(3, 1) therefore begins "3 6 0 0 ", which the listing below counts as 2
// fields, 1 of them GO.
std::string MapOf(int first, int go_fields) {
  std::string text = std::to_string(first) + " ";
  for (int i = 1; i < 1920; ++i) text += i <= go_fields ? "6 " : "0 ";
  return text;
}

// The history folder lies inside the temporary drive. drive_ is built before the constructor body
// asks for its root, and the destructor body resets the history settings while drive_ still
// exists.
class RestoringTest : public ::testing::Test {
 protected:
  RestoringTest() { history::Use({(drive_.Root() / "history").string(), history::DefaultKeep}); }
  ~RestoringTest() override { history::Use({}); }
  std::size_t Entries() const { return history::List(history::InUse().folder).size(); }

  testing_support::TempDrive drive_;
};

TEST_F(RestoringTest, AListingLineNamesTheEntryItsFieldsAndItsDrive) {
  ASSERT_TRUE(history::Keep(MapOf(3, 1), Reason::FailedAutosave, "LEVEL1.map", "/games/c"));
  // The list starts with the newest entry, so this second entry becomes entries[0] and is number 1
  // in the listing.
  ASSERT_TRUE(history::Keep(MapOf(0, 0), Reason::New, "", "/games/d"));
  const auto entries = history::List(history::InUse().folder);
  // The blanks are counted because the columns must line up. "new" and 14 blanks are as wide as
  // "failed-autosave" and its 2, and an entry without a name shows "-" and 13 blanks where
  // LEVEL1.map has 4.
  EXPECT_TRUE(std::regex_match(history::ListingLine(1, entries[0]),
                               std::regex(R"(   1  \d{4}-\d\d-\d\d \d\d:\d\d:\d\d  new {14}- {13})"
                                          R"(0 fields     0 GO   /games/d)")))
      << history::ListingLine(1, entries[0]);
  EXPECT_TRUE(std::regex_match(
      history::ListingLine(2, entries[1]),
      std::regex(R"(   2  \S+ \S+  failed-autosave  LEVEL1\.map    2 fields     1 GO   /games/c)")))
      << history::ListingLine(2, entries[1]);
}

TEST_F(RestoringTest, ARestoreNameIsOneSWouldSaveUnderInEightCharacters) {
  struct Case {
    const char* name;
    bool taken;
  };
  // The limit of eight leaves out the extension: level1.map is taken, abcdefghi with its nine
  // letters is not. Device names are refused in either case of letters.
  const Case cases[] = {
      {"LEVEL1", true},     {"level1.map", true}, {"LEVEL1.MAP", true},   {"abcdefgh", true},
      {"abcdefghi", false}, {"", false},          {".map", false},        {"a b", false},
      {"a-b", false},       {"a\\b", false},      {"a:b", false},         {"a?b", false},
      {"CON", false},       {"lpt1", false},      {"K\xc3\xa4se", false},
  };
  for (const Case& c : cases) EXPECT_EQ(!history::RestoreNameProblem(c.name), c.taken) << c.name;
}

TEST_F(RestoringTest, AnEntryComesBackByteForByteUnderItsNameOrAnother) {
  ASSERT_TRUE(history::Keep(MapOf(1, 1), Reason::Save, "LEVEL1.map", "/c"));
  ASSERT_TRUE(history::Keep(MapOf(2, 1), Reason::Break, "", "/c"));
  testing::internal::CaptureStdout();
  // Number 2 is the older entry and goes back under its own name, LEVEL1.map. Number 1 was kept
  // without a name, so the next call has to supply one.
  EXPECT_EQ(history::RestoreEntry(2, std::nullopt), platform::ExitOk);
  EXPECT_EQ(history::RestoreEntry(1, std::string("broke.map")), platform::ExitOk);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(ReadBytes(drive_.Maps() / "LEVEL1.map"), MapOf(1, 1));
  EXPECT_EQ(ReadBytes(drive_.Maps() / "broke.map"), MapOf(2, 1));
  EXPECT_EQ(Entries(), 2u);  // new files: nothing replaced, nothing kept

  testing::internal::CaptureStderr();
  EXPECT_EQ(history::RestoreEntry(1, std::nullopt), platform::ExitUsage);  // no name of its own
  EXPECT_EQ(history::RestoreEntry(3, std::nullopt), platform::ExitUsage);
  // Numbers start at 1, so 0 is refused even with a usable name, as 3 is with only two entries.
  EXPECT_EQ(history::RestoreEntry(0, std::string("x")), platform::ExitUsage);
  EXPECT_EQ(history::RestoreEntry(2, std::string("a*b")), platform::ExitUsage);
  const std::string told = testing::internal::GetCapturedStderr();
  // Four refused calls must print four line ends in total.
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 4) << told;
}

TEST_F(RestoringTest, AMapOfOtherContentItReplacesIsKeptFirst) {
  // The capital extension matters: the entry is called level1.map, which on a case-sensitive file
  // system would be a second file beside this one.
  WriteBytes(drive_.Maps() / "LEVEL1.MAP", MapOf(9, 0));
  ASSERT_TRUE(history::Keep(MapOf(1, 1), Reason::Save, "level1.map", "/c"));
  testing::internal::CaptureStdout();
  EXPECT_EQ(history::RestoreEntry(1, std::nullopt), platform::ExitOk);
  testing::internal::GetCapturedStdout();
  // The existing file, found ignoring case, is replaced under its own name.
  EXPECT_EQ(ReadBytes(drive_.Maps() / "LEVEL1.MAP"), MapOf(1, 1));
  const auto entries = history::List(history::InUse().folder);
  ASSERT_EQ(entries.size(), 2u);
  // The replaced map is now the newest entry. It is recorded without its extension and as level1,
  // although the file on the drive is spelt LEVEL1.
  EXPECT_EQ(entries[0].reason, "restore");
  EXPECT_EQ(entries[0].name, "level1");
  EXPECT_EQ(ReadBytes(entries[0].path), MapOf(9, 0));
  // Restoring the same again replaces a map of the same content: nothing kept.
  testing::internal::CaptureStdout();
  // Keeping the old map moved the restored entry from number 1 to number 2.
  EXPECT_EQ(history::RestoreEntry(2, std::nullopt), platform::ExitOk);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Entries(), 2u);
}

// A file too large to be a map cannot go into the history: it stays.
TEST_F(RestoringTest, WhenTheOldMapCannotBeKeptItIsLeftAsItWas) {
  // One byte over the largest entry, so keeping the old file must fail, and the restore has to
  // stop before it writes.
  const std::string huge(history::LargestEntry + 1, '1');
  WriteBytes(drive_.Maps() / "level1.map", huge);
  ASSERT_TRUE(history::Keep(MapOf(1, 1), Reason::Save, "level1.map", "/c"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(history::RestoreEntry(1, std::nullopt), platform::ExitRestoreFailed);
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(ReadBytes(drive_.Maps() / "level1.map"), huge);
  EXPECT_EQ(Entries(), 1u);
}

}  // namespace
