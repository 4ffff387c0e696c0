// The DOS files on Windows' file system: a save that the system refuses
// leaves the old map whole and says why in the system's words, bytes stay
// exact, names beyond ASCII reach the disk as the characters they are, and a
// name that is no text converts without failing.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>

#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/host_system.h"
#include "tests/support/temp_drive.h"

namespace {

namespace fs = std::filesystem;
namespace hs = platform::host_system;
using testing_support::FolderEntries;
using testing_support::ReadBytes;
using testing_support::TempDrive;
using testing_support::WriteBytes;

constexpr char MapPath[] = "c:\\zeb\\zeb\\eigene\\lev1.map";
constexpr char OldMap[] = "1 2 3 ";

// A handle on the file for as long as it lives, shared as `share` allows.
class HeldOpen {
 public:
  HeldOpen(const fs::path& file, DWORD share)
      : handle_(CreateFileW(file.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << file;
  }
  ~HeldOpen() { CloseHandle(handle_); }
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;

 private:
  HANDLE handle_;
};

bool OneLine(const std::string& text) {
  return !text.empty() && text.find_first_of("\r\n") == std::string::npos;
}

TEST(DosFilesWindowsTest, ARefusedSaveLeavesTheOldMapWholeAndSaysWhy) {
  struct Case {
    const char* name;
    // Holds the map in some way while the save runs; the reason expected.
    std::function<std::string(const fs::path& map, const std::function<void()>& save)> hold;
  };
  const auto reasons = [](std::initializer_list<DWORD> codes) {
    std::string text;
    for (DWORD code : codes) text += "[" + hs::ErrorText(code) + "]";
    return text;
  };
  const Case cases[] = {
      {"open elsewhere without FILE_SHARE_DELETE",
       [&](const fs::path& map, const std::function<void()>& save) {
         HeldOpen reader(map, FILE_SHARE_READ | FILE_SHARE_WRITE);
         save();
         return reasons({ERROR_SHARING_VIOLATION, ERROR_ACCESS_DENIED});
       }},
      {"read-only attribute",
       [](const fs::path& map, const std::function<void()>& save) {
         SetFileAttributesW(map.c_str(), FILE_ATTRIBUTE_READONLY);
         save();
         return std::string("[the file is read-only]");
       }},
  };
  for (const Case& c : cases) {
    TempDrive drive;
    const fs::path map = drive.Maps() / "lev1.map";
    WriteBytes(map, OldMap);
    bool committed = true;
    std::string reason;
    const std::string expected = c.hold(map, [&] {
      platform::DosFileWriter writer(MapPath);
      writer.Write("4 5 6 7 ");
      committed = writer.Commit();
      reason = writer.FailureReason();
    });
    EXPECT_FALSE(committed) << c.name;
    EXPECT_NE(expected.find("[" + reason + "]"), std::string::npos)
        << c.name << ": " << reason << " is none of " << expected;
    EXPECT_TRUE(OneLine(reason)) << c.name << ": " << reason;
    EXPECT_EQ(ReadBytes(map), OldMap) << c.name;
    EXPECT_EQ(FolderEntries(drive.Maps()), std::vector<std::string>{"lev1.map"}) << c.name;
  }
}

// Line ends and Ctrl-Z go to the disk and come back as they are.
TEST(DosFilesWindowsTest, BytesStayExact) {
  TempDrive drive;
  const std::string bytes = "1 2\n3\r\n4\r\r\n\x1a 5\n";
  platform::DosFileWriter writer(MapPath);
  writer.Write(bytes);
  ASSERT_TRUE(writer.Commit()) << writer.FailureReason();
  EXPECT_EQ(ReadBytes(drive.Maps() / "lev1.map"), bytes);
  platform::DosFileReader reader(MapPath);
  std::string read;
  while (const auto c = reader.ReadByte()) read += static_cast<char>(*c);
  EXPECT_EQ(read, bytes);
}

// A code-page-437 name is the same characters on the disk (UTF-16 there),
// found again by the search and by a path in other capitals.
TEST(DosFilesWindowsTest, NamesBeyondAsciiAndInOtherCapitals) {
  TempDrive drive;
  platform::DosFileWriter writer("c:\\zeb\\zeb\\eigene\\K\x84se.map");
  writer.Write(OldMap);
  ASSERT_TRUE(writer.Commit()) << writer.FailureReason();
  EXPECT_EQ(ReadBytes(drive.Maps() / L"K\u00e4se.map"), OldMap);

  platform::SearchRecord record;
  platform::FindFirstMatch("c:\\ZEB\\zeb\\EIGENE\\*.MAP", platform::ArchiveAttribute, record);
  ASSERT_EQ(platform::SearchError, platform::SearchOk);
  EXPECT_EQ(record.RealName, "K\x84se.map");
  platform::FindNextMatch(record);
  EXPECT_EQ(platform::SearchError, platform::SearchNoMoreFiles);

  platform::DosFileReader reader("C:\\ZEB\\ZEB\\EIGENE\\K\x84SE.MAP");
  EXPECT_TRUE(reader.Opened());
  EXPECT_EQ(platform::ResolveDosPath("c:\\zeb\\zeb\\eigene\\k\x84se.map"),
            hs::Utf8Of(drive.Maps() / L"K\u00e4se.map"));
}

// UTF-16 names on the disk may hold a lone surrogate, which is no text: it
// converts without failing (the search goes on past it) into no DOS name.
TEST(DosFilesWindowsTest, ANameThatIsNoTextIsNoDosName) {
  const std::string name = hs::Utf8Of(fs::path(std::wstring(L"b\xD800.map")));
  EXPECT_EQ(name, "b\xEF\xBF\xBD.map");  // U+FFFD in its place
  EXPECT_FALSE(platform::Utf8ToCp437(name));
  EXPECT_EQ(hs::Utf8Of(hs::PathOf("K\xC3\xA4se\xFF.map")), "K\xC3\xA4se\xEF\xBF\xBD.map");
}

TEST(DosFilesWindowsTest, SystemReasonsAreOneLine) {
  for (const DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION,
                           ERROR_DISK_FULL, ERROR_INVALID_NAME}) {
    const std::string reason = hs::ErrorText(code);
    EXPECT_TRUE(OneLine(reason)) << code << ": [" << reason << "]";
    EXPECT_NE(reason.back(), ' ') << code;
  }
}

}  // namespace
