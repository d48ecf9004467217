/*
 * Draws video memory into a buffer of one colour number per pixel, k_width to a row. In graphics
 * mode the stored pixels pass through the palette; in text mode the picture is built from the
 * cells and their glyphs, and the palette is not used. The cursor goes on top of a finished
 * picture, so draw_cursor must follow render_indices, which overwrites the whole buffer.
 * draw_glyph instead changes the video memory's own pixels.
 */
#include "console/render.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "console/font.hpp"

namespace ky {

namespace {

// A glyph row spread to eight bytes, 0xFF where a pixel is set, in memory order (leftmost
// pixel first), so that a whole cell row is one masked 64-bit store.
constexpr std::array<std::uint64_t, 256> k_row_masks = [] {
  std::array<std::uint64_t, 256> masks{};
  for (int bits = 0; bits < 256; ++bits) {
    std::uint64_t m = 0;
    for (int x = 0; x < 8; ++x) {
      // Bit 7 is the leftmost pixel and must land at the lowest address. For bits 0x80 that is the
      // lowest byte of the word on a little-endian machine (mask 0xFF), the highest on a
      // big-endian one.
      const int byte = std::endian::native == std::endian::little ? x : 7 - x;
      if (((bits >> (7 - x)) & 1) != 0) m |= std::uint64_t{0xFF} << (8 * byte);
    }
    masks[static_cast<std::size_t>(bits)] = m;
  }
  return masks;
}();

// Multiplying by this repeats a byte eight times: 7 becomes 0x0707070707070707.
constexpr std::uint64_t k_all_bytes = 0x0101010101010101ULL;

static_assert(k_cell_w == 8, "one cell row is one 64-bit word");
// Lets the graphics loop go in steps of eight with no remainder.
static_assert(k_width * k_height % 8 == 0);

inline void draw_cell(std::uint8_t* top_left, std::uint8_t ch, std::uint8_t fg, std::uint8_t bg) {
  const auto& glyph = k_font_8x14[ch];
  const std::uint64_t fg8 = fg * k_all_bytes;
  const std::uint64_t bg8 = bg * k_all_bytes;
  for (int y = 0; y < k_cell_h; ++y) {
    const std::uint64_t m = k_row_masks[glyph[static_cast<std::size_t>(y)]];
    const std::uint64_t row = (fg8 & m) | (bg8 & ~m);
    std::memcpy(top_left + y * k_width, &row, sizeof row);
  }
}

}  // namespace

// Graphics mode has no blinking, as render_indices ignores the cells there.
bool has_blinking_text(const VideoMemory& vm) {
  if (vm.mode != Mode::text) return false;
  for (const Cell& c : vm.cells) {
    if (c.fg >= colour::blink) return true;
  }
  return false;
}

void render_indices(const VideoMemory& vm, std::uint8_t* out, bool blink_visible) {
  if (vm.mode == Mode::graphics) {
    // Most of a screen is runs of one colour: eight equal pixels take one lookup.
    const std::uint8_t* src = vm.pixels.data();
    for (std::size_t i = 0; i < vm.pixels.size(); i += 8) {
      std::uint64_t run = 0;
      std::memcpy(&run, src + i, sizeof run);
      // True only if all eight pixels equal the first, whatever the byte order.
      if (run == src[i] * k_all_bytes) {
        const std::uint64_t shown = vm.palette[src[i] & 15] * k_all_bytes;
        std::memcpy(out + i, &shown, sizeof shown);
      } else {
        for (std::size_t k = i; k < i + 8; ++k) out[k] = vm.palette[src[k] & 15];
      }
    }
    return;
  }
  for (int row = 1; row <= k_rows; ++row) {
    for (int col = 1; col <= k_cols; ++col) {
      const Cell& c = vm.cell(row, col);
      const auto bg = static_cast<std::uint8_t>(c.bg & 15);
      // In the hidden phase the glyph takes its background's colour, so the cell keeps its
      // background.
      const bool hidden = c.fg >= colour::blink && !blink_visible;
      const auto fg = hidden ? bg : static_cast<std::uint8_t>(c.fg & 15);
      draw_cell(out + (row - 1) * k_cell_h * k_width + (col - 1) * k_cell_w, c.ch, fg, bg);
    }
  }
}

void draw_cursor(const VideoMemory& vm, std::uint8_t* out) {
  // The scan lines the EGA card's cursor takes in a 14-line cell by default.
  constexpr int k_cursor_first_line = 11;
  constexpr int k_cursor_last_line = 12;
  if (!vm.cursor_shown) return;
  // The position can lie outside the screen, as ScreenReceiver takes any byte for it; clamping
  // keeps the drawing in the buffer.
  const int row = std::clamp(vm.cursor_row, 1, k_rows);
  const int col = std::clamp(vm.cursor_col, 1, k_cols);
  const Cell& c = vm.cell(row, col);
  const std::uint8_t colour = vm.mode == Mode::graphics ? vm.palette[c.fg & 15] : static_cast<std::uint8_t>(c.fg & 15);
  for (int line = k_cursor_first_line; line <= k_cursor_last_line; ++line) {
    std::uint8_t* p = out + ((row - 1) * k_cell_h + line) * k_width + (col - 1) * k_cell_w;
    std::fill(p, p + k_cell_w, colour);
  }
}

// The colour is stored before any palette lookup, on background 0, and the cells keep their old
// text.
void draw_glyph(VideoMemory& vm, int row, int col, std::uint8_t ch, std::uint8_t fg) {
  if (row < 1 || row > k_rows || col < 1 || col > k_cols) return;
  draw_cell(&vm.pixel((col - 1) * k_cell_w, (row - 1) * k_cell_h), ch, static_cast<std::uint8_t>(fg & 15), 0);
}

}  // namespace ky
