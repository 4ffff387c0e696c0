// The 16 colours of the VGA palette: their numbers by name, as the program
// draws with them, and their 0xRRGGBB values, indexed by number, wherever the
// framebuffer's colour numbers become real colours (the window, the web page,
// the PNG pictures).
#pragma once

#include <array>
#include <cstdint>

namespace platform {

namespace colours {
constexpr int Black = 0;
constexpr int Blue = 1;
constexpr int Green = 2;
constexpr int Cyan = 3;
constexpr int Red = 4;
constexpr int Magenta = 5;
constexpr int Brown = 6;
constexpr int LightGrey = 7;
constexpr int DarkGrey = 8;
constexpr int LightBlue = 9;
constexpr int LightGreen = 10;
constexpr int LightCyan = 11;
constexpr int LightRed = 12;
constexpr int LightMagenta = 13;
constexpr int Yellow = 14;
constexpr int White = 15;
// Added to a text colour of the console: the text blinks.
constexpr int Blink = 128;
}  // namespace colours

constexpr std::array<std::uint32_t, 16> VgaColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

}  // namespace platform
