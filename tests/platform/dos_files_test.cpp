/*
 * Checks the DOS file layer that maps paths on drive C to a folder of the host: resolving names,
 * reading, writing by commit and searching with wildcards. The tests work through DOS paths and
 * then compare with the folder as std::filesystem sees it. The drive folder is a setting of the
 * whole process, so a second TempDrive takes over as the drive until the setting is changed back.
 * Searches report through the global SearchError, which has to be read before the next search
 * call.
 */
#include "platform/dos_files.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>

#include "platform/drive.h"
#include "platform/host_system.h"
#include "tests/support/temp_drive.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using testing_support::FolderEntries;
using testing_support::ReadBytes;
using testing_support::TempDrive;
using testing_support::WriteBytes;

class DosFilesTest : public ::testing::Test {
 protected:
  // Built before each test body and destroyed after it, so the files of one test are not seen by
  // another.
  TempDrive drive;

  // Writes a file through the drive; the outcome of Commit.
  static bool Save(const std::string& dos_path, const std::string& text) {
    // Nothing is checked before Commit, whose result covers a refused name, a failed write and a
    // failed replacement alike.
    DosFileWriter file(dos_path);
    file.Write(text);
    return file.Commit();
  }
  static std::string Load(const std::string& dos_path) {
    // A file that will not open yields no bytes, so an empty result can mean missing or empty;
    // tests that must tell them apart ask Opened().
    DosFileReader file(dos_path);
    std::string text;
    while (const auto c = file.ReadByte()) text += static_cast<char>(*c);
    return text;
  }
  // The names a search delivers, with the SearchError after each step.
  static std::vector<std::string> Search(const std::string& pattern) {
    std::vector<std::string> names;
    SearchRecord record;
    // SearchError is the loop's only end condition, and the record carries the search from one
    // step to the next.
    for (FindFirstMatch(pattern, ArchiveAttribute, record); SearchError == SearchOk;
         FindNextMatch(record))
      names.push_back(record.RealName);
    // Without this check a search in a refused folder would look the same as one that found
    // nothing.
    EXPECT_EQ(SearchError, SearchNoMoreFiles);
    return names;
  }
};

TEST_F(DosFilesTest, ResolvesUnderTheDriveIgnoringCase) {
  // Stored in mixed case, so the table can ask for it in capitals and in small letters.
  WriteBytes(drive.Maps() / "Lev1.map", "x");
  struct Case {
    const char* dos_path;
    fs::path expected;  // relative to the drive folder
  };
  // Parts of the path that exist take their spelling on the disk, so LEV1.MAP gives Lev1.map and
  // ZEB gives zeb. A last part that does not exist stays as typed, as NEW.MAP does, since it will
  // name the new file. Bytes above 127 are converted: 84 hex becomes C3 A4.
  const Case cases[] = {
      {"c:\\zeb\\zeb\\eigene\\auto.map", "zeb/zeb/eigene/auto.map"},  // to be created: as given
      {"C:\\ZEB\\Zeb\\EIGENE\\NEW.MAP", "zeb/zeb/eigene/NEW.MAP"},
      {"c:\\zeb\\zeb\\eigene\\LEV1.MAP", "zeb/zeb/eigene/Lev1.map"},
      {"c:\\zeb\\zeb\\eigene\\lev1.map", "zeb/zeb/eigene/Lev1.map"},
      {"c:\\zeb\\zeb\\eigene\\@^_`.map", "zeb/zeb/eigene/@^_`.map"},
      {"c:\\zeb\\zeb\\eigene\\a b.map", "zeb/zeb/eigene/a b.map"},
      {"c:\\zeb\\zeb\\eigene\\K\x84se.map",
       "zeb/zeb/eigene/K\xC3\xA4se.map"},  // code page 437 to UTF-8
      {"c:\\zeb\\zeb\\graph", "zeb/zeb/graph"},
  };
  for (const Case& c : cases) {
    const auto resolved = ResolveDosPath(c.dos_path);
    // Ends the test on a refusal, because the next line dereferences the result.
    ASSERT_TRUE(resolved) << c.dos_path;
    EXPECT_EQ(fs::path(*resolved), drive.Root() / c.expected) << c.dos_path;
  }
}

TEST_F(DosFilesTest, ExactNameWinsOverOneDifferingInCase) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows keeps no two names that differ only in capitals";
#endif
  // Capitals come first in byte order, E being 45 hex and e 65 hex. So lev1.map, which matches
  // neither name exactly, finds LEV1.MAP.
  WriteBytes(drive.Maps() / "Lev1.map", "mixed");
  WriteBytes(drive.Maps() / "LEV1.MAP", "upper");
  EXPECT_EQ(Load("c:\\zeb\\zeb\\eigene\\Lev1.map"), "mixed");
  EXPECT_EQ(Load("c:\\zeb\\zeb\\eigene\\LEV1.MAP"), "upper");
  EXPECT_EQ(Load("c:\\zeb\\zeb\\eigene\\lev1.map"), "upper");  // the first in byte order
}

TEST_F(DosFilesTest, RejectsWhatDosRejects) {
  const char* const rejected[] = {
      "d:\\zeb\\zeb\\eigene\\a.map",      // another drive
      "zeb\\zeb\\eigene\\a.map",          // no drive
      "c:a.map",                          // relative to drive C
      "c:/zeb/zeb/eigene/a.map",          // "/" is no separator
      "c:\\",                             // no name at all
      "c:\\zeb\\zeb\\eigene\\",           // empty base name
      "c:\\zeb\\zeb\\eigene\\.map",       // empty base name
      "c:\\zeb\\\\eigene\\a.map",         // empty component
      "c:\\zeb\\zeb\\eigene\\.\\a.map",   // "."
      "c:\\zeb\\zeb\\eigene\\..\\a.map",  // ".."
      "c:\\..\\a.map",                    // ".." above the drive
      "c:\\zeb\\zeb\\eigene\\a:b.map",    // rejected characters, one each
      "c:\\zeb\\zeb\\eigene\\?.map",
      "c:\\zeb\\zeb\\eigene\\a*.map",
      "c:\\zeb\\zeb\\eigene\\a+b.map",
      "c:\\zeb\\zeb\\eigene\\a,b.map",
      "c:\\zeb\\zeb\\eigene\\a;b.map",
      "c:\\zeb\\zeb\\eigene\\a<b.map",
      "c:\\zeb\\zeb\\eigene\\a=b.map",
      "c:\\zeb\\zeb\\eigene\\a>b.map",
      "c:\\zeb\\zeb\\eigene\\a[b.map",
      "c:\\zeb\\zeb\\eigene\\a]b.map",
      "c:\\zeb\\zeb\\eigene\\a|b.map",
      "c:\\zeb\\zeb\\eigene\\a\"b.map",
      "c:\\zeb\\zeb\\eigene\\a\001b.map",  // a control code
      "c:\\zeb\\z?b\\eigene\\a.map",       // a wildcard in a folder
      "c:\\zeb\\zeb\\eigene\\con.map",     // device names, any case, any extension
      "c:\\zeb\\zeb\\eigene\\NUL",
      "c:\\zeb\\zeb\\eigene\\Aux.txt",
      "c:\\zeb\\zeb\\eigene\\prn.map",
      "c:\\zeb\\zeb\\eigene\\COM1.map",
      "c:\\zeb\\zeb\\eigene\\lpt9.map",
      "c:\\con\\a.map",  // a device as a folder
  };
  // The resolver, the writer and the reader must agree: a path refused by one and taken by another
  // would open a way around the name rules.
  for (const char* path : rejected) {
    EXPECT_FALSE(ResolveDosPath(path)) << path;
    EXPECT_FALSE(Save(path, "0 ")) << path;
    DosFileReader file(path);
    EXPECT_FALSE(file.Opened()) << path;
  }
  // No refused save may have left anything, be it a map, a temporary file or a new folder at the
  // root.
  EXPECT_EQ(FolderEntries(drive.Maps()), std::vector<std::string>{});
  EXPECT_EQ(FolderEntries(drive.Root()), std::vector<std::string>{"zeb"});
}

TEST_F(DosFilesTest, NothingOutsideTheDriveThroughLinks) {
#ifdef _WIN32
  GTEST_SKIP() << "links need privileges on Windows";
#endif
  // Its constructor makes it the current drive, which is why the setting is changed back below
  // before a DOS path is used. Declared second, it is destroyed first and hands the setting back
  // to the first drive, which then restores the original.
  TempDrive outside_drive;  // a second folder, standing for the world outside
  const fs::path outside = outside_drive.Root() / "outside";
  fs::create_directory(outside);
  WriteBytes(outside / "secret.map", "secret");
  platform::SetDriveFolder(drive.Root().string());
  // The links lie in the maps folder under ordinary names, so the name rules let them pass and
  // only the place they lead to can decide.
  fs::create_directory_symlink(outside, drive.Maps() / "out");
  fs::create_symlink(outside / "secret.map", drive.Maps() / "leak.map");
  fs::create_directory(drive.Root() / "inside");
  WriteBytes(drive.Root() / "inside" / "ok.map", "ok");
  fs::create_directory_symlink(drive.Root() / "inside", drive.Maps() / "in");

  EXPECT_FALSE(ResolveDosPath("c:\\zeb\\zeb\\eigene\\out\\secret.map"));
  EXPECT_FALSE(Save("c:\\zeb\\zeb\\eigene\\out\\new.map", "0 "));
  EXPECT_EQ(Load("c:\\zeb\\zeb\\eigene\\out\\secret.map"), "");
  EXPECT_EQ(Load("c:\\zeb\\zeb\\eigene\\leak.map"), "");
  SearchRecord record;
  // A folder that leads off the drive counts as not found, whereas the search of the maps folder
  // below succeeds and merely leaves leak.map out.
  FindFirstMatch("c:\\zeb\\zeb\\eigene\\out\\*.map", ArchiveAttribute, record);
  EXPECT_EQ(SearchError, SearchPathNotFound);
  EXPECT_EQ(Search("c:\\zeb\\zeb\\eigene\\*.map"), std::vector<std::string>{});
  // Had the refused save gone through the link, new.map would stand here beside secret.map.
  EXPECT_EQ(FolderEntries(outside), std::vector<std::string>{"secret.map"});
  // A link that stays on the drive is followed.
  EXPECT_EQ(Load("c:\\zeb\\zeb\\eigene\\in\\ok.map"), "ok");
}

TEST_F(DosFilesTest, SearchListsLinksThatStayOnTheDriveAndNoneThatLeaveIt) {
#ifdef _WIN32
  GTEST_SKIP() << "links need privileges on Windows";
#endif
  TempDrive outside_drive;
  const fs::path outside = outside_drive.Root() / "outside";
  fs::create_directory(outside);
  WriteBytes(outside / "secret.map", "secret");
  platform::SetDriveFolder(drive.Root().string());
  fs::create_directory(drive.Root() / "inside");
  WriteBytes(drive.Root() / "inside" / "ok.map", "ok");
  WriteBytes(drive.Maps() / "plain.map", "1 ");
  // The names ending in out.map leave the drive by an absolute path, a relative path or another
  // link, and dangling.map leads nowhere. The names ending in in.map reach ok.map in the same
  // three ways.
  const struct {
    const char* name;
    fs::path target;
  } links[] = {
      {"absout.map", outside / "secret.map"},
      {"relout.map", fs::relative(outside / "secret.map", drive.Maps())},
      {"chainout.map", drive.Maps() / "absout.map"},
      {"dangling.map", drive.Maps() / "missing.map"},
      {"absin.map", drive.Root() / "inside" / "ok.map"},
      {"relin.map", fs::path("..") / ".." / ".." / "inside" / "ok.map"},
      {"chainin.map", drive.Maps() / "relin.map"},
  };
  // A link can be made without its target being there, so the order of the table does not matter.
  for (const auto& link : links) fs::create_symlink(link.target, drive.Maps() / link.name);
  // Four of the eight names remain: the plain file and the three links that end on the drive. A
  // chain is judged by its final target, not by its first step.
  EXPECT_EQ(Search("c:\\zeb\\zeb\\eigene\\*.map"),
            (std::vector<std::string>{"absin.map", "chainin.map", "plain.map", "relin.map"}));
  // A folder reached through a link on the drive lists its own files.
  fs::create_directory_symlink(drive.Root() / "inside", drive.Maps() / "in");
  EXPECT_EQ(Search("c:\\zeb\\zeb\\eigene\\in\\*.map"), std::vector<std::string>{"ok.map"});
  // The drive itself reached through a link: its own files stay on it.
  const fs::path drive_link = outside_drive.Root() / "drive-link";
  fs::create_directory_symlink(drive.Root(), drive_link);
  platform::SetDriveFolder(drive_link.string());
  // The files now resolve to paths that do not begin with the link's own path. They stay listed
  // only if they are compared with the place the drive link leads to.
  EXPECT_EQ(Search("c:\\zeb\\zeb\\eigene\\*.map"),
            (std::vector<std::string>{"absin.map", "chainin.map", "plain.map", "relin.map"}));
}

TEST_F(DosFilesTest, WriterReplacesInOneStepAndLeavesNoTemporaryFile) {
  const std::string long_text(10000, '7');  // more than one buffer
  EXPECT_TRUE(Save("c:\\zeb\\zeb\\eigene\\a.map", long_text));
  EXPECT_EQ(ReadBytes(drive.Maps() / "a.map"), long_text);
  // Different capitals name the same file, so a.map is replaced and keeps its spelling; a second
  // file would show in the listing below.
  EXPECT_TRUE(Save("c:\\zeb\\zeb\\eigene\\A.MAP", "short"));
  EXPECT_EQ(ReadBytes(drive.Maps() / "a.map"), "short");
  EXPECT_EQ(FolderEntries(drive.Maps()), std::vector<std::string>{"a.map"});
  {
    // This writer goes out of scope without a Commit, and its destructor has to remove the
    // temporary file and leave a.map alone.
    DosFileWriter file("c:\\zeb\\zeb\\eigene\\a.map");
    file.Write("never committed");
    // While it is written, the new text is in a dot-named file beside the map.
    const auto entries = FolderEntries(drive.Maps());
    ASSERT_EQ(entries.size(), 2u);
    // The listing is sorted by bytes and a dot comes before a letter, so the temporary file is the
    // first entry.
    EXPECT_EQ(entries[0].front(), '.');
  }
  EXPECT_EQ(ReadBytes(drive.Maps() / "a.map"), "short");
  EXPECT_EQ(FolderEntries(drive.Maps()), std::vector<std::string>{"a.map"});
}

TEST_F(DosFilesTest, WriterKeepsTheModeOfTheFileItReplaces) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files have no POSIX permission bits";
#endif
  WriteBytes(drive.Maps() / "a.map", "old");
  // Group write is a right that a newly made file lacks under the common umask of 022, so finding
  // it afterwards shows that the mode was carried over from the old file.
  fs::permissions(drive.Maps() / "a.map", fs::perms::owner_read | fs::perms::owner_write |
                                              fs::perms::group_read | fs::perms::group_write);
  EXPECT_TRUE(Save("c:\\zeb\\zeb\\eigene\\a.map", "new"));
  EXPECT_EQ(fs::status(drive.Maps() / "a.map").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::group_write);
}

TEST_F(DosFilesTest, FailedWritesLeaveTheOldFileAndNoTrace) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no file size limit for a process (the full disk)";
#endif
  WriteBytes(drive.Maps() / "keep.map", "old map");
  WriteBytes(drive.Maps() / "ro.map", "read-only map");
  // The system alone would not refuse this: renaming a new file over an old one needs rights on
  // the folder, not on the file. The writer has to look at the mode itself.
  fs::permissions(drive.Maps() / "ro.map",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_directory(drive.Maps() / "folder.map");
  WriteBytes(drive.Root() / "afile", "");
  // Folder missing, a path component that is a file, a read-only target (DOS
  // refuses to overwrite it, whoever runs), a folder as target.
  EXPECT_FALSE(Save("c:\\zeb\\zeb\\nothere\\a.map", "0 "));
  EXPECT_FALSE(Save("c:\\afile\\a.map", "0 "));
  EXPECT_FALSE(Save("c:\\zeb\\zeb\\eigene\\ro.map", "0 "));
  EXPECT_FALSE(Save("c:\\zeb\\zeb\\eigene\\folder.map", "0 "));
  {
    // The disk fills: no write may go beyond 100 bytes.
    testing_support::FileSizeLimit limit(100);
    // 5000 bytes do not fit under the limit, so the temporary file breaks off and must not take
    // the place of keep.map. The limit ends with the block, before the files are read back.
    EXPECT_FALSE(Save("c:\\zeb\\zeb\\eigene\\keep.map", std::string(5000, '1')));
  }
  EXPECT_EQ(ReadBytes(drive.Maps() / "keep.map"), "old map");
  EXPECT_EQ(ReadBytes(drive.Maps() / "ro.map"), "read-only map");
  // Equality with the three prepared names also shows that none of the failures left a temporary
  // file.
  EXPECT_EQ(FolderEntries(drive.Maps()),
            (std::vector<std::string>{"folder.map", "keep.map", "ro.map"}));
  // A save makes the file only, not the folders that lead to it.
  EXPECT_FALSE(fs::exists(drive.Root() / "zeb" / "zeb" / "nothere"));
}

// Only the name is judged, so no drive is needed, and no value means that the name is allowed.
// Device names are found without their extension and in any case, and are quoted back as typed.
// com10 passes because its number has two digits.
TEST(DosNames, RefusalsSayWhy) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"lev1.map", std::nullopt},
      {"a:b.map", "DOS allows no \":\" in a name"},
      {"a\\b.map", "DOS allows no \"\\\" in a name"},
      {std::string("a\001.map"), "DOS allows no control character in a name"},
      {".map", "DOS takes no file of that name"},
      {"", "DOS takes no file of that name"},
      {"Con.txt", "\"Con\" is the name of a DOS device, not of a file"},
      {"lpt9", "\"lpt9\" is the name of a DOS device, not of a file"},
      {"com10.map", std::nullopt},
  };
  for (const auto& [name, refusal] : cases) EXPECT_EQ(DosNameRefusal(name), refusal) << name;
}

TEST_F(DosFilesTest, FailedWritesTellTheHostPathAndTheReason) {
  WriteBytes(drive.Maps() / "ro.map", "read-only map");
  fs::permissions(drive.Maps() / "ro.map", fs::perms::owner_read);
  fs::create_directory(drive.Maps() / "folder.map");
  // The writer reports its path as UTF-8 text, so the expected path goes through the same
  // conversion.
  const auto host = [](const fs::path& path) { return host_system::Utf8Of(path); };
#ifdef _WIN32
  const std::string no_folder = host_system::ErrorText(ERROR_PATH_NOT_FOUND);
#else
  const std::string no_folder = "No such file or directory";
#endif
  struct Case {
    const char* dos_path;
    std::string host_path;
    std::string reason;
  };
  // con.map is refused before it becomes a host path, so its path is empty. The other three have
  // one, even where the folder is missing.
  const Case cases[] = {
      {"c:\\zeb\\zeb\\eigene\\con.map", "", "not a name DOS accepts"},
      {"c:\\zeb\\zeb\\eigene\\ro.map", host(drive.Maps() / "ro.map"), "the file is read-only"},
      {"c:\\zeb\\zeb\\eigene\\folder.map", host(drive.Maps() / "folder.map"), "Is a directory"},
      {"c:\\zeb\\zeb\\nothere\\a.map", host(drive.Root() / "zeb" / "zeb" / "nothere" / "a.map"),
       no_folder},
  };
  for (const Case& c : cases) {
    // A failure while opening or writing does not throw; it stays in the writer and comes out
    // through Commit, HostPath and FailureReason.
    DosFileWriter file(c.dos_path);
    file.Write("0 ");
    EXPECT_FALSE(file.Commit()) << c.dos_path;
    EXPECT_EQ(file.HostPath(), c.host_path) << c.dos_path;
    EXPECT_EQ(file.FailureReason(), c.reason) << c.dos_path;
  }
}

TEST_F(DosFilesTest, ReaderDeliversEveryByteThenNothing) {
  std::string bytes;
  // 9000 bytes run through the 256 values 35 times and 40 more. A reader that stopped at a zero or
  // at Ctrl-Z, value 26, would deliver too little.
  for (int i = 0; i < 9000; ++i) bytes += static_cast<char>(i % 256);  // NULs and Ctrl-Z included
  WriteBytes(drive.Maps() / "bytes.map", bytes);
  DosFileReader file("c:\\zeb\\zeb\\eigene\\BYTES.MAP");
  EXPECT_TRUE(file.Opened());
  std::string read;
  while (const auto c = file.ReadByte()) read += static_cast<char>(*c);
  EXPECT_EQ(read, bytes);
  // Asking once more after the end gives nothing again.
  EXPECT_FALSE(file.ReadByte());

  DosFileReader missing("c:\\zeb\\zeb\\eigene\\missing.map");
  EXPECT_FALSE(missing.Opened());
  EXPECT_FALSE(missing.ReadByte());
  EXPECT_EQ(Load("c:\\zeb\\zeb\\eigene"), "");  // a folder reads as nothing
}

TEST_F(DosFilesTest, SearchDeliversOrdinaryFilesSortedIgnoringCase) {
  // Missing from the lists below are the names DOS could not hold: .hidden.map with its empty base
  // name, a+b.map with a refused character, and the one with an emoji. The two long names agree in
  // their first twelve characters and still count as two files.
  for (const char* name :
       {"b.map", "A.MAP", "c.Map", "notes.txt", ".hidden.map", "map", "verylongname2.map",
        "verylongname1.map", "a+b.map", "K\xC3\xA4se.map", "kz.map", "smile\xF0\x9F\x98\x80.map"})
    WriteBytes(drive.Maps() / host_system::PathOf(name), "");
#ifndef _WIN32
  // A name that is no UTF-8 (Windows' names are always UTF-16 text).
  WriteBytes(drive.Maps() / "bad\xFF.map", "");
#endif
  // The name fits the pattern, but a search with ArchiveAttribute must deliver files, not folders.
  fs::create_directory(drive.Maps() / "dir.map");
  // Beyond ASCII sorts after "z": "kz" before "Käse".
  const std::vector<std::string> expected = {
      "A.MAP", "b.map", "c.Map", "kz.map", "K\x84se.map", "verylongname1.map", "verylongname2.map"};
  EXPECT_EQ(Search("c:\\zeb\\zeb\\eigene\\*.map"), expected);
  EXPECT_EQ(Search("C:\\ZEB\\ZEB\\EIGENE\\*.MAP"), expected);  // and again, the same order
  // A question mark stands for one character, so kz.map is already too long.
  EXPECT_EQ(Search("c:\\zeb\\zeb\\eigene\\?.map"),
            (std::vector<std::string>{"A.MAP", "b.map", "c.Map"}));
  // A lone star also matches a name without an extension, such as map. The refused names and the
  // folder stay out here too, which shows that it was not the pattern that held them back.
  EXPECT_EQ(Search("c:\\zeb\\zeb\\eigene\\*"),
            (std::vector<std::string>{"A.MAP", "b.map", "c.Map", "kz.map", "K\x84se.map", "map",
                                      "notes.txt", "verylongname1.map", "verylongname2.map"}));
}

TEST_F(DosFilesTest, FoundNameIsTwelveCharactersZeroFilled) {
  WriteBytes(drive.Maps() / "verylongname1.map", "");
  WriteBytes(drive.Maps() / "ab.map", "");
  SearchRecord record;
  // Old contents in the field make a byte that the search fails to clear visible.
  record.FoundName.fill('x');
  FindFirstMatch("c:\\zeb\\zeb\\eigene\\*.map", ArchiveAttribute, record);
  ASSERT_EQ(SearchError, SearchOk);
  // The explicit length makes the zeros take part in the comparison: 6 characters and 7 zeros fill
  // the 13 places.
  EXPECT_EQ(std::string(record.FoundName.data(), FoundNameSize),
            std::string("ab.map\0\0\0\0\0\0\0", 13));
  FindNextMatch(record);
  ASSERT_EQ(SearchError, SearchOk);
  // Of the 17 characters twelve are kept, and the 13th place is the closing zero. Only RealName
  // still tells this file from another with the same beginning.
  EXPECT_EQ(std::string(record.FoundName.data(), FoundNameSize), std::string("verylongname\0", 13));
  EXPECT_EQ(record.RealName, "verylongname1.map");
  FindNextMatch(record);
  EXPECT_EQ(SearchError, SearchNoMoreFiles);
  // Going on after the end repeats the result and does not start the search over.
  FindNextMatch(record);
  EXPECT_EQ(SearchError, SearchNoMoreFiles);
}

TEST_F(DosFilesTest, SearchErrors) {
  // One record serves four searches, so a new first search must not depend on what the last one
  // left in it. An existing but empty folder ends with no more files; a missing folder, a path
  // with two dots and another drive all give path not found.
  SearchRecord record;
  FindFirstMatch("c:\\zeb\\zeb\\eigene\\*.map", ArchiveAttribute, record);
  EXPECT_EQ(SearchError, SearchNoMoreFiles);  // an empty folder
  FindFirstMatch("c:\\zeb\\zeb\\missing\\*.map", ArchiveAttribute, record);
  EXPECT_EQ(SearchError, SearchPathNotFound);
  FindFirstMatch("c:\\zeb\\..\\*.map", ArchiveAttribute, record);
  EXPECT_EQ(SearchError, SearchPathNotFound);
  FindFirstMatch("d:\\*.map", ArchiveAttribute, record);
  EXPECT_EQ(SearchError, SearchPathNotFound);
}

TEST_F(DosFilesTest, MapsFolderIsCreatedOrFoundIgnoringCase) {
  EXPECT_TRUE(fs::is_directory(drive.Maps()));  // created by TempDrive through CreateMapsFolder

  // Takes over as the current drive, so CreateMapsFolder and the DOS paths from here on act on
  // other and not on drive.
  TempDrive other;
  // The constructor has already made the folders in small letters; they have to go so that only
  // the capitals are there to be found.
  fs::remove_all(other.Root() / "zeb");
  fs::create_directories(other.Root() / "ZEB" / "Zeb" / "EIGENE");
  platform::CreateMapsFolder();
  // A single entry on each level proves that the existing folders were used. On a host that tells
  // capitals apart, a second zeb would otherwise appear beside ZEB.
  EXPECT_EQ(FolderEntries(other.Root()), std::vector<std::string>{"ZEB"});
  EXPECT_EQ(FolderEntries(other.Root() / "ZEB" / "Zeb"), std::vector<std::string>{"EIGENE"});
  EXPECT_TRUE(Save(std::string(platform::MapsFolder) + "auto.map", "0 "));
  EXPECT_EQ(ReadBytes(other.Root() / "ZEB" / "Zeb" / "EIGENE" / "auto.map"), "0 ");

  // A file in the folder's place: the start-up goes on, saving fails.
  fs::remove_all(other.Root() / "ZEB");
  WriteBytes(other.Root() / "zeb", "");
  platform::CreateMapsFolder();
  EXPECT_FALSE(Save(std::string(platform::MapsFolder) + "auto.map", "0 "));

  // A drive folder that does not exist yet is made, with the maps folder.
  platform::SetDriveFolder((other.Root() / "new" / "drive").string());
  platform::CreateMapsFolder();
  EXPECT_TRUE(fs::is_directory(other.Root() / "new" / "drive" / "zeb" / "zeb" / "eigene"));
}

}  // namespace
