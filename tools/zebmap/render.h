// Pictures of maps as the editor's full redraw shows them: every cell by its
// redrawn picture (editor/field_types.h), then the black grid lines, without
// the cursor frame. Drawn into the graphics framebuffer, whose map area
// (screen rows 0..300, all 640 columns) becomes the picture.
//
// The pictures of types 3, 12 and 13 take random numbers. The editor's
// generator is seeded by the graphics start-up and then draws the palette
// icons of its start-up screen (400 numbers each for icons 3, 12 and 13)
// before any map is redrawn; StartPictureGenerator does both, with the
// editor's own code, so that with the same seed the picture equals what the
// editor shows when its first redraw after start-up is this map (loaded with
// Esc A or from the load list before anything else is drawn).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/screen_layout.h"
#include "mapgrid/map_grid.h"

namespace zebmap {

// The map area as the screen shows it: its columns 0..639 (the 641st, x = 640,
// lies past the screen's edge) and rows 0..300.
constexpr int MapAreaWidth = editor::MapAreaRight;
constexpr int MapAreaHeight = editor::MapAreaHeight;
constexpr int LargestScale = 16;

// Colour numbers 0..15, row after row.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// Seeds the generator with `seed` (the clock when none) and takes the draws
// of the editor's start-up screen.
void StartPictureGenerator(std::optional<std::uint32_t> seed);
// Paints the map area black and draws the grid's cells and the grid lines.
void DrawMapArea(const mapgrid::Grid& grid);
// The framebuffer's pixels x..x+width-1 by y..y+height-1, each made a block
// of scale x scale pixels.
Picture FramebufferPicture(int x, int y, int width, int height, int scale);

// The map area of the grid, 640 x 301 times the scale.
Picture RenderMap(const mapgrid::Grid& grid, std::optional<std::uint32_t> seed, int scale);

// A palette PNG in the 16 colours; false with `error` set when it fails.
bool WritePicture(const std::string& file, const Picture& picture, std::string& error);

}  // namespace zebmap
