// The screen on an ANSI terminal: each of the 80x25 cells as one character cell of the
// terminal. Text is shown as text, read from the cells; in the graphics mode, a cell that has
// been drawn over is read from its pixels: the printed character where they still show just
// that, else (the logo) 2x2 quadrant blocks in two colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The colours a terminal shows: the 8 ANSI colours, bright foregrounds only in bold (the
// Linux console: its SGR 100-107 give dark backgrounds); the 16 ANSI colours; or any colour.
enum class TermColours { eight, sixteen, direct };

// From COLORTERM ("truecolor" or "24bit": any colour) and the colour count of the terminal's
// terminfo entry (-1 when unknown, taken as the 16 of most terminals).
TermColours term_colours(std::string_view colorterm, int terminfo_colours);

// The cell as a terminal of 8 backgrounds can show it. A bright background would come out
// dark; a block cell is drawn inverted instead, its bright colour as the foreground of the
// opposite block (a blank as a full block, an upper half as a lower half, a quadrant as
// the other three), so that the logo keeps its colours. Other cells keep their foreground
// and get the dark form of their background.
TermCell with_dark_background(const TermCell& c);

// The words of the message for a terminal smaller than 80x25, wrapped to its width and cut
// to its height.
std::vector<std::string> too_small_message(int cols, int rows);

// Writes the cells to the terminal, rewriting only the cells that differ from what it
// shows already.
class TermPainter {
 public:
  explicit TermPainter(TermColours colours) : colours_(colours) {}
  // The escape sequences that bring the terminal to cells, the screen's top left corner at
  // the terminal's row top, column left (from 0). Everything is drawn after invalidate().
  std::string update(const TermCells& cells, int top, int left);
  // The terminal's contents are unknown (new, resized, or written over).
  void invalidate() { valid_ = false; }

 private:
  void colours(std::string& out, const TermCell& c);

  TermColours colours_;
  bool valid_ = false;
  TermCells shown_{};
  // The attributes last set, or none known.
  bool attrs_known_ = false;
  TermCell attrs_{};
};

}  // namespace ky
