#include "hosts/common/dumps.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "hosts/common/png_writer.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/graph.h"
#include "platform/report.h"

namespace platform {
namespace {

std::string LowerExtension(const std::string& file) {
  const auto dot = file.rfind('.');
  if (dot == std::string::npos) return "";
  std::string ext = file.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return ext;
}

bool Report(const std::string& reason) {
  ReportError(reason);
  return false;
}

bool WritePgm(const std::string& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << "P5\n" << ScreenWidth << ' ' << ScreenHeight << "\n15\n";
  out.write(reinterpret_cast<const char*>(FrameBuffer()), ScreenWidth * ScreenHeight);
  out.flush();
  if (!out) return Report(file + ": " + std::strerror(errno));
  return true;
}

}  // namespace

bool WriteScreenDump(const std::string& file) {
  if (LowerExtension(file) == ".pgm") return WritePgm(file);
  std::vector<std::uint8_t> pixels(FrameBuffer(), FrameBuffer() + ScreenWidth * ScreenHeight);
  std::string error;
  if (!WritePalettePng(file, ScreenWidth, ScreenHeight, pixels, error)) return Report(error);
  return true;
}

bool WriteTextDump(const std::string& file) {
  std::string text;
  const TextScreen& screen = GetTextScreen();
  for (int row = 0; row < TextRows; ++row) {
    std::string line;
    for (int col = 0; col < TextColumns; ++col)
      line += static_cast<char>(screen[row * TextColumns + col].character);
    line.erase(line.find_last_not_of(' ') + 1);
    // Codes 0..31 show as their screen symbols, like every other code.
    for (char c : line) AppendUtf8(text, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
    text += '\n';
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.flush();
  if (!out) return Report(file + ": " + std::strerror(errno));
  return true;
}

void WriteRequestedDumps(const DumpRequest& request) {
  if (!request.screen_file.empty()) WriteScreenDump(request.screen_file);
  if (!request.text_file.empty()) WriteTextDump(request.text_file);
}

}  // namespace platform
