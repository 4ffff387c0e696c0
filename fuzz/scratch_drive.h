// A throw-away drive C for the fuzzers: a fresh folder under $TMPDIR (or
// /dev/shm, whose syncs cost nothing), made the drive folder with its maps
// folder, and removed when the fuzzer ends.
#pragma once

#include <filesystem>
#include <string>

namespace fuzzing {

class ScratchDrive {
 public:
  // `purpose` names the folder, so that fuzzers running at once never share one.
  explicit ScratchDrive(const std::string& purpose);
  ~ScratchDrive();
  ScratchDrive(const ScratchDrive&) = delete;
  ScratchDrive& operator=(const ScratchDrive&) = delete;

  // The folder that holds the drive folder and nothing else.
  const std::filesystem::path& Root() const { return root_; }
  const std::filesystem::path& Drive() const { return drive_; }
  // zeb/zeb/eigene under the drive folder.
  std::filesystem::path MapsFolder() const { return drive_ / "zeb" / "zeb" / "eigene"; }

 private:
  std::filesystem::path root_;
  std::filesystem::path drive_;
};

}  // namespace fuzzing
