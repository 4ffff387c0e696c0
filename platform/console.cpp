/*
 * Keeps the text screen, cursor and colours in one shared object, and takes keys, the bell and
 * Ctrl-Break from the current host. Written text passes code by code through one function, which
 * copies each code to the mirror before acting on it. A pending break is looked for before each
 * write or clear and is also recognised while waiting for a key; it ends the program there.
 */
#include "platform/console.h"

#include "platform/cp437.h"
#include "platform/dos_keys.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/process.h"

namespace platform {

bool ConsoleDirectWrite = true;

namespace {

constexpr std::uint8_t Bell = 7;
constexpr std::uint8_t LineFeed = 10;
constexpr std::uint8_t CarriageReturn = 13;
constexpr std::uint8_t BlinkBit = 0x80;

// The initial values are the state at process start, which ResetConsole restores. Column and row
// count from 0 and are back within the screen after each code.
struct Console {
  TextScreen screen{};
  int column = 0;
  int row = 0;
  std::uint8_t attribute = 0x07;
  std::FILE* mirror = nullptr;
};

Console console;

// The text screen cell in row `row`, column `column`, both on the screen.
TextCell& CellAt(int row, int column) {
  return console.screen[static_cast<std::size_t>(row * TextColumns + column)];
}

// Carriage returns are dropped, so the pair 13, 10 becomes a single newline in the stream. Control
// codes and 127 go out raw, since the code page table would turn them into screen symbols.
void Mirror(std::uint8_t code) {
  if (!console.mirror || code == CarriageReturn) return;
  std::string utf8;
  if (code < 32 || code == 0x7F)
    utf8 = static_cast<char>(code);
  else
    AppendUtf8(utf8, Cp437ToUnicode(code));
  std::fputs(utf8.c_str(), console.mirror);
  if (code == Bell || code == LineFeed) std::fflush(console.mirror);
}

void ScrollUp() {
  std::copy(console.screen.begin() + TextColumns, console.screen.end(), console.screen.begin());
  // The freed bottom row takes the current colours, not those of the row above.
  for (int c = 0; c < TextColumns; ++c) CellAt(TextRows - 1, c) = TextCell{' ', console.attribute};
}

void NextLine() {
  if (++console.row == TextRows) {
    ScrollUp();
    console.row = TextRows - 1;
  }
}

// Puts one code on the text screen at the cursor, the way the BIOS teletype
// does: the bell sounds, 13, 10 and 8 move the cursor, all else is shown.
void PutCode(std::uint8_t code) {
  // Only codes passed in are mirrored: a line that wraps at column 80 gets no newline in the
  // stream.
  Mirror(code);
  switch (code) {
    case Bell:
      // Written straight into text memory while graphics are shown, the bell
      // reaches nobody; through the BIOS it sounds in any mode.
      if (!ConsoleDirectWrite || !GraphicsActive()) CurrentHost().Bell();
      return;
    case CarriageReturn:
      console.column = 0;
      return;
    case LineFeed:
      NextLine();
      return;
    case KeyBackspace:
      // Moves the cursor without erasing, and stops at the left edge.
      if (console.column > 0) --console.column;
      return;
    default:
      CellAt(console.row, console.column) = TextCell{code, console.attribute};
      // The wrap comes at once: a character in the last column of the bottom row scrolls the
      // screen immediately.
      if (++console.column == TextColumns) {
        console.column = 0;
        NextLine();
      }
  }
}

[[noreturn]] void EndByBreak() {
  // Uses PutCode because WriteConsole checks for a break first and could lead back here.
  for (char c : std::string("^C\r\n")) PutCode(static_cast<std::uint8_t>(c));
  RunBreakHandler();
  Halt(ExitBreak);
}

void CheckBreak() {
  if (CurrentHost().BreakPending()) EndByBreak();
}

}  // namespace

void InitConsole() {
  console.attribute =
      static_cast<std::uint8_t>(CellAt(console.row, console.column).attribute & ~BlinkBit);
}

std::uint8_t WaitKey() {
  const KeyPress key = CurrentHost().WaitForKey();
  if (key.is_break) EndByBreak();
  return key.code;
}

void SetConsoleColor(int colour) {
  // Keeps only the background bits. With attribute 0x17, colour 142 (yellow plus blink) gives 0x10
  // | 14 = 0x1E, and the blink bit makes it 0x9E.
  std::uint8_t attribute = static_cast<std::uint8_t>((console.attribute & 0x70) | (colour & 15));
  if (colour > 15) attribute |= BlinkBit;
  console.attribute = attribute;
}

void ClearTextScreen() {
  CheckBreak();
  console.screen.fill(TextCell{' ', console.attribute});
  console.column = 0;
  console.row = 0;
}

void WriteConsole(const std::string& text) {
  // Checked once per call, so a text that has been started is written whole.
  CheckBreak();
  for (char c : text) PutCode(static_cast<std::uint8_t>(c));
}

void WriteConsoleLine(const std::string& text) {
  WriteConsole(text + "\r\n");
}

void WriteConsoleLine() {
  WriteConsoleLine("");
}

void WaitForEnter() {
  std::string line;
  for (;;) {
    const std::uint8_t code = WaitKey();
    if (code == KeyEnter) break;
    if (code == 0) {
      WaitKey();  // the scan code of an extended key; such keys type nothing
    } else if (code == KeyBackspace) {
      // With nothing typed, Backspace must not erase what stood before the input.
      if (line.empty()) continue;
      line.pop_back();
      // Step back, overwrite with a blank, step back again.
      WriteConsole("\b \b");
    } else if (code >= 32) {
      line += static_cast<char>(code);
      WriteConsole(std::string(1, static_cast<char>(code)));
    }
  }
  WriteConsoleLine();
}

const TextScreen& GetTextScreen() {
  return console.screen;
}
int TextCursorColumn() {
  return console.column;
}
int TextCursorRow() {
  return console.row;
}
void SetConsoleMirror(std::FILE* stream) {
  console.mirror = stream;
}

void ResetConsole() {
  console = Console{};
  // Lives outside the Console object, so it needs its own reset.
  ConsoleDirectWrite = true;
}

}  // namespace platform
