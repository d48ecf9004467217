/*
 * Checks how the emulated screen becomes pixels: text cells, blinking, the palette and glyph
 * drawing first, then PNG encoding. The rendering tests set up a screen in memory, render it to
 * one colour index per pixel and compare whole cells with the font's own bits. The PNG tests start
 * from such an index buffer, encode it and read it back through libpng, so the encoder is judged
 * by an independent decoder.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "console/font.hpp"
#include "console/png.hpp"
#include "console/render.hpp"
#include "console/video.hpp"
#include "tests/game_fixture.hpp"

namespace ky {
namespace {

// Bit 7 of a font row is its leftmost pixel, so x = 0 shifts by 7 and x = 7 by 0.
bool glyph_bit(std::uint8_t ch, int x, int y) {
  return ((k_font_8x14[ch][static_cast<std::size_t>(y)] >> (7 - x)) & 1) != 0;
}

class Render : public testing::Test {
 protected:
  std::uint8_t shown(int x, int y) const { return out[static_cast<std::size_t>(y * k_width + x)]; }

  // Checks the cell's pixels in out: glyph pixels fg, the rest bg.
  void expect_cell(int row, int col, std::uint8_t ch, int fg, int bg) const {
    // Rows and columns count from 1, pixels from 0. A failed assertion leaves only this helper, so
    // the calling test goes on to its next check.
    for (int y = 0; y < k_cell_h; ++y) {
      for (int x = 0; x < k_cell_w; ++x) {
        const int want = glyph_bit(ch, x, y) ? fg : bg;
        ASSERT_EQ(shown((col - 1) * k_cell_w + x, (row - 1) * k_cell_h + y), want) << "pixel " << x << "," << y;
      }
    }
  }

  std::unique_ptr<VideoMemory> vm = std::make_unique<VideoMemory>();
  // 0xEE is no colour index, so a pixel that the renderer never wrote cannot pass for a right one.
  std::vector<std::uint8_t> out = std::vector<std::uint8_t>(k_width * k_height, 0xEE);
};

TEST_F(Render, TextCellsShowTheirGlyphInTheirColours) {
  vm->mode = Mode::text;
  vm->cell(1, 1) = Cell{'A', 14, 1};
  vm->cell(25, 80) = Cell{static_cast<std::uint8_t>("Ö"_cp[0]), 15, 4};
  vm->cell(12, 40) = Cell{static_cast<std::uint8_t>("█"_cp[0]), 3, 1};
  render_indices(*vm, out.data(), true);
  expect_cell(1, 1, 'A', 14, 1);
  expect_cell(25, 80, static_cast<std::uint8_t>("Ö"_cp[0]), 15, 4);
  expect_cell(12, 40, static_cast<std::uint8_t>("█"_cp[0]), 3, 1);
  // A cell nobody wrote to must still be painted, as a blank on background 0.
  expect_cell(1, 2, ' ', 7, 0);
}

TEST_F(Render, BlinkingTextShowsOnlyInTheVisiblePhase) {
  struct Case {
    int fg;
    bool visible;
    int shown_fg;
  };
  // Adding 16 to the foreground makes it blink: 30 shows as 14 in the visible phase and as the
  // background 1 in the hidden one. A plain 14 ignores the phase.
  const Case cases[] = {{16 + 14, true, 14}, {16 + 14, false, 1}, {14, true, 14}, {14, false, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fg " << c.fg << (c.visible ? " visible" : " hidden"));
    vm->mode = Mode::text;
    vm->cell(5, 7) = Cell{'V', static_cast<std::uint8_t>(c.fg), 1};
    render_indices(*vm, out.data(), c.visible);
    expect_cell(5, 7, 'V', c.shown_fg, 1);
  }
}

TEST_F(Render, GraphicsPixelsShowThroughThePalette) {
  vm->mode = Mode::graphics;
  vm->palette[0] = 1;  // "colour 15 on 1": every background pixel turns blue at once
  vm->pixel(0, 0) = 15;
  vm->pixel(639, 349) = 3;
  // Set after the pixel was written: the palette is looked up at rendering, so the stored 3 comes
  // out as 12.
  vm->palette[3] = 12;
  render_indices(*vm, out.data(), true);
  EXPECT_EQ(shown(0, 0), 15);
  EXPECT_EQ(shown(639, 349), 12);
  EXPECT_EQ(shown(320, 175), 1);
  EXPECT_EQ(std::count(out.begin(), out.end(), 1), k_width * k_height - 2);
}

TEST_F(Render, DrawGlyphWritesOneCellOfPixels) {
  vm->mode = Mode::graphics;
  std::fill(vm->pixels.begin(), vm->pixels.end(), 5);
  const auto ae = static_cast<std::uint8_t>("ä"_cp[0]);
  draw_glyph(*vm, 2, 80, ae, 14);
  draw_glyph(*vm, 0, 1, 'X', 14);  // off the screen: nothing happens
  draw_glyph(*vm, 26, 1, 'X', 14);
  // Tells the glyph's background, stored as 0 and now shown as 1, from the 5 that filled the
  // screen before.
  vm->palette[0] = 1;
  render_indices(*vm, out.data(), true);
  expect_cell(2, 80, ae, 14, 1);
  // The neighbouring cells keep their pixels.
  expect_cell(1, 80, 0, 5, 5);
  // With both colours 5 the glyph does not matter: every pixel of the cell must be 5.
  expect_cell(3, 80, 0, 5, 5);
  expect_cell(2, 79, 0, 5, 5);
  expect_cell(1, 1, 0, 5, 5);
  expect_cell(25, 1, 0, 5, 5);
}

struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// Width and height are set only after a full read, so a failed decode returns 0 by 0 and the
// caller's size checks stop before rgb is indexed.
Decoded decode(const std::vector<std::uint8_t>& png) {
  Decoded d;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) return d;
  // Chosen after the header is read, which fills in the file's own format, and before the buffer
  // is sized from it. libpng then expands palette entries to three bytes a pixel.
  image.format = PNG_FORMAT_RGB;
  d.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr) == 0) return d;
  d.width = static_cast<int>(image.width);
  d.height = static_cast<int>(image.height);
  return d;
}

std::vector<std::uint8_t> all_colours_screen() {
  // Every colour in stripes, with text over them, so that runs and single pixels both occur.
  std::vector<std::uint8_t> indices(k_width * k_height);
  for (int y = 0; y < k_height; ++y) {
    for (int x = 0; x < k_width; ++x) {
      const bool ink = glyph_bit(static_cast<std::uint8_t>('A' + x / 8 % 26), x % 8, y % 14);
      // Sixteen stripes of 40 pixels fill the width. The ink falls from 15 at the top to 0 at the
      // bottom (y = 349 gives 15 - 15), so it stays within the 16 colours.
      indices[static_cast<std::size_t>(y * k_width + x)] = static_cast<std::uint8_t>(ink ? 15 - y / 22 : (x / 40) % 16);
    }
  }
  return indices;
}

TEST(Png, HoldsTheScreenAsAFourBitPaletteImage) {
  const std::vector<std::uint8_t> indices = all_colours_screen();
  const std::vector<std::uint8_t> png = encode_png(indices.data());
  // The signature takes 8 bytes and the header chunk 25, with bit depth at offset 24 and colour
  // type (3 is palette) at 25.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png[24], 4) << "bit depth";
  EXPECT_EQ(png[25], 3) << "colour type";

  const Decoded d = decode(png);
  ASSERT_EQ(d.width, k_width);
  ASSERT_EQ(d.height, k_height);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const std::uint32_t rgb = k_ega_rgb[indices[i]];
    const std::uint32_t got =
        (std::uint32_t{d.rgb[3 * i]} << 16) | (std::uint32_t{d.rgb[3 * i + 1]} << 8) | d.rgb[3 * i + 2];
    ASSERT_EQ(got, rgb) << "pixel " << i % k_width << "," << i / k_width;
  }
}

TEST(Png, WritesTheFileOrReportsFailure) {
  const std::vector<std::uint8_t> indices = all_colours_screen();
  const test::TempDir dir;
  const std::filesystem::path path = dir.path() / "shot.png";
  ASSERT_TRUE(write_png(path.string(), indices.data()));
  const std::string file = test::read_bytes(path);
  const std::vector<std::uint8_t> encoded = encode_png(indices.data());
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.end()), encoded);

  EXPECT_FALSE(write_png((dir.path() / "no such directory" / "shot.png").string(), indices.data()));
}

}  // namespace
}  // namespace ky
