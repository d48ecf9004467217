// Shots: drawing text into the graphics mode, rendering the screen and encoding it as PNG.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "console/cp437.hpp"
#include "console/png.hpp"
#include "console/render.hpp"
#include "console/video.hpp"

namespace ky {
namespace {

// Each byte of text is one cell, since the _cp literals have already turned a character such as ─
// into a single byte. The glyphs go straight into the pixels, with no cursor and no wrapping at
// column 80, so the caller must choose a start column that leaves room for the whole text.
void print_at(VideoMemory& vm, int row, int col, std::string_view text, std::uint8_t fg) {
  for (char c : text) draw_glyph(vm, row, col++, static_cast<std::uint8_t>(c), fg);
}

// A menu-like graphics screen: blue background, a framed block of colour lines in the upper
// right for the logo, a title and a column of menu items.
std::unique_ptr<VideoMemory> menu_screen() {
  auto vm = std::make_unique<VideoMemory>();
  vm->mode = Mode::graphics;
  // No pixel is painted blue here: pixels of colour 0 get their blue from this palette entry.
  vm->palette[0] = 1;
  for (int y = 20; y < 120; ++y) {
    for (int x = 420; x < 620; ++x) {
      // Besides the frame, pixels where x + y is a multiple of 17 are set, giving thin diagonals.
      // Colours change every 20 pixels within 9 to 14: x = 420 gives 9 + 21 % 6 = 12, x = 480
      // gives 9 + 24 % 6 = 9.
      if (y == 20 || y == 119 || x == 420 || x == 619 || (x + y) % 17 == 0)
        vm->pixel(x, y) = static_cast<std::uint8_t>(9 + (x / 20) % 6);
    }
  }
  print_at(*vm, 2, 3, "KYSYMORA"_cp, 14);
  print_at(*vm, 3, 3, "────────────────────────────────────"_cp, 15);
  const std::string_view items[] = {" Maantieto"_cp, " Urheilu"_cp, " Tietotekniikka"_cp, " Yleistieto"_cp};
  int row = 7;
  for (std::string_view item : items) {
    print_at(*vm, row, 5, "1"_cp, 14);
    print_at(*vm, row, 6, item, 15);
    row += 2;
  }
  print_at(*vm, 23, 3, "Valintasi:"_cp, 15);
  print_at(*vm, 25, 60, "01-02-2024"_cp, 3);
  return vm;
}

// A feedback banner in the text mode: large letters of blocks over a shaded field, blinking.
std::unique_ptr<VideoMemory> banner_screen() {
  auto vm = std::make_unique<VideoMemory>();
  vm->mode = Mode::text;
  const auto block = static_cast<std::uint8_t>("█"_cp[0]);
  const auto shade = static_cast<std::uint8_t>("░"_cp[0]);
  for (int row = 1; row <= k_rows; ++row) {
    for (int col = 1; col <= k_cols; ++col) {
      // Integer division makes steps three columns wide and two rows high, every third one a gap.
      // In row 6, column 1 gives (0 + 3) % 3 = 0 and stays shade, while column 3 gives 4 % 3 = 1
      // and becomes block.
      const bool letter = row >= 6 && row <= 16 && (col / 3 + row / 2) % 3 != 0;
      // The 16 added to colour 14 is what makes the letters blink; the shade, in colour 2, stays
      // steady.
      vm->cell(row, col) = Cell{letter ? block : shade, static_cast<std::uint8_t>(letter ? 16 + 14 : 2), 1};
    }
  }
  return vm;
}

void BM_DrawGlyphWholeScreen(benchmark::State& state) {
  auto vm = menu_screen();
  for (auto _ : state) {
    for (int row = 1; row <= k_rows; ++row) {
      for (int col = 1; col <= k_cols; ++col) draw_glyph(*vm, row, col, static_cast<std::uint8_t>('A' + col % 26), 15);
    }
    benchmark::DoNotOptimize(vm->pixels.data());
  }
  // One item is one glyph, so the reported rate is glyphs per second.
  state.SetItemsProcessed(state.iterations() * k_rows * k_cols);
}
BENCHMARK(BM_DrawGlyphWholeScreen);

// The screen comes from a function pointer so that one body serves both modes. Screen and output
// buffer are made before the loop, which keeps their cost out of the timing.
void BM_Render(benchmark::State& state, std::unique_ptr<VideoMemory> (*make)()) {
  auto vm = make();
  std::vector<std::uint8_t> out(k_width * k_height);
  for (auto _ : state) {
    render_indices(*vm, out.data(), true);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK_CAPTURE(BM_Render, menu, menu_screen);
BENCHMARK_CAPTURE(BM_Render, banner, banner_screen);

void BM_EncodePng(benchmark::State& state, std::unique_ptr<VideoMemory> (*make)()) {
  auto vm = make();
  std::vector<std::uint8_t> indices(k_width * k_height);
  // Rendered once, outside the loop, so that the encoding alone is timed.
  render_indices(*vm, indices.data(), true);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<std::uint8_t> png = encode_png(indices.data());
    // The input never changes, so the size from the last pass stands for the run.
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(BM_EncodePng, menu, menu_screen)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EncodePng, banner, banner_screen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ky
