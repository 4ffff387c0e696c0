/*
 * Writes the dumps asked for at the end of a run and works them into the exit code. The screen
 * dump is taken from the frame buffer and the text dump from the text screen, as they stand when
 * ExitAfterDumps is called. Each writer reports its own failure and returns false, so that the
 * callers only have to combine the results.
 */
#include "hosts/common/dumps.h"

#include <string>
#include <string_view>
#include <vector>

#include "hostio/png_writer.h"
#include "hostio/screen_dump_format.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/graph.h"
#include "platform/process.h"
#include "platform/replacing_file.h"
#include "platform/report.h"

namespace hosts {
namespace {

constexpr std::size_t ScreenPixels =
    static_cast<std::size_t>(platform::ScreenWidth) * platform::ScreenHeight;

bool Report(const std::string& reason) {
  platform::ReportError(reason);
  return false;
}

// The file as a whole, in one step: a dump that cannot be written completely
// leaves an existing file of that name as it was.
bool WriteWhole(const std::string& file, std::string_view bytes) {
  platform::ReplacingFile out(file);
  if (out.Write(bytes) && out.Commit()) return true;
  return Report("cannot write " + file + ": " + out.FailureReason());
}

bool WritePgm(const std::string& file) {
  std::string bytes = "P5\n" + std::to_string(platform::ScreenWidth) + ' ' +
                      std::to_string(platform::ScreenHeight) + "\n15\n";
  // One byte a pixel, taken over as it is; the 15 in the header is the highest colour number.
  bytes.append(reinterpret_cast<const char*>(platform::FrameBuffer()), ScreenPixels);
  return WriteWhole(file, bytes);
}

bool WriteScreenDump(const std::string& file) {
  // Whatever is not .pgm is written as PNG, an unknown ending included, so endings must be checked
  // before this point.
  if (hostio::ScreenDumpFormatOf(file) == hostio::ScreenDumpFormat::Pgm) return WritePgm(file);
  std::vector<std::uint8_t> pixels(platform::FrameBuffer(), platform::FrameBuffer() + ScreenPixels);
  std::string error;
  if (!hostio::WritePalettePng(file, platform::ScreenWidth, platform::ScreenHeight, pixels, error))
    return Report(error);
  return true;
}

bool WriteTextDump(const std::string& file) {
  std::string text;
  const platform::TextScreen& screen = platform::GetTextScreen();
  for (int row = 0; row < platform::TextRows; ++row) {
    std::string line;
    for (int col = 0; col < platform::TextColumns; ++col)
      line += static_cast<char>(
          screen[static_cast<std::size_t>(row * platform::TextColumns + col)].character);
    // For a blank row the search gives npos, and npos + 1 wraps to 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    // Codes 0..31 show as their screen symbols, like every other code.
    for (char c : line)
      platform::AppendUtf8(text, platform::Cp437ToUnicode(static_cast<std::uint8_t>(c)));
    text += '\n';
  }
  return WriteWhole(file, text);
}

bool WriteRequestedDumps(const DumpRequest& request) {
  bool written = true;
  // The call stands before `&& written`, so a text dump is still tried after the screen dump has
  // failed.
  if (!request.screen_file.empty()) written = WriteScreenDump(request.screen_file) && written;
  if (!request.text_file.empty()) written = WriteTextDump(request.text_file) && written;
  return written;
}

}  // namespace

int ExitAfterDumps(const DumpRequest& request, int exit_code) {
  const bool written = WriteRequestedDumps(request);
  // A failed dump replaces only these two codes; with another one, the caller keeps the earlier
  // reason for ending.
  if (!written && (exit_code == platform::ExitOk || exit_code == platform::ExitScriptEnded))
    return platform::ExitDumpFailed;
  return exit_code;
}

}  // namespace hosts
