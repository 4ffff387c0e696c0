// zebmap's map pictures against the editor's own screen: loading a map with
// Esc A right after the start-up and rendering it with the same seed give the
// same map area, but for the cursor frame.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/editor_state.h"
#include "platform/drive.h"
#include "platform/graph.h"
#include "platform/random.h"
#include "tests/support/editor_fixture.h"
#include "tests/tools/zebmap_scratch.h"
#include "tools/zebmap/map_reading.h"
#include "tools/zebmap/render.h"

namespace {

using editor::Grid;
using editor::MapCells;
using zebmap::MapAreaHeight;
using zebmap::MapAreaWidth;
using zebmap::Picture;
using zebmap::RenderMap;

// Every field type in turn, a GO field, and values the editor draws as
// nothing (15, -1).
Grid EveryType() {
  // In the formula 7 and 15 share no factor, so 15 neighbouring cells of a row hold 15 different
  // types; i / 64 is the row and shifts the pattern, so that rows differ as well.
  Grid grid{};
  for (std::size_t i = 0; i < grid.size(); ++i)
    grid[i] = static_cast<std::int16_t>((i * 7 + i / 64) % 15);
  // Cell 3 would be 3 * 7 % 15 = 6 and cell 1000 (row 15, column 40) would be 7015 % 15 = 10; both
  // give way to the values without a picture.
  grid[3] = 15;
  grid[1000] = -1;
  return grid;
}

// The colour number at x, y.
std::uint8_t PixelAt(const Picture& picture, int x, int y) {
  // Rows lie one after another without padding. Nothing checks the range, so callers assert the
  // picture's size first.
  return picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
}

// The frame is the outline of the square 0..10 by 0..10, both ends included, around the map's
// first cell. It is 11 pixels wide, so its right and bottom lines lie on the first lines of the
// neighbouring cells.
bool OnCursorFrame(int x, int y) {
  return (x <= 10 && (y == 0 || y == 10)) || (y <= 10 && (x == 0 || x == 10));
}

// The empty subclass gives the test a suite name of its own with the shared fixture's set-up.
class ZebmapRender : public testing_support::EditorFixture {};

TEST_F(ZebmapRender, EqualsTheEditorsScreenAfterLoadingTheMapWithEscA) {
  zebmap_testing::ScratchFolder drive;
  platform::SetDriveFolder(drive.Path().string());
  // WriteBytes makes no folders, so the path must be there before it.
  std::filesystem::create_directories(drive.Path() / "zeb/zeb/eigene");
  zebmap_testing::WriteBytes(drive / "zeb/zeb/eigene/auto.map", zebmap::MapFileText(EveryType()));
  for (const std::uint32_t seed : {1u, 99u}) {
    // The seed has to be fixed before the editor runs, because some field types are drawn with
    // random dots.
    platform::FixRandomSeed(seed);
    ASSERT_EQ(RunEditorWithKeys("<Esc>A"), -1);
    // This copies the start of the frame buffer, which fits as long as the map area begins at its
    // first byte and fills whole screen rows.
    const Picture screen{
        MapAreaWidth, MapAreaHeight,
        std::vector<std::uint8_t>(platform::FrameBuffer(),
                                  platform::FrameBuffer() + MapAreaWidth * MapAreaHeight)};
    const Picture picture = RenderMap(EveryType(), seed, 1);
    ASSERT_EQ(picture.width, MapAreaWidth);
    ASSERT_EQ(picture.height, MapAreaHeight);
    // Counting the differences gives one failure for a wrong picture instead of one for each
    // pixel.
    int differing = 0;
    for (int y = 0; y < MapAreaHeight; ++y)
      for (int x = 0; x < MapAreaWidth; ++x) {
        const bool frame = OnCursorFrame(x, y);
        if (frame) {
          EXPECT_EQ(PixelAt(screen, x, y), 15) << x << ", " << y;
        }
        // Under the frame the rendered picture must be 0, elsewhere it must equal the screen: (10,
        // 4) is 15 on the screen and 0 in the picture, while (11, 0) is compared directly.
        differing += PixelAt(picture, x, y) != (frame ? 0 : PixelAt(screen, x, y));
      }
    EXPECT_EQ(differing, 0) << "seed " << seed;
  }
}

TEST(ZebmapRenderScale, MakesEachPixelABlock) {
  const Picture one = RenderMap(EveryType(), 5, 1);
  const Picture three = RenderMap(EveryType(), 5, 3);
  ASSERT_EQ(three.width, 3 * MapAreaWidth);
  ASSERT_EQ(three.height, 3 * MapAreaHeight);
  int differing = 0;
  // Pixel (7, 4) of the tripled picture must be pixel (2, 1) of the single one; the size checks
  // above keep x / 3 and y / 3 in range.
  for (int y = 0; y < three.height; ++y)
    for (int x = 0; x < three.width; ++x)
      differing += PixelAt(three, x, y) != PixelAt(one, x / 3, y / 3);
  EXPECT_EQ(differing, 0);
}

TEST(ZebmapRenderSeed, TheSameSeedGivesTheSamePicturesAndAnotherOtherDots) {
  Grid dotted{};
  dotted.fill(12);
  // Two calls in a row must agree, so a render may not go on from where the last one left the
  // random numbers.
  EXPECT_EQ(RenderMap(dotted, 8, 1).pixels, RenderMap(dotted, 8, 1).pixels);
  EXPECT_NE(RenderMap(dotted, 8, 1).pixels, RenderMap(dotted, 9, 1).pixels);
  // Type 9 has no random part, so its picture must not depend on the seed.
  Grid plain{};
  plain.fill(9);
  EXPECT_EQ(RenderMap(plain, 8, 1).pixels, RenderMap(plain, 9, 1).pixels);
}

TEST(ZebmapRenderPng, WritesAPaletteImageOfThePicturesSize) {
  zebmap_testing::ScratchFolder folder;
  std::string error;
  ASSERT_TRUE(zebmap::WritePicture(folder / "m.png", RenderMap(EveryType(), 1, 2), error)) << error;
  const std::string png = zebmap_testing::ReadBytes(folder / "m.png");
  // 33 bytes are the PNG signature and the whole header chunk, so the reads up to byte 25 stay
  // inside.
  ASSERT_GT(png.size(), 33u);
  // The casts keep a byte of 0x80 or more from being sign-extended over the higher bytes.
  const auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) |
           (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // At scale 2 the 640 x 301 map area gives 1280 x 602; 301 is 30 rows of 10 pixels and a closing
  // line.
  EXPECT_EQ(be32(16), 1280u);
  EXPECT_EQ(be32(20), 602u);
  EXPECT_EQ(png[25], 3);  // colour type: palette
  // A missing folder must make the write fail with the path in the message.
  EXPECT_FALSE(zebmap::WritePicture(folder / "no/such/m.png", RenderMap({}, 1, 1), error));
  EXPECT_NE(error.find("no/such/m.png"), std::string::npos);
}

}  // namespace
