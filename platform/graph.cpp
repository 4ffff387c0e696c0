#include "platform/graph.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/fonts.h"
#include "platform/host.h"

namespace platform {
namespace {

constexpr int GlyphSize = 8;

struct Device {
  std::array<std::uint8_t, ScreenWidth * ScreenHeight> pixels{};
  int colour = 0;
  int origin_x = 0;  // viewport corner, screen pixels
  int origin_y = 0;
  int view_right = ScreenWidth - 1;
  int view_bottom = ScreenHeight - 1;
  int result = 0;
  bool graphics = false;
};

Device device;

// Where screen pixel (x, y) is in the framebuffer; (x, y) is on the screen.
std::size_t PixelIndex(int x, int y) {
  return static_cast<std::size_t>(y * ScreenWidth + x);
}

// Screen pixel (x, y); anything off the screen is discarded.
void SetScreenPixel(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) return;
  device.pixels[PixelIndex(x, y)] = static_cast<std::uint8_t>(colour & 15);
}

// Viewport-relative pixel.
void Plot(int x, int y, int colour) {
  SetScreenPixel(device.origin_x + x, device.origin_y + y, colour);
}

// A run of screen pixels on row y from x1 to x2 (x1 <= x2), the part off the
// screen discarded: the fast path of horizontal lines, which fill the map area.
void FillScreenRow(int y, int x1, int x2, int colour) {
  if (y < 0 || y >= ScreenHeight) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, ScreenWidth - 1);
  if (x1 > x2) return;
  std::fill_n(device.pixels.begin() + y * ScreenWidth + x1, x2 - x1 + 1,
              static_cast<std::uint8_t>(colour & 15));
}

// A run of screen pixels in column x from y1 to y2 (y1 <= y2), the part off
// the screen discarded: vertical lines and rectangle sides.
void FillScreenColumn(int x, int y1, int y2, int colour) {
  if (x < 0 || x >= ScreenWidth) return;
  y1 = std::max(y1, 0);
  y2 = std::min(y2, ScreenHeight - 1);
  for (int y = y1; y <= y2; ++y)
    device.pixels[PixelIndex(x, y)] = static_cast<std::uint8_t>(colour & 15);
}

}  // namespace

void InitGraph(int& driver, int& mode, const std::string& /*path*/) {
  if (CurrentHost().OpenGraphics()) {
    driver = 9;  // VGA
    mode = 2;    // 640 x 480, 16 colours
    device.graphics = true;
    device.result = 0;
    device.colour = 15;
    SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
    device.pixels.fill(0);
  } else {
    device.result = -2;  // no graphics hardware detected
  }
}

int GraphResult() {
  return device.result;
}
int GetMaxX() {
  return ScreenWidth - 1;
}
int GetMaxY() {
  return ScreenHeight - 1;
}

void SetColor(int colour) {
  device.colour = colour & 15;
}
int GetColor() {
  return device.colour;
}

void Line(int x1, int y1, int x2, int y2) {
  if (y1 == y2) {
    FillScreenRow(device.origin_y + y1, device.origin_x + std::min(x1, x2),
                  device.origin_x + std::max(x1, x2), device.colour);
    return;
  }
  if (x1 == x2) {
    FillScreenColumn(device.origin_x + x1, device.origin_y + std::min(y1, y2),
                     device.origin_y + std::max(y1, y2), device.colour);
    return;
  }
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Plot(x1, y1, device.colour);
    if (x1 == x2 && y1 == y2) return;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void Rectangle(int x1, int y1, int x2, int y2) {
  const int left = device.origin_x + std::min(x1, x2), right = device.origin_x + std::max(x1, x2);
  const int top = device.origin_y + std::min(y1, y2), bottom = device.origin_y + std::max(y1, y2);
  FillScreenRow(top, left, right, device.colour);
  FillScreenRow(bottom, left, right, device.colour);
  FillScreenColumn(left, top, bottom, device.colour);
  FillScreenColumn(right, top, bottom, device.colour);
}

// Midpoint circle: one octant computed, mirrored eight ways.
void Circle(int cx, int cy, int radius) {
  if (radius < 0) return;
  int x = radius, y = 0, err = 1 - radius;
  while (x >= y) {
    const int points[8][2] = {{x, y},   {y, x},   {-y, x}, {-x, y},
                              {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
    for (const auto& p : points) Plot(cx + p[0], cy + p[1], device.colour);
    ++y;
    if (err < 0) {
      err += 2 * y + 1;
    } else {
      --x;
      err += 2 * (y - x) + 1;
    }
  }
}

void PutPixel(int x, int y, int colour) {
  Plot(x, y, colour);
}

int TextWidth(const std::string& text) {
  return GlyphSize * static_cast<int>(text.size());
}
int TextHeight(const std::string& /*text*/) {
  return GlyphSize;
}

namespace {

// The framebuffer bytes a glyph row's bits cover: 0xFF for each set bit, the
// leftmost pixel (bit 0x80) first in memory, in the machine's byte order.
const std::array<std::uint64_t, 256> GlyphRowMasks = [] {
  std::array<std::uint64_t, 256> masks{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    std::uint8_t bytes[GlyphSize] = {};
    for (unsigned col = 0; col < GlyphSize; ++col)
      if (bits & (0x80u >> col)) bytes[col] = 0xFF;
    std::memcpy(&masks[bits], bytes, sizeof bytes);
  }
  return masks;
}();

}  // namespace

void OutTextXY(int x, int y, const std::string& text) {
  const int top = device.origin_y + y;  // screen pixels
  const bool rows_inside = top >= 0 && top + GlyphSize <= ScreenHeight;
  std::uint64_t ink = 0;
  std::memset(&ink, device.colour, sizeof ink);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto& glyph = Font8x8[static_cast<std::uint8_t>(text[i])];
    const int left = x + GlyphSize * static_cast<int>(i);  // viewport pixels
    const int screen_left = device.origin_x + left;
    if (!rows_inside || screen_left < 0 || screen_left + GlyphSize > ScreenWidth) {
      // Partly off the screen: each pixel is checked against its edges.
      for (int row = 0; row < GlyphSize; ++row)
        for (int col = 0; col < GlyphSize; ++col)
          if (glyph[row] & (0x80 >> col)) Plot(left + col, y + row, device.colour);
      continue;
    }
    // Wholly on the screen: each row's eight pixels at once, the set bits in
    // the colour and the others left as they are.
    std::uint8_t* pixels = device.pixels.data() + PixelIndex(screen_left, top);
    for (int row = 0; row < GlyphSize; ++row, pixels += ScreenWidth) {
      const std::uint64_t mask = GlyphRowMasks[static_cast<std::uint8_t>(glyph[row])];
      if (!mask) continue;
      std::uint64_t eight;
      std::memcpy(&eight, pixels, sizeof eight);
      eight = (eight & ~mask) | (ink & mask);
      std::memcpy(pixels, &eight, sizeof eight);
    }
  }
}

void SetViewPort(int x1, int y1, int x2, int y2, bool /*clip*/) {
  device.origin_x = x1;
  device.origin_y = y1;
  device.view_right = x2;
  device.view_bottom = y2;
}

// Sets the viewport's pixels on the screen to 0, one row fill at a time.
void ClearViewPort() {
  const int top = std::max(device.origin_y, 0),
            bottom = std::min(device.view_bottom, ScreenHeight - 1);
  for (int y = top; y <= bottom; ++y) FillScreenRow(y, device.origin_x, device.view_right, 0);
}

void RestoreCrtMode() {
  device.graphics = false;
  CurrentHost().CloseGraphics();
}

const std::uint8_t* FrameBuffer() {
  return device.pixels.data();
}

int GetPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) return -1;
  return device.pixels[PixelIndex(x, y)];
}

bool GraphicsActive() {
  return device.graphics;
}

void ResetGraphicsDevice() {
  device = Device{};
}

}  // namespace platform
