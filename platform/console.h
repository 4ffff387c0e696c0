// The keyboard and the 80 x 25 text console.
//
// Called by the editor's main loop and dialogues (WaitKey), the text helpers
// (WaitKey, the bell) and the exit screen (the console writes). Keys are 8-bit
// DOS codes, one per read; an extended key arrives as 0 and then its scan
// code. Every console write also goes to the mirror stream, as UTF-8, when one
// is set.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

constexpr int TextColumns = 80;
constexpr int TextRows = 25;

// One cell of the text screen: a code-page-437 character and its attribute
// (bits 0..3 foreground, 4..6 background, 7 blink), as in VGA text memory.
struct TextCell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
};
using TextScreen = std::array<TextCell, TextColumns * TextRows>;

// When true, text goes straight into text memory; when false, through the
// video BIOS, which also works while graphics are on. Set false by the
// graphics start-up. Both paths reach the same text screen here; only the
// bell tells them apart: written directly while graphics are shown, it stays
// silent.
extern bool ConsoleDirectWrite;

// Sets up the keyboard and console: the current colours become those at the
// screen cursor, without blinking; Ctrl-Break checking is on.
void InitConsole();
// Waits for a key and returns one code without echo. The second code of an
// extended key comes at once. A pending Ctrl-Break ends the process here.
std::uint8_t WaitKey();
// Foreground of later text = colour mod 16; above 15 also turns blinking on,
// 0..15 turns it off. The background stays.
void SetConsoleColor(int colour);
// The whole screen blank in the current colours, cursor at the top left.
void ClearTextScreen();
// Writes the text at the cursor in the current colours. The character 7 writes
// nothing and sounds the bell; 13 and 10 move the cursor.
void WriteConsole(const std::string& text);
// WriteConsole of the text, then 13 and 10.
void WriteConsoleLine(const std::string& text);
void WriteConsoleLine();
// Reads keys until Enter, echoing them (Backspace removes the last one), then
// writes a line end and discards the line.
void WaitForEnter();

// For the hosts and tests.
const TextScreen& GetTextScreen();
int TextCursorColumn();
int TextCursorRow();
// The stream that mirrors console output as UTF-8; null for none.
void SetConsoleMirror(std::FILE* stream);
// Puts the console back to its state at process start. For tests.
void ResetConsole();

}  // namespace platform
