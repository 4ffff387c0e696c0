// A scratch folder for the zebmap tests, removed with everything in it, and
// small file helpers.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace zebmap_testing {

class ScratchFolder {
 public:
  // mkdtemp writes the unique name over the six X in place, so it needs a changeable string; tests
  // running side by side get different folders.
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zebmap-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  // The error_code overloads keep a failed clean-up from throwing out of the destructor. Adding
  // the owner's rights first lets a folder that a test made read-only be emptied.
  ~ScratchFolder() {
    std::error_code error;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path_, error);
  }
  // A copy's destructor would delete the folder while the other object still uses it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::string& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// A missing file reads as an empty string, so check the size before indexing.
inline std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace zebmap_testing
