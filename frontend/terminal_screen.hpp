// The screen on an ANSI terminal: each of the 80x25 cells as one character cell of the
// terminal. Text is shown as text; in the graphics mode, a cell whose pixels are not just a
// printed character (the logo) is drawn as 2x2 quadrant blocks in two colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/video.hpp"

namespace ky {

struct TermCell {
  char32_t ch = U' ';
  std::uint8_t fg = 7;  // EGA colours 0-15
  std::uint8_t bg = 0;
  bool blink = false;
  friend bool operator==(const TermCell&, const TermCell&) = default;
};

using TermCells = std::array<TermCell, static_cast<std::size_t>(k_rows* k_cols)>;

// What the terminal shows for the cell at row, col (from 1).
TermCell term_cell(const VideoMemory& vm, int row, int col);
TermCells term_cells(const VideoMemory& vm);

// Writes the cells to the terminal, rewriting only the cells that differ from what it
// shows already.
class TermPainter {
 public:
  explicit TermPainter(bool truecolor) : truecolor_(truecolor) {}
  // The escape sequences that bring the terminal to cells, the screen's top left corner at
  // the terminal's row top, column left (from 0). Everything is drawn after invalidate().
  std::string update(const TermCells& cells, int top, int left);
  // The terminal's contents are unknown (new, resized, or written over).
  void invalidate() { valid_ = false; }

 private:
  void colours(std::string& out, const TermCell& c);

  bool truecolor_;
  bool valid_ = false;
  TermCells shown_{};
  // The attributes last set, or none known.
  bool attrs_known_ = false;
  TermCell attrs_{};
};

}  // namespace ky
