#include "startup/emulator_drive.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

namespace {

using startup::MountedDriveC;

constexpr char Home[] = "/home/player";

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
  EXPECT_EQ(MountedDriveC("[autoexec]\nmount c ~/games\n", ""), std::nullopt);
}

#ifdef _WIN32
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
  std::mt19937 random(7);
  const std::string pieces[] = {"[autoexec]", "mount", " c ", "\"", "~", "/x", "\n",  "\r",
                                "\t",         "-u",    "[",   "]",  "#", "\0", "\xff"};
  for (int round = 0; round < 2000; ++round) {
    std::string config;
    const int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) config += pieces[random() % std::size(pieces)];
    const auto drive = MountedDriveC(config, Home);
    if (drive) {
      EXPECT_EQ(drive->front(), '/') << config;
    }
  }
}

}  // namespace
