// zeb-icons SIZE FILE.png: the program icon of zeb-editor, SIZE x SIZE
// pixels, drawn by the editor's own full redraw of a few map cells (their
// redrawn field pictures, then the black grid lines) into the framebuffer and
// written as a palette PNG in the 16 colours, each framebuffer pixel a block
// of k x k pixels (nearest neighbour, a whole k), centred on black.
//
// The icon is a scene of 3 x 3 cells where it fits at scale 2 or more (SIZE
// 58 on); below that, where the scene's pictures would be lost at scale 1, it
// is the scene's centre cell alone. Either is cut to the part that is not
// black and drawn at the largest whole scale that fits. The scene holds no
// field type with random pictures, so every build draws the same icons.
//
// zeb-icons --ico FILE.ico: the same icon at sizes 16 to 256 in one Windows
// icon file, each size an uncompressed 32-bit picture, for the programs'
// resources on Windows.
//
// zeb-icons --pixels SIZE FILE.inc: the SIZE x SIZE icon as C++ text, its
// colour numbers row after row separated by commas, for an array that the
// window host compiles in and gives the window as its icon.
//
// zeb-icons --maskable SIZE FILE.png: the same icon for a web app's launcher,
// which may cut it to any shape that holds the centred circle of 80 % of
// SIZE: the picture fits the square inside that circle, on black.
//
// zeb-icons --scene FILE.map: the map whose top-left cells are the scene, in
// the form the editor saves, for drawing it with other tools (zebmap render).
//
// Exit status 0 when written, 2 for a bad command line or a file that cannot
// be written (one line on standard error).
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_state.h"
#include "editor/placing.h"
#include "hostio/png_writer.h"
#include "platform/colours.h"
#include "platform/graph.h"

namespace {

// The scene's columns and rows.
constexpr int SceneCells = 3;
constexpr std::size_t SceneFields = SceneCells * SceneCells;
// Its field types row after row: lattice, gable, lattice / block, blue
// figure, GO field / green circle, cross around a disc, green circle.
constexpr std::array<std::int16_t, SceneFields> Scene = {4, 5, 4, 1, 9, 6, 2, 11, 2};

constexpr int SmallestSize = 16;
constexpr int LargestSize = 1024;
// The sizes Windows picks from for its lists, menus, title bars and views;
// 256 is the largest an icon file holds.
constexpr std::array<int, 6> IcoSizes = {16, 24, 32, 48, 64, 256};

// A rectangle of framebuffer pixels.
struct Area {
  int x;
  int y;
  int width;
  int height;
};

// The pixels that cells first..first + count - 1 of the scene's rows and
// columns show: their interiors and the grid lines between them, without the outer
// grid lines.
constexpr Area CellsArea(int first, int count) {
  return {first * editor::CellSize + 1, first * editor::CellSize + 1, count * editor::CellSize - 1,
          count * editor::CellSize - 1};
}

// The smallest part of the area that holds every pixel that is not black:
// the icon shows what is drawn, not the black around it.
Area DrawnPart(Area area) {
  const std::uint8_t* frame = platform::FrameBuffer();
  int left = area.x + area.width;
  int right = area.x - 1;
  int top = area.y + area.height;
  int bottom = area.y - 1;
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x)
      if (frame[y * platform::ScreenWidth + x] != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < left) return area;
  return {left, top, right - left + 1, bottom - top + 1};
}

int ScaleToFit(Area area, int size) {
  return std::min(size / area.width, size / area.height);
}

// A map holding the scene in its top-left cells, every other cell empty.
editor::Grid SceneMap() {
  editor::Grid grid{};
  for (int row = 0; row < SceneCells; ++row)
    for (int column = 0; column < SceneCells; ++column)
      grid[static_cast<std::size_t>(editor::CellIndex(column, row))] =
          Scene[static_cast<std::size_t>(row * SceneCells + column)];
  return grid;
}

// The map in the form the editor saves: each number in decimal, then a blank.
bool WriteSceneMap(const char* file) {
  std::ofstream out(file, std::ios::binary);
  for (const std::int16_t cell : SceneMap()) out << cell << ' ';
  out.close();
  return static_cast<bool>(out);
}

// Draws the scene in the top-left corner of the map area, as the editor's
// redraw shows a map holding it there.
void DrawScene() {
  const editor::Grid grid = SceneMap();
  editor::ClearMapArea();
  editor::DrawRedrawnCells(grid);
  editor::DrawGridLines();
}

// The side of the square inside the maskable icon's safe circle, whose
// diameter is 80 % of the icon's: 0.8 / sqrt(2) of the icon's side.
constexpr int SafeSquarePercent = 56;

// The icon's pixels from the drawn scene, fitted into a centred square of
// side `fit`: the whole scene where it can be drawn at scale 2 or more, else
// its centre cell.
std::vector<std::uint8_t> IconPixels(int size, int fit) {
  Area area = DrawnPart(CellsArea(0, SceneCells));
  if (ScaleToFit(area, fit) < 2) area = DrawnPart(CellsArea(SceneCells / 2, 1));
  const int scale = std::max(1, ScaleToFit(area, fit));
  const int left = (size - area.width * scale) / 2;
  const int top = (size - area.height * scale) / 2;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size),
                                   0);
  const std::uint8_t* frame = platform::FrameBuffer();
  for (int y = 0; y < area.height * scale; ++y)
    for (int x = 0; x < area.width * scale; ++x)
      pixels[static_cast<std::size_t>((top + y) * size + left + x)] =
          frame[(area.y + y / scale) * platform::ScreenWidth + area.x + x / scale];
  return pixels;
}

// Appends the number's bytes, least significant first, as the icon file's
// little-endian fields are.
void PutLittleEndian(std::string& bytes, std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// One picture of an icon file: a BITMAPINFOHEADER (its height doubled, as
// icons count the colour rows and the mask rows together), the pixels in
// blue, green, red, alpha from the bottom row up, all opaque, then the
// transparency mask of one bit a pixel, rows padded to 4 bytes, all clear.
std::string IconPicture(int size) {
  const std::vector<std::uint8_t> pixels = IconPixels(size, size);
  const auto side = static_cast<std::uint32_t>(size);
  const std::uint32_t mask_row = (side + 31) / 32 * 4;
  std::string bytes;
  PutLittleEndian(bytes, 40, 4);
  PutLittleEndian(bytes, side, 4);
  PutLittleEndian(bytes, 2 * side, 4);
  PutLittleEndian(bytes, 1, 2);
  PutLittleEndian(bytes, 32, 2);
  PutLittleEndian(bytes, 0, 4);
  PutLittleEndian(bytes, side * side * 4 + mask_row * side, 4);
  PutLittleEndian(bytes, 0, 16);
  for (int y = size - 1; y >= 0; --y)
    for (int x = 0; x < size; ++x)
      PutLittleEndian(
          bytes,
          0xFF000000u | platform::VgaColours[pixels[static_cast<std::size_t>(y * size + x)] & 15],
          4);
  bytes.append(static_cast<std::size_t>(mask_row * side), '\0');
  return bytes;
}

// The icon file: its header, one 16-byte entry a size (256 is written as 0),
// then the pictures in the entries' order.
bool WriteIco(const char* file) {
  std::vector<std::string> pictures;
  for (const int size : IcoSizes) pictures.push_back(IconPicture(size));
  std::string bytes;
  PutLittleEndian(bytes, 0, 2);
  PutLittleEndian(bytes, 1, 2);
  PutLittleEndian(bytes, static_cast<std::uint32_t>(IcoSizes.size()), 2);
  auto offset = static_cast<std::uint32_t>(6 + 16 * IcoSizes.size());
  for (std::size_t i = 0; i < IcoSizes.size(); ++i) {
    const auto side = static_cast<std::uint32_t>(IcoSizes[i] & 0xFF);
    PutLittleEndian(bytes, side, 1);
    PutLittleEndian(bytes, side, 1);
    PutLittleEndian(bytes, 0, 2);
    PutLittleEndian(bytes, 1, 2);
    PutLittleEndian(bytes, 32, 2);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(pictures[i].size()), 4);
    PutLittleEndian(bytes, offset, 4);
    offset += static_cast<std::uint32_t>(pictures[i].size());
  }
  for (const std::string& picture : pictures) bytes += picture;
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

// The icon's colour numbers as the elements of a C++ array, 32 a line.
bool WritePixels(const char* file, int size) {
  const std::vector<std::uint8_t> pixels = IconPixels(size, size);
  std::ofstream out(file, std::ios::binary);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    out << static_cast<int>(pixels[i]) << (i % 32 == 31 ? ",\n" : ",");
  out.close();
  return static_cast<bool>(out);
}

bool ParseSize(std::string_view text, int& size) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  return error == std::errc{} && end == text.data() + text.size() && size >= SmallestSize &&
         size <= LargestSize;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view command = argc > 1 ? argv[1] : "";
  int size = 0;
  bool written = false;
  const char* file = argv[argc - 1];
  if (argc == 3 && command == "--scene") {
    written = WriteSceneMap(file);
  } else if (argc == 3 && command == "--ico") {
    DrawScene();
    written = WriteIco(file);
  } else if (argc == 4 && command == "--pixels" && ParseSize(argv[2], size)) {
    DrawScene();
    written = WritePixels(file, size);
  } else if ((argc == 3 && ParseSize(command, size)) ||
             (argc == 4 && command == "--maskable" && ParseSize(argv[2], size))) {
    DrawScene();
    std::string error;
    const int fit = argc == 4 ? size * SafeSquarePercent / 100 : size;
    if (hostio::WritePalettePng(file, size, size, IconPixels(size, fit), error)) return 0;
    std::fprintf(stderr, "zeb-icons: %s\n", error.c_str());
    return 2;
  } else {
    std::fprintf(stderr,
                 "usage: zeb-icons [--maskable] SIZE FILE.png | zeb-icons --ico FILE.ico | "
                 "zeb-icons --pixels SIZE FILE.inc | zeb-icons --scene FILE.map (SIZE %d..%d)\n",
                 SmallestSize, LargestSize);
    return 2;
  }
  if (written) return 0;
  std::fprintf(stderr, "zeb-icons: cannot write %s\n", file);
  return 2;
}
