/*
 * Checks how the text of an emulator configuration yields a drive C folder, why such a folder is
 * passed over, and which drive a map file's path implies. MountedDriveC is tried on fixed strings
 * and then on random ones, with a made-up home folder. GameDriveProblem gets real folders under
 * the temporary folder, because its answer depends on what exists on disk.
 */
#include "startup/emulator_drive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "startup/drive_choice.h"

namespace {

using startup::MountedDriveC;

constexpr char Home[] = "/home/player";

// The last command wins: /first and then /second gives /second, and a later mount -u c takes the
// drive away while mount -u d leaves it. Section names, commands and drive letters match in
// capitals too. A path that is neither absolute nor begins with ~ gives nothing, and neither does
// a section header without its closing bracket.
TEST(EmulatorDrive, TheLastMountOfDriveCInAutoexec) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX paths; WindowsPathsAreAbsoluteWithADriveOrAShare has Windows'";
#endif
  struct Case {
    const char* config;
    std::optional<std::string> drive;
  };
  const Case cases[] = {
      {"[autoexec]\nmount c /games/dos\n", "/games/dos"},
      {"[autoexec]\r\nmount c /games/dos\r\n", "/games/dos"},
      {"[AutoExec]\nMOUNT C: /games/dos\nc:\n", "/games/dos"},
      {"[autoexec]\nmount c ~/dosgames\n", "/home/player/dosgames"},
      {"[autoexec]\nmount c ~\n", "/home/player"},
      {"[autoexec]\nmount c \"/my games/dos\" -t dir\n", "/my games/dos"},
      {"[autoexec]\n  @mount c /games/dos -freesize 1024\n", "/games/dos"},
      {"[autoexec]\nmount c /first\nmount c /second\n", "/second"},
      {"[autoexec]\nmount d /cdrom -t cdrom\nmount c /games\n", "/games"},
      // Only the [autoexec] section runs commands.
      {"[dosbox]\nmount c /not/here\n[autoexec]\nmount c /games\n[sdl]\nmount c /no\n", "/games"},
      {"[sdl]\nfullscreen=false\n", std::nullopt},
      {"mount c /outside/any/section\n", std::nullopt},
      {"[autoexec]\n# mount c /commented\n", std::nullopt},
      {"[autoexec]\nmount d /games\n", std::nullopt},
      {"[autoexec]\nmount c\n", std::nullopt},
      {"[autoexec]\nmount c relative/path\n", std::nullopt},
      {"[autoexec]\nmount c /games\nmount -u c\n", std::nullopt},
      {"[autoexec]\nmount c /games\nmount -u d\n", "/games"},
      {"[autoexec]\nmount c \"/unterminated quote\n", "/unterminated quote"},
      {"[autoexec\nmount c /games\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(MountedDriveC(c.config, Home), c.drive) << c.config;
  // Without a home folder ~ cannot become an absolute path, so there is no drive.
  EXPECT_EQ(MountedDriveC("[autoexec]\nmount c ~/games\n", ""), std::nullopt);
}

#ifdef _WIN32
// C:games is relative to the current folder of drive C and \games to the current drive, so neither
// counts as absolute, unlike d:/games or a path that begins with a server's name.
TEST(EmulatorDrive, WindowsPathsAreAbsoluteWithADriveOrAShare) {
  struct Case {
    const char* config;
    std::optional<std::string> drive;
  };
  const Case cases[] = {
      {"[autoexec]\r\nmount c C:\\games\\dos\r\n", "C:\\games\\dos"},
      {"[autoexec]\nMOUNT C: d:/games\n", "d:/games"},
      {"[autoexec]\nmount c \"C:\\My Games\\dos\" -t dir\n", "C:\\My Games\\dos"},
      {"[autoexec]\nmount c \\\\server\\games\n", "\\\\server\\games"},
      {"[autoexec]\nmount c ~/dosgames\n", "C:\\Users\\player/dosgames"},
      {"[autoexec]\nmount c games\\dos\n", std::nullopt},
      {"[autoexec]\nmount c \\games\n", std::nullopt},
      {"[autoexec]\nmount c C:games\n", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MountedDriveC(c.config, "C:\\Users\\player"), c.drive) << c.config;
}
#endif

// Bytes of any kind read without fail, and whatever comes out is absolute.
TEST(EmulatorDrive, AnyBytesAreReadWithoutFail) {
  // The fixed seed gives the same 2000 texts on every run, so a failure can be repeated.
  std::mt19937 random(7);
  const std::string pieces[] = {"[autoexec]", "mount", " c ", "\"", "~", "/x", "\n",  "\r",
                                "\t",         "-u",    "[",   "]",  "#", "\0", "\xff"};
  for (int round = 0; round < 2000; ++round) {
    std::string config;
    const int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) config += pieces[random() % std::size(pieces)];
    const auto drive = MountedDriveC(config, Home);
    // No drive is a valid outcome for random text; only a drive that was found is checked.
    if (drive) {
      EXPECT_EQ(drive->front(), '/') << config;
    }
  }
}

}  // namespace

// Why a configuration's drive C is passed over, against real folders: one
// with the game (in other capitals), one without, one missing.
TEST(EmulatorDrive, TellsWhyADriveCIsNotTheGames) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's folders.
  const fs::path top =
      fs::temp_directory_path() / ("zeb-drive-reasons-" + std::to_string(::getpid()));
  fs::create_directories(top / "game" / "ZEB" / "Zeb");
  fs::create_directories(top / "empty" / "zeb");
  const std::string game = (top / "game").string();
  const std::string empty = (top / "empty").string();
  const std::string missing = (top / "missing").string();
  struct Case {
    std::string config;
    std::string reason;
    std::string folder;
  };
  // The folder is reported even when it is turned down, as with the relative dosgames, and is
  // empty in the rows where no mount is in force. The quotes keep a temporary path with blanks in
  // one piece.
  const Case cases[] = {
      {"[autoexec]\nmount c \"" + game + "\"\n", "", game},
      {"[sdl]\nfullscreen=false\n", "no \"mount c\" in its [autoexec]", ""},
      {"[autoexec]\nmount c \"" + game + "\"\nmount -u c\n", "no \"mount c\" in its [autoexec]",
       ""},
      {"[autoexec]\nmount c dosgames\n", "its \"mount c\" path dosgames is not absolute",
       "dosgames"},
      {"[autoexec]\nmount c \"" + empty + "\"\n",
       "its drive C folder " + empty + " holds no zeb\\zeb", empty},
      {"[autoexec]\nmount c \"" + missing + "\"\n",
       "its drive C folder " + missing + " does not exist", missing},
  };
  for (const Case& c : cases) {
    std::string folder;
    EXPECT_EQ(startup::GameDriveProblem(c.config, Home, folder), c.reason) << c.config;
    EXPECT_EQ(folder, c.folder) << c.config;
  }
  fs::remove_all(top);
}

// The file must lie directly in zeb/zeb/eigene, in capitals or not, and what precedes that is the
// drive. A step through .. does not hide the folder, while a single zeb or a missing eigene gives
// an empty text.
TEST(EmulatorDrive, AMapInAZebZebEigeneFolderNamesItsDrive) {
  struct Case {
    const char* map;
    const char* drive;
  };
  const Case cases[] = {
      {"/games/dos/zeb/zeb/eigene/level1.map", "/games/dos"},
      {"/games/dos/ZEB/Zeb/EIGENE/LEVEL1.MAP", "/games/dos"},
      {"/games/dos/zeb/zeb/eigene/../eigene/a.map", "/games/dos"},
      {"/games/dos/zeb/eigene/a.map", ""},
      {"/games/dos/zeb/zeb/a.map", ""},
      {"/games/level1.map", ""},
      {"", ""},
  };
#ifdef _WIN32
  GTEST_SKIP() << "POSIX paths";
#endif
  for (const Case& c : cases) EXPECT_EQ(startup::DriveOfMapFile(c.map), c.drive) << c.map;
}
