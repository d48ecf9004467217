// The video memory of the old PC: both screen modes as plain data.
//
// Rows and columns are counted from 1, as the programs count them; pixel coordinates from 0.
#pragma once

#include <array>
#include <cstdint>

namespace ky {

inline constexpr int k_rows = 25;
inline constexpr int k_cols = 80;
inline constexpr int k_cell_w = 8;
inline constexpr int k_cell_h = 14;
inline constexpr int k_width = k_cols * k_cell_w;   // 640
inline constexpr int k_height = k_rows * k_cell_h;  // 350

enum class Mode : std::uint8_t { text, graphics };

// The 16 colours by their EGA names, as the screens set them. In the text mode a foreground
// plus `blink` blinks.
namespace colour {
inline constexpr int black = 0;
inline constexpr int blue = 1;
inline constexpr int green = 2;
inline constexpr int cyan = 3;
inline constexpr int red = 4;
inline constexpr int magenta = 5;
inline constexpr int brown = 6;
inline constexpr int light_grey = 7;
inline constexpr int dark_grey = 8;
inline constexpr int light_blue = 9;
inline constexpr int light_green = 10;
inline constexpr int light_cyan = 11;
inline constexpr int light_red = 12;
inline constexpr int light_magenta = 13;
inline constexpr int yellow = 14;
inline constexpr int white = 15;
inline constexpr int blink = 16;
constexpr int blinking(int fg) { return fg + blink; }
}  // namespace colour

// One character cell. In the text mode fg 16-31 is colour fg-16, blinking (colour::blink).
// In the graphics mode the cell remembers the last character printed into it and its foreground; its
// background is always palette entry 0. There `drawn` notes that the drawing language has
// drawn into the cell's pixels since: until then they are exactly that character in that
// foreground, so a front end that shows the screen as text reads the character here and
// needs to look at the pixels only of the cells drawn over.
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  bool drawn = false;
};

// The 16 standard EGA colours as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> k_ega_rgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

struct VideoMemory {
  Mode mode = Mode::text;
  std::array<Cell, k_rows * k_cols> cells{};
  // Graphics mode: 4-bit palette indices, one byte per pixel, row by row.
  std::array<std::uint8_t, k_width * k_height> pixels{};
  // Which EGA colour each pixel value shows; entry 0 is the background that
  // "set colour f on b" changes at once.
  std::array<std::uint8_t, 16> palette{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  int cursor_row = 1;
  int cursor_col = 1;
  // The display adapter's hardware cursor, shown at the cursor position while a line is
  // read. The front ends draw it over the picture: it is no part of the pixels or the cells,
  // so shots never show it.
  bool cursor_shown = false;
  int fg = 7;
  int bg = 0;
  // Bumped on every change, so that a device can tell whether to present again.
  std::uint64_t generation = 0;

  Cell& cell(int row, int col) { return cells[static_cast<std::size_t>((row - 1) * k_cols + (col - 1))]; }
  [[nodiscard]] const Cell& cell(int row, int col) const {
    return cells[static_cast<std::size_t>((row - 1) * k_cols + (col - 1))];
  }
  std::uint8_t& pixel(int x, int y) { return pixels[static_cast<std::size_t>(y * k_width + x)]; }
  [[nodiscard]] std::uint8_t pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y * k_width + x)]; }
};

}  // namespace ky
