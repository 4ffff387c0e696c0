// zebmap's entry: the arguments in UTF-8, the map history from the
// environment, then the commands (commands.h), their output checked to have
// reached standard output.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "history/history.h"
#include "platform/host_system.h"
#include "platform/report.h"
#include "tools/zebmap/command_line.h"
#include "tools/zebmap/commands.h"

namespace {

// Standard output through stdio that keeps the system's reason for the
// first write that failed; nothing is written after it.
class StandardOutput : public std::streambuf {
 public:
  int error() const { return error_; }
  // Flushes and closes standard output; false when it lost anything. A
  // stream closed before anything was written to it loses nothing.
  bool Close() {
    if (std::fflush(stdout) != 0 && !error_) error_ = errno;
    errno = 0;
    if (std::fclose(stdout) != 0 && errno != EBADF && !error_) error_ = errno ? errno : EIO;
    return error_ == 0;
  }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return Put(&byte, 1) ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    return Put(bytes, count) ? count : 0;
  }

 private:
  bool Put(const char* bytes, std::streamsize count) {
    if (error_) return false;
    const auto size = static_cast<std::size_t>(count);
    if (std::fwrite(bytes, 1, size, stdout) == size) return true;
    error_ = errno ? errno : EIO;
    return false;
  }

  int error_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = platform::host_system::Utf8Arguments(argc, argv);
  if (!args.empty()) args.erase(args.begin());
  // The in-process tests call RunZebmap without a history; the program keeps
  // the maps it replaces in the user's.
  std::string history_problem;
  history::Use(history::SettingsFromEnvironment(history_problem));
  platform::SetProgramName("zebmap");
  if (!history_problem.empty()) platform::ReportError(history_problem);
  StandardOutput output;
  std::ostream out(&output);
  const int status = zebmap::RunZebmap(args, out, std::cerr);
  // What did not reach standard output (a full disk, a closed stream) is a
  // file that could not be written, not a result.
  if (!output.Close()) {
    std::cerr << "zebmap: cannot write standard output: " << std::strerror(output.error()) << '\n';
    return zebmap::ExitFailure;
  }
  return status;
}
