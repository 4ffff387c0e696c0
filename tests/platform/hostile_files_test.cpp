// The drive's file operations on hostile ground (POSIX): a link that is
// changed while a map is saved, pipes and devices where a map is expected,
// folders whose mode forbids reading their list. Whatever lies in the drive,
// no write lands outside it and no open waits for the other end of a pipe.
// The cases that could hang run in a child process that an alarm ends, so
// that a fault fails its test instead of stopping the whole run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/dos_files.h"
#include "platform/drive.h"
#include "platform/replacing_file.h"
#include "startup/emulator_drive.h"
#include "tests/support/temp_drive.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using testing_support::FolderEntries;
using testing_support::ReadBytes;
using testing_support::TempDrive;
using testing_support::WriteBytes;

constexpr char MapPath[] = "c:\\zeb\\zeb\\eigene\\x.map";
// Long enough for any of these operations, however slow the machine; it
// only turns a hang into a failure.
constexpr unsigned HangAlarmSeconds = 30;

// The exit code of `body` run in a child process, or 128 + the signal that
// ended it (SIGALRM when it hung).
int InChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(HangAlarmSeconds);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool Save(const std::string& dos_path, const std::string& text, std::string* reason = nullptr) {
  DosFileWriter file(dos_path);
  file.Write(text);
  const bool saved = file.Commit();
  if (reason) *reason = file.FailureReason();
  return saved;
}

// A pipe that never blocks whoever opens it to write: the test holds both
// ends and a thread drains what is written.
class DrainedPipe {
 public:
  explicit DrainedPipe(const fs::path& path) {
    EXPECT_EQ(::mkfifo(path.c_str(), 0666), 0);
    fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
    drain_ = std::thread([this] {
      char buffer[65536];
      pollfd wait{fd_, POLLIN, 0};
      while (!stop_)
        if (::poll(&wait, 1, 10) > 0)
          received_ += std::max<ssize_t>(0, ::read(fd_, buffer, sizeof buffer));
    });
  }
  ~DrainedPipe() {
    stop_ = true;
    drain_.join();
    ::close(fd_);
  }

 private:
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<long> received_{0};
  std::thread drain_;
};

TEST(HostileFiles, SavesThroughALinkChangedMeanwhileNeverWriteOutside) {
  TempDrive drive;
  TempDrive outside_drive;  // the world outside the drive
  const fs::path victim = outside_drive.Root() / "victim.txt";
  WriteBytes(victim, "not a map");
  platform::SetDriveFolder(drive.Root().string());
  DrainedPipe pipe(drive.Maps() / "pipe");
  // x.map is turned, again and again, from a link to the pipe in the maps
  // folder (a name the drive's check lets pass) into a link to the outside
  // file and back, each time in one rename.
  fs::create_symlink("pipe", drive.Maps() / "x.map");
  std::atomic<bool> stop{false};
  std::thread flipper([&] {
    const std::string to_pipe = (drive.Maps() / ".to-pipe").string();
    const std::string to_victim = (drive.Maps() / ".to-victim").string();
    const std::string target = (drive.Maps() / "x.map").string();
    while (!stop) {
      ::symlink("pipe", to_pipe.c_str());
      ::rename(to_pipe.c_str(), target.c_str());
      ::symlink(victim.c_str(), to_victim.c_str());
      ::rename(to_victim.c_str(), target.c_str());
    }
  });
  for (int i = 0; i < 3000 && ReadBytes(victim) == "not a map"; ++i) Save(MapPath, "1 2 3 ");
  stop = true;
  flipper.join();
  EXPECT_EQ(ReadBytes(victim), "not a map");
  EXPECT_EQ(FolderEntries(outside_drive.Root()), (std::vector<std::string>{"victim.txt", "zeb"}));
}

std::string Load(const std::string& dos_path) {
  DosFileReader file(dos_path);
  std::string text;
  while (const auto c = file.ReadByte()) text += static_cast<char>(*c);
  return text;
}

TEST(HostileFiles, LoadsThroughALinkChangedMeanwhileNeverReadOutside) {
  TempDrive drive;
  TempDrive outside_drive;
  const fs::path secret = outside_drive.Root() / "secret.map";
  WriteBytes(secret, "secret");
  platform::SetDriveFolder(drive.Root().string());
  WriteBytes(drive.Maps() / "inside.map", "1 ");
  fs::create_symlink("inside.map", drive.Maps() / "x.map");
  std::atomic<bool> stop{false};
  std::thread flipper([&] {
    const std::string to_inside = (drive.Maps() / ".in").string();
    const std::string to_secret = (drive.Maps() / ".out").string();
    const std::string target = (drive.Maps() / "x.map").string();
    while (!stop) {
      ::symlink("inside.map", to_inside.c_str());
      ::rename(to_inside.c_str(), target.c_str());
      ::symlink(secret.c_str(), to_secret.c_str());
      ::rename(to_secret.c_str(), target.c_str());
    }
  });
  int leaks = 0;
  for (int i = 0; i < 3000 && leaks == 0; ++i) leaks += Load(MapPath) == "secret";
  stop = true;
  flipper.join();
  EXPECT_EQ(leaks, 0);
  // Links that stay on the drive are followed, one after the other.
  fs::create_directory(drive.Root() / "other");
  WriteBytes(drive.Root() / "other" / "ok.map", "ok");
  fs::create_symlink("../../../other/ok.map", drive.Maps() / "relative.map");
  fs::create_symlink(drive.Maps() / "relative.map", drive.Maps() / "absolute.map");
  EXPECT_EQ(Load("c:\\zeb\\zeb\\eigene\\absolute.map"), "ok");
  fs::create_symlink("loop.map", drive.Maps() / "loop.map");
  EXPECT_EQ(Load("c:\\zeb\\zeb\\eigene\\loop.map"), "");
}

TEST(HostileFiles, AFolderSwappedForALinkOutsideTakesNoSave) {
  TempDrive drive;
  TempDrive outside_drive;
  const fs::path outside = outside_drive.Root() / "out";
  fs::create_directory(outside);
  platform::SetDriveFolder(drive.Root().string());
  fs::create_directory(drive.Root() / "real");
  fs::create_directory_symlink(drive.Root() / "real", drive.Maps() / "sub");
  std::atomic<bool> stop{false};
  std::thread flipper([&] {
    const std::string inside = (drive.Maps() / ".in").string();
    const std::string out = (drive.Maps() / ".out").string();
    const std::string target = (drive.Maps() / "sub").string();
    while (!stop) {
      ::symlink((drive.Root() / "real").c_str(), inside.c_str());
      ::rename(inside.c_str(), target.c_str());
      ::symlink(outside.c_str(), out.c_str());
      ::rename(out.c_str(), target.c_str());
    }
  });
  for (int i = 0; i < 3000 && FolderEntries(outside).empty(); ++i)
    Save("c:\\zeb\\zeb\\eigene\\sub\\new.map", "1 ");
  stop = true;
  flipper.join();
  EXPECT_EQ(FolderEntries(outside), std::vector<std::string>{});
}

TEST(HostileFiles, PipesAndDevicesOnTheDriveAreNoFilesAndNeverWait) {
  TempDrive drive;
  ASSERT_EQ(::mkfifo((drive.Maps() / "auto.map").c_str(), 0666), 0);
  ASSERT_EQ(::mkfifo((drive.Maps() / "pipe.map").c_str(), 0666), 0);
  fs::create_symlink("pipe.map", drive.Maps() / "topipe.map");
  // Nobody at the other end of the pipes: an open that waits for one never ends.
  for (const char* name : {"auto.map", "AUTO.MAP", "topipe.map"}) {
    const std::string path = std::string("c:\\zeb\\zeb\\eigene\\") + name;
    EXPECT_EQ(InChild([&] {
                std::string reason;
                if (Save(path, "1 ", &reason)) return 1;
                return reason == "it is a device or a pipe, not a file" ? 0 : 2;
              }),
              0)
        << "save " << name;
    EXPECT_EQ(InChild([&] {
                DosFileReader file(path);
                return file.Opened() || file.ReadByte() ? 1 : 0;
              }),
              0)
        << "load " << name;
  }
  const auto entries = FolderEntries(drive.Maps());
  EXPECT_EQ(entries, (std::vector<std::string>{"auto.map", "pipe.map", "topipe.map"}));
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(drive.Maps() / "auto.map")));
}

TEST(HostileFiles, AHostFileThatIsAPipeIsWrittenIntoWithoutWaiting) {
  TempDrive drive;
  const fs::path fifo = drive.Root() / "dump.pgm";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  // No reader: the write fails at once, and the pipe stays.
  EXPECT_EQ(InChild([&] {
              ReplacingFile out(fifo.string());
              return out.Write("P5") || out.Commit() ? 1 : 0;
            }),
            0);
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
  // With a reader, the bytes go into the pipe, as into /dev/stdout.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    ReplacingFile out(fifo.string());
    EXPECT_TRUE(out.Write("P5 dump"));
    EXPECT_TRUE(out.Commit());
  }
  char bytes[16] = {};
  EXPECT_EQ(::read(reader, bytes, sizeof bytes), 7);
  EXPECT_EQ(std::string(bytes), "P5 dump");
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
}

TEST(HostileFiles, AnEmulatorConfigurationTurnedIntoAPipeNeverStopsTheStart) {
  TempDrive home;
  const fs::path configs = home.Root() / ".dosbox";
  fs::create_directory(configs);
  fs::create_directories(home.Root() / "games" / "zeb" / "zeb");
  WriteBytes(configs / "real", "[autoexec]\nmount c " + (home.Root() / "games").string() + "\n");
  ASSERT_EQ(::mkfifo((configs / "pipe").c_str(), 0666), 0);
  fs::create_symlink("real", configs / "dosbox.conf");
  // The configuration is turned into a pipe, nobody at its other end, while
  // the start-up looks for the drive again and again.
  EXPECT_EQ(InChild([&] {
              ::setenv("HOME", home.Root().c_str(), 1);
              ::unsetenv("XDG_CONFIG_HOME");
              std::atomic<bool> stop{false};
              std::thread flipper([&] {
                const std::string next = (configs / ".next").string();
                const std::string target = (configs / "dosbox.conf").string();
                while (!stop) {
                  ::symlink("pipe", next.c_str());
                  ::rename(next.c_str(), target.c_str());
                  ::symlink("real", next.c_str());
                  ::rename(next.c_str(), target.c_str());
                }
              });
              int found = 0;
              for (int i = 0; i < 2000; ++i)
                found += startup::SearchEmulatorDrive().drive.has_value();
              stop = true;
              flipper.join();
              return found > 0 ? 0 : 1;
            }),
            0);
}

TEST(HostileFiles, FailedSavesAndFoldersTellTheRealReason) {
  TempDrive drive;
  TempDrive outside_drive;
  WriteBytes(outside_drive.Root() / "secret.map", "secret");
  platform::SetDriveFolder(drive.Root().string());
  fs::create_symlink(outside_drive.Root() / "secret.map", drive.Maps() / "leak.map");
  std::string reason;
  EXPECT_FALSE(Save("c:\\zeb\\zeb\\eigene\\leak.map", "1 ", &reason));
  EXPECT_EQ(reason, "it leads outside the drive folder");
  EXPECT_FALSE(Save("c:\\zeb\\zeb\\eigene\\c*n.map", "1 ", &reason));
  EXPECT_EQ(reason, "not a name DOS accepts");
  // A drive folder that is not there (one that could not be made).
  const std::string missing = (drive.Root() / "no" / "drive").string();
  platform::SetDriveFolder(missing);
  EXPECT_FALSE(Save(MapPath, "1 ", &reason));
  EXPECT_EQ(reason, "the drive folder " + missing + " cannot be used: No such file or directory");
  FolderFailure failure;
  EXPECT_FALSE(CreateDosFolder(MapsFolder, &failure));
  EXPECT_EQ(failure.reason,
            "the drive folder " + missing + " cannot be used: No such file or directory");
  EXPECT_EQ(ReadBytes(outside_drive.Root() / "secret.map"), "secret");
}

}  // namespace
