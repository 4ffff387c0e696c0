// Graphics start-up and text on the graphics screen: writing a text or a
// number on a freshly erased box, and reading a text or a number typed by the
// user. Positions are screen pixels, the top-left corner of the text's first
// character. The text colour is the device's drawing colour; nothing here
// changes it. Every routine leaves the viewport on the whole screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace gfxtext {

inline constexpr char GraphicsFailedMessage[] = "Grafiktreiber nicht ok oder nicht gefunden...";
inline constexpr std::size_t MaxTextLength = 255;

// Switches to graphics with the drivers of `path`, or writes the failure
// message on the console and ends the program with exit code 0. Seeds the
// random generator.
void InitGraphics(const std::string& path);
// Paints the text's box, (x, y) to (x + 8n, y + 8), black, then draws the text.
void WriteTextAt(int x, int y, const std::string& text);
// The decimal text of n, with "-" when negative.
void WriteNumberAt(int x, int y, std::int16_t n);
// Lets the user type a text at (x, y): codes 32..122 are taken (255 at most),
// Backspace removes the last one, Enter ends; every key redraws the entry.
void ReadTextAt(int x, int y, std::string& text);
// ReadTextAt, then the typed number; after an entry that is no number the bell
// sounds and n is 0.
void ReadNumberAt(int x, int y, std::int16_t& n);

// The number a typed text stands for: leading blanks, an optional sign, then
// decimal digits or "$" and hexadecimal digits, nothing after; converted in
// 32 bits, the low 16 bits kept. None when the text is no number.
std::optional<std::int16_t> ConvertTypedNumber(const std::string& text);

}  // namespace gfxtext
