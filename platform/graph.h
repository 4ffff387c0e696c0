// The 640 x 480 16-colour graphics device.
//
// Called by the editor, the file menu and the text helpers for every pixel they
// draw. Coordinates are screen pixels, origin top left, relative to the current
// viewport's corner. The device draws into one in-memory framebuffer of colour
// numbers 0..15; every pixel outside 0..639 x 0..479 is discarded, whatever the
// viewport says. The hosts present that framebuffer; callers never present.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;

// Switches to graphics through the running host. `driver` 0 asks for automatic
// detection; `path` is the DOS driver folder, which this device does not need.
// Afterwards GraphResult tells whether the host could show a screen.
void InitGraph(int& driver, int& mode, const std::string& path);
// 0 after a successful InitGraph, non-zero after a failed one.
int GraphResult();
int GetMaxX();
int GetMaxY();

// The drawing colour of Line, Rectangle, Circle and OutTextXY; kept until the
// next SetColor.
void SetColor(int colour);
int GetColor();
// Both end points drawn.
void Line(int x1, int y1, int x2, int y2);
// Outline only, corners in either order and included.
void Rectangle(int x1, int y1, int x2, int y2);
// Outline of the given radius (0..10), 8-way symmetric, equal scale on both
// axes; radius 0 marks the centre.
void Circle(int x, int y, int radius);
// One pixel in its own colour; the drawing colour stays.
void PutPixel(int x, int y, int colour);

// The 8 x 8 text font: 8 pixels per character, 8 pixels for any text. Texts
// are code-page-437 bytes.
int TextWidth(const std::string& text);
int TextHeight(const std::string& text);
// Draws the text's set pixels in the drawing colour, top-left corner at (x, y)
// relative to the viewport; the font's blank pixels are left alone.
void OutTextXY(int x, int y, const std::string& text);

// Later coordinates are relative to (x1, y1); the viewport is x1..x2 by
// y1..y2, corners included. Drawing is never clipped to it, whatever `clip`.
void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
// Fills the whole viewport with colour 0, the background.
void ClearViewPort();

// Back to the text console; no drawing follows.
void RestoreCrtMode();

// For the hosts and tests: the framebuffer, row after row, one colour number a
// pixel, and whether graphics are on.
const std::uint8_t* FrameBuffer();
int GetPixel(int x, int y);
bool GraphicsActive();
// Puts the device back to its state at process start (black screen, colour
// 0, viewport the whole screen, text mode). For tests.
void ResetGraphicsDevice();

}  // namespace platform
