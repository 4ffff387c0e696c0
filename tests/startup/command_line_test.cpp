/*
 * Checks how ParseCommandLine turns arguments into Options and what HelpText says about drive C.
 * The parsing tests go through Parse, which supplies the program name and gives back either
 * options or nothing plus an error text. The help tests build a DriveChoice by hand and search the
 * returned text for whole lines or parts of them.
 */
#include "startup/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using startup::Options;
using startup::ParseCommandLine;

// Puts the program name in slot 0, where argv has it, so a test lists only the real arguments. No
// null pointer follows the last one, so the count is what bounds the array.
std::optional<Options> Parse(std::vector<const char*> args, std::string& error) {
  args.insert(args.begin(), "zeb-editor");
  return ParseCommandLine(static_cast<int>(args.size()), args.data(), error);
}

// Values come in both forms, as the next argument (--seed 42) and after an equals sign
// (--scale=3). A lone - is accepted as the value of --keys, and the ending of s.PNG is accepted in
// capitals.
TEST(CommandLine, TakesEveryOption) {
  std::string error;
  const auto o = Parse({"--drive-c", "/tmp/c", "--scale=3", "--fullscreen", "--seed", "42",
                        "--headless", "--keys", "-", "--dump-screen", "s.PNG", "--dump-text=t.txt"},
                       error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->drive_c, "/tmp/c");
  EXPECT_EQ(o->scale, 3);
  EXPECT_TRUE(o->fullscreen);
  EXPECT_EQ(o->seed, 42u);
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->keys_file, "-");
  EXPECT_EQ(o->dump_screen, "s.PNG");
  EXPECT_EQ(o->dump_text, "t.txt");
}

// A scale of 0 can only mean that none was given, because --scale 0 is rejected; a missing seed is
// an empty optional instead.
TEST(CommandLine, DefaultsWithoutOptions) {
  std::string error;
  const auto o = Parse({}, error);
  ASSERT_TRUE(o);
  EXPECT_FALSE(o->headless);
  EXPECT_EQ(o->scale, 0);
  EXPECT_FALSE(o->seed);
}

// Some rows fail only for what they combine or lack: --keys k.txt comes without the --headless of
// the accepted line above, and --history takes neither a name nor --restore. 4294967296 is 2^32,
// one more than 32 bits can hold. An empty argument is an error, while no argument at all is fine.
TEST(CommandLine, RejectsBadOptionsWithOneLine) {
  const std::vector<std::vector<const char*>> bad = {{"--bogus"},
                                                     {"--scale"},
                                                     {"--scale", "0"},
                                                     {"--scale", "2x"},
                                                     {"--seed", "-1"},
                                                     {"--seed", "4294967296"},
                                                     {"--dump-screen", "a.bmp"},
                                                     {"--keys", "k.txt"},
                                                     {"--headless=yes"},
                                                     {"--drive-c="},
                                                     {"one.map", "two.map"},
                                                     {""},
                                                     {"--restore"},
                                                     {"--restore", "0"},
                                                     {"--restore", "x"},
                                                     {"--restore", "1", "a", "b"},
                                                     {"--history", "--restore", "1"},
                                                     {"--history", "--headless"},
                                                     {"--restore", "1", "--seed", "3"},
                                                     {"--history", "name"}};
  for (const auto& args : bad) {
    // A new string for each row, so that an earlier row's message cannot pass for this one's.
    std::string error;
    EXPECT_FALSE(Parse(args, error)) << args[0];
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

// A -- ends the options, so --odd.map after it is a file name. Options may stand on either side of
// the name, and without a name map_file is empty.
TEST(CommandLine, AnArgumentThatIsNoOptionIsTheMapFile) {
  struct Case {
    std::vector<const char*> args;
    const char* map_file;
    bool from_desktop;
  };
  const Case cases[] = {
      {{"level1.map"}, "level1.map", false},
      {{"--from-desktop", "/home/u/dos/zeb/zeb/eigene/a.map"},
       "/home/u/dos/zeb/zeb/eigene/a.map",
       true},
      {{"--scale", "2", "Ärger.map", "--fullscreen"}, "Ärger.map", false},
      {{"--", "--odd.map"}, "--odd.map", false},
      {{"-"}, "-", false},
      {{}, "", false},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto o = Parse(c.args, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->map_file, c.map_file);
    EXPECT_EQ(o->from_desktop, c.from_desktop);
  }
}

TEST(CommandLine, TakesHistoryAndRestoreWithADriveOnly) {
  std::string error;
  auto o = Parse({"--drive-c", "/tmp/c", "--history"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->history);
  EXPECT_FALSE(o->restore);
  // The name after the number is optional: --drive-c following 12 is read as an option, so
  // restore_name stays empty.
  o = Parse({"--restore", "12", "--drive-c", "/tmp/c"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->restore, 12u);
  EXPECT_FALSE(o->restore_name);
  EXPECT_EQ(o->drive_c, "/tmp/c");
  o = Parse({"--restore=3", "lev1"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->restore, 3u);
  EXPECT_EQ(o->restore_name, "lev1");
}

TEST(CommandLine, HelpNamesTheDriveFolderAndWhereItComesFrom) {
  const startup::DriveChoice drive{"/home/u/zeb", startup::DriveOrigin::Environment, "", {}};
  const std::string help = startup::HelpText(drive, "");
  EXPECT_NE(help.find("Drive C is now: /home/u/zeb ($ZEB_DRIVE_C)\n"), std::string::npos);
  EXPECT_NE(help.find("  -h, --help "), std::string::npos);
  EXPECT_NE(help.find("Usage: zeb-editor [OPTION]... [MAP-FILE]\n"), std::string::npos);
  EXPECT_NE(startup::HelpText(drive, "it is gone").find("Drive C cannot be used: it is gone\n"),
            std::string::npos);
}

TEST(CommandLine, HelpListsTheEmulatorConfigurationsPassedOverAfterTheDrive) {
  const startup::DriveChoice drive{"/d",
                                   startup::DriveOrigin::Default,
                                   "",
                                   {{"/etc/new.conf", "no \"mount c\" in its [autoexec]"},
                                    {"/etc/old.conf", "its drive C folder /x holds no zeb\\zeb"}}};
  // One search for the three joined lines also proves their order and that nothing stands between
  // them.
  const std::string help = startup::HelpText(drive, "");
  EXPECT_NE(help.find("Drive C is now: /d (the default)\n"
                      "Passed over /etc/new.conf: no \"mount c\" in its [autoexec]\n"
                      "Passed over /etc/old.conf: its drive C folder /x holds no zeb\\zeb\n"),
            std::string::npos)
      << help;
}

}  // namespace
