// The map history's library: entry names that sort by time and name the
// reason and the map, the drive folder beside each entry, dedup against the
// newest entry, the bound, the settings from the environment, and folders
// that refuse entries (one line on standard error, no hang on a FIFO).
#include "history/history.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/temp_drive.h"

namespace {

namespace fs = std::filesystem;
using history::Reason;
using testing_support::FolderEntries;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// Gives each test its own temporary folder and points the library's settings, which outlive a test
// object, at a history folder inside it.
class HistoryTest : public ::testing::Test {
 protected:
  HistoryTest() {
    std::string pattern = (fs::temp_directory_path() / "zeb-history-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so the pattern must be a writable string and is
    // read only after the call. ADD_FAILURE is used because the fatal assertions return from the
    // function, which a constructor does not allow.
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temporary folder";
    root_ = pattern;
    Use(root_ / "history");
  }
  ~HistoryTest() override {
    // Turns the history off before the folder goes, so that code running after this test does not
    // keep entries in a removed place.
    history::Use({});
    // The error code overloads report through this variable instead of throwing, which matters in
    // a destructor.
    std::error_code error;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(root_, error);
  }
  void Use(const fs::path& folder, std::size_t keep = history::DefaultKeep) {
    history::Use({folder.string(), keep});
  }
  // Only names the folder. The library makes it when it first keeps an entry, and one test relies
  // on it being absent until then.
  fs::path Folder() const { return root_ / "history"; }

  fs::path root_;
};

// The text of 1920 equal numbers, each followed by a blank. Different values give different bytes,
// which a test needs whenever it wants a second entry and not a duplicate.
std::string MapOf(int value) {
  std::string text;
  for (int i = 0; i < 1920; ++i) text += std::to_string(value) + " ";
  return text;
}

TEST_F(HistoryTest, AnEntryIsTheMapByteForByteNamedByTimeReasonAndName) {
  // The two clock readings enclose the call. The earlier one is rounded down to milliseconds for
  // the comparison, because the stamp has no finer part: an entry kept at .1239 is stamped .123,
  // which would lie before a reading of .1235.
  const auto before = std::chrono::system_clock::now();
  const auto path = history::Keep(MapOf(7), Reason::FailedAutosave, "LEVEL1.MAP", "/games/c");
  const auto after = std::chrono::system_clock::now();
  ASSERT_TRUE(path);
  const std::string file = fs::path(*path).filename().string();
  // The ending .MAP of the given name is dropped and the entry gets its own .map, so the name
  // field read back is LEVEL1.
  EXPECT_TRUE(
      std::regex_match(file, std::regex(R"(\d{8}-\d{6}\.\d{3}_failed-autosave_LEVEL1\.map)")))
      << file;
  EXPECT_EQ(ReadBytes(*path), MapOf(7));
  const std::vector<history::Entry> entries = history::List(Folder().string());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].path, *path);
  EXPECT_EQ(entries[0].reason, "failed-autosave");
  EXPECT_EQ(entries[0].name, "LEVEL1");
  EXPECT_EQ(history::DriveFolderOf(entries[0]), "/games/c");
  // The stamp is the UTC time of keeping, to the millisecond.
  EXPECT_GE(entries[0].time, std::chrono::floor<std::chrono::milliseconds>(before));
  EXPECT_LE(entries[0].time, after);
  // Only the entry and its drive file are in the folder: no temporary left.
  EXPECT_EQ(FolderEntries(Folder()).size(), 2u);
}

TEST_F(HistoryTest, NamesSortAsTheEntriesWereWrittenEvenWithinOneMillisecond) {
  const Reason reasons[] = {Reason::New,    Reason::Load,   Reason::Autosave,
                            Reason::Save,   Reason::Break,  Reason::FailedAutosave,
                            Reason::Zebmap, Reason::Restore};
  int value = 0;
  // Eight calls in a row can fall within one millisecond, and equal stamps would leave the order
  // to the reason that follows in the file name. Each map has its own value, since an equal one
  // would not be written.
  for (const Reason reason : reasons) ASSERT_TRUE(history::Keep(MapOf(++value), reason, "", ""));
  const auto entries = history::List(Folder().string());
  ASSERT_EQ(entries.size(), std::size(reasons));
  // For i = 0 written is 7, the last reason, and its map holds the value 8.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Newest first: the last kept is listed first.
    const std::size_t written = std::size(reasons) - 1 - i;
    EXPECT_EQ(entries[i].reason, history::ReasonName(reasons[written]));
    EXPECT_EQ(ReadBytes(entries[i].path), MapOf(static_cast<int>(written) + 1));
    EXPECT_EQ(entries[i].name, "");
  }
}

TEST_F(HistoryTest, TheNameInTheFileNameIsOneEveryFileSystemTakes) {
  struct Case {
    std::string name, field;
  };
  // The ending .map goes in either case while .txt stays, and each of the nine special characters
  // becomes an underscore. A name with an underscore of its own must come back whole, although
  // underscores also separate the fields of the file name.
  const Case cases[] = {
      {"auto.map", "auto"},
      {"LEVEL1.MAP", "LEVEL1"},
      {"level.txt", "level.txt"},
      {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
      {"K\xc3\xa4se_2.map", "K\xc3\xa4se_2"},
      // Cut to 64 bytes at a whole character: 63 letters and no half "ä".
      {std::string(63, 'x') + "\xc3\xa4" + "yy", std::string(63, 'x')},
  };
  for (const Case& c : cases) {
    // The name doubles as the map's content, so that every case differs from the newest entry and
    // is really written.
    const auto path = history::Keep(c.name, Reason::Zebmap, c.name, "");
    ASSERT_TRUE(path) << c.name;
    EXPECT_EQ(history::List(Folder().string()).front().name, c.field) << c.name;
  }
}

TEST_F(HistoryTest, AnEntryEqualToTheNewestIsNotWrittenAgain) {
  const auto first = history::Keep(MapOf(1), Reason::Save, "A.map", "/c");
  // Reason, name and drive folder all differ from the first call; only the bytes decide whether an
  // entry is a duplicate.
  const auto again = history::Keep(MapOf(1), Reason::Break, "B.map", "/d");
  ASSERT_TRUE(first);
  EXPECT_EQ(again, first);  // where the bytes are: the entry already there
  EXPECT_EQ(history::List(Folder().string()).size(), 1u);
  // Only the newest counts: the same map after another one is kept again.
  ASSERT_TRUE(history::Keep(MapOf(2), Reason::Save, "A.map", "/c"));
  // The newest entry now holds 2, so the map with 1 is written although an older entry has the
  // same bytes.
  ASSERT_TRUE(history::Keep(MapOf(1), Reason::Save, "A.map", "/c"));
  EXPECT_EQ(history::List(Folder().string()).size(), 3u);
}

TEST_F(HistoryTest, TheNewestEntriesAreKeptAndOlderOnesRemovedOldestFirst) {
  Use(Folder(), 3);
  fs::create_directories(Folder());
  // Has no entry name, so it must neither count towards the bound of 3 nor be removed with the old
  // entries.
  WriteBytes(Folder() / "notes.txt", "mine");
  for (int value = 1; value <= 5; ++value)
    ASSERT_TRUE(history::Keep(MapOf(value), Reason::Save, "m" + std::to_string(value), "/c"));
  const auto entries = history::List(Folder().string());
  ASSERT_EQ(entries.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // Of the maps 1 to 5 the entries left are 5, 4 and 3, newest first.
    EXPECT_EQ(ReadBytes(entries[static_cast<std::size_t>(i)].path), MapOf(5 - i));
    EXPECT_EQ(history::DriveFolderOf(entries[static_cast<std::size_t>(i)]), "/c");
  }
  // Three entries, their three drive files, and the file that is no entry.
  EXPECT_EQ(FolderEntries(Folder()).size(), 7u);
  EXPECT_EQ(ReadBytes(Folder() / "notes.txt"), "mine");
}

TEST_F(HistoryTest, OffWritesNothingAndMakesNoFolder) {
  // Settings with an empty folder mean that the history is off; Keep then returns no path and
  // stays silent.
  history::Use({});
  testing::internal::CaptureStderr();
  EXPECT_FALSE(history::Keep(MapOf(1), Reason::New, "x", "/c"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(fs::exists(Folder()));
}

TEST_F(HistoryTest, SettingsComeFromTheEnvironment) {
  struct Case {
    const char* history;  // nullptr: unset
    const char* keep;
    std::string folder;
    std::size_t kept;
    bool problem;
  };
  // With ZEB_HISTORY unset the folder comes from XDG_STATE_HOME, and "off" in either case gives an
  // empty folder. A count that is zero, negative or not wholly a number falls back to 1000 and
  // reports a problem, but the folder given beside it still holds.
  const Case cases[] = {
      {nullptr, nullptr, "/state/zeb-editor/history", 1000, false},
      {"off", nullptr, "", 1000, false},
      {"OFF", "5", "", 5, false},
      {"/elsewhere", "5", "/elsewhere", 5, false},
      {"/elsewhere", "0", "/elsewhere", 1000, true},
      {"/elsewhere", "-3", "/elsewhere", 1000, true},
      {"/elsewhere", "12x", "/elsewhere", 1000, true},
  };
  ::setenv("XDG_STATE_HOME", "/state", 1);
  for (const Case& c : cases) {
    // setenv needs a real string, so a null entry in the table has to become unsetenv.
    if (c.history)
      ::setenv("ZEB_HISTORY", c.history, 1);
    else
      ::unsetenv("ZEB_HISTORY");
    if (c.keep)
      ::setenv("ZEB_HISTORY_KEEP", c.keep, 1);
    else
      ::unsetenv("ZEB_HISTORY_KEEP");
    // Made anew for each case, so that a message from an earlier one cannot be taken for this
    // one's.
    std::string problem;
    const history::Settings settings = history::SettingsFromEnvironment(problem);
    EXPECT_EQ(settings.folder, c.folder) << (c.history ? c.history : "unset");
    EXPECT_EQ(settings.keep, c.kept) << (c.keep ? c.keep : "unset");
    EXPECT_EQ(!problem.empty(), c.problem) << problem;
  }
  ::unsetenv("ZEB_HISTORY_KEEP");
  ::unsetenv("XDG_STATE_HOME");
  ::setenv("ZEB_HISTORY", "off", 1);
}

// A folder that refuses entries: nothing is kept, one line on standard error
// however often it is asked, and nothing blocks.
TEST_F(HistoryTest, AFolderThatRefusesEntriesIsToldOnceAndNeverBlocks) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing; each gets the
    // history folder and puts its obstacle there or at its parent.
    void (*make)(const fs::path& folder);
  };
  const Case cases[] = {
      {"a file in the way", [](const fs::path& folder) { WriteBytes(folder, "x"); }},
      {"a FIFO in the way",
       [](const fs::path& folder) { ASSERT_EQ(::mkfifo(folder.c_str(), 0600), 0); }},
      {"below a file", [](const fs::path& folder) { WriteBytes(folder.parent_path(), "x"); }},
      {"read-only",
       [](const fs::path& folder) {
         fs::create_directories(folder);
         fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
       }},
  };
  for (const Case& c : cases) {
    const fs::path base = root_ / c.what;
    fs::create_directories(base);
    // For "below a file" the parent itself becomes a regular file, so the history folder cannot be
    // created under it.
    const fs::path folder =
        std::string(c.what) == "below a file" ? base / "file" / "history" : base / "history";
    c.make(folder);
    // Permission bits do not stop a privileged user such as root. If the folder is still writable
    // the case would prove nothing and is skipped.
    if (std::string(c.what) == "read-only" && ::access(folder.c_str(), W_OK) == 0) continue;
    Use(folder);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(history::Keep(MapOf(1), Reason::Save, "a", "/c")) << c.what;
    // A second, different map, so that a missing entry cannot be put down to the duplicate check.
    // Both calls together may write one line, which is counted below.
    EXPECT_FALSE(history::Keep(MapOf(2), Reason::Save, "b", "/c")) << c.what;
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(told.starts_with("zeb-editor: cannot keep a map in the map history " +
                                 folder.string() + ": "))
        << c.what << ": " << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << c.what << ": " << told;
    std::error_code error;
    // Gives the owner write permission again so that the destructor can empty the folder. Where
    // the path does not exist the error is ignored.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
  }
}

TEST_F(HistoryTest, AFileTooLargeForAMapIsToldAndNotKept) {
  testing::internal::CaptureStderr();
  // LargestEntry itself is still allowed: one byte more is refused with a message, and exactly
  // that size is kept at the end of the test.
  EXPECT_FALSE(history::Keep(std::string(history::LargestEntry + 1, '1'), Reason::Save, "a", ""));
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(history::List(Folder().string()).empty());
  EXPECT_TRUE(history::Keep(std::string(history::LargestEntry, '1'), Reason::Save, "a", ""));
}

// FIFOs where entries or their drive files belong are no entries: listing,
// reading and keeping go past them without opening them.
TEST_F(HistoryTest, FifosAmongTheEntriesAreNeverOpened) {
  ASSERT_TRUE(history::Keep(MapOf(1), Reason::Save, "a", "/c"));
  // A well-formed entry name with a stamp far in the future, so it sorts as the newest and is the
  // first candidate for both listing and the duplicate check. Opening a FIFO to read normally
  // waits for a writer, so a library that did so would hang here.
  const std::string newest = "29991231-235959.999_save_fifo.map";
  ASSERT_EQ(::mkfifo((Folder() / newest).c_str(), 0600), 0);
  const std::string entry = history::List(Folder().string()).front().path;
  // The drive file has the entry's name with .drive in place of .map. Replacing it by a FIFO must
  // make DriveFolderOf give an empty string.
  const fs::path drive_file = fs::path(entry).replace_extension(".drive");
  fs::remove(drive_file);
  ASSERT_EQ(::mkfifo(drive_file.c_str(), 0600), 0);

  EXPECT_EQ(history::List(Folder().string()).size(), 1u);
  EXPECT_EQ(history::DriveFolderOf(history::List(Folder().string()).front()), "");
  EXPECT_FALSE(history::ReadRegularFile((Folder() / newest).string()));
  // The duplicate check has to go past the FIFO to the newest regular entry and return its path.
  EXPECT_EQ(history::Keep(MapOf(1), Reason::Save, "a", "/c"), entry);
  EXPECT_TRUE(history::Keep(MapOf(2), Reason::Save, "b", "/c"));
  EXPECT_EQ(history::List(Folder().string()).size(), 2u);
}

}  // namespace
