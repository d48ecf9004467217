// The screen on an ANSI terminal: each of the 80x25 cells as one character cell of the
// terminal. Text is shown as text, read from the cells; in the graphics mode, a cell that has
// been drawn over is read from its pixels: the printed character where they still show just
// that, else (the logo) 2x2 quadrant blocks in two colours.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// Whether the screen's last row shows nothing: blanks on the background of the row above,
// and not the cursor. A terminal of 24 rows (the common 80x24) then shows the other 24.
bool last_row_blank(const TermCells& cells, const VideoMemory& vm);

// The characters a terminal can show, and how they are sent to it and read back from it:
// UTF-8, or a character set of one byte a character (ISO-8859-1 and the like), and the
// glyphs of the Linux console's font where it tells them.
class TermCharset {
 public:
  // UTF-8, every character shown.
  TermCharset() = default;
  // A one-byte character set: what each byte 128-255 stands for (0 where nothing).
  static TermCharset one_byte(const std::array<char32_t, 128>& upper_half);
  // The locale's character set (nl_langinfo(CODESET)) through iconv; UTF-8 where it is that
  // or cannot be read as one byte a character.
  static TermCharset of_locale();
  // Only these characters of the ones above can be shown (a console font's glyphs).
  void limit_to(std::vector<char32_t> glyphs);

  [[nodiscard]] bool utf8() const { return !upper_half_; }
  [[nodiscard]] bool has(char32_t c) const;
  // Appends the character as the terminal reads it; has(c) must hold.
  void encode(std::string& out, char32_t c) const;
  // The character a byte 128-255 of a one-byte set stands for, or 0.
  [[nodiscard]] char32_t decode(unsigned char byte) const;

 private:
  std::optional<std::array<char32_t, 128>> upper_half_;
  std::optional<std::vector<char32_t>> glyphs_;  // sorted
};

// The cell as the character set can show it: a block character it lacks becomes the
// nearest block it has, or a blank in either colour; another character, the nearest in
// plain ASCII (box drawings as + - |), else '?'.
TermCell shown_with(const TermCell& c, const TermCharset& charset);

// The words of the message for a terminal smaller than the 80 columns and rows_needed rows
// that the screen takes (24 where its last row is blank), wrapped to its width and cut to its
// height.
std::vector<std::string> too_small_message(int cols, int rows, int rows_needed);

// Writes the cells to the terminal, rewriting only the cells that differ from what it
// shows already.
class TermPainter {
 public:
  explicit TermPainter(TermColours colours, TermCharset charset = {})
      : colours_(colours), charset_(std::move(charset)) {}
  // The escape sequences that bring the terminal to the first rows of cells, the screen's top
  // left corner at the terminal's row top, column left (from 0). Everything is drawn after
  // invalidate().
  std::string update(const TermCells& cells, int top, int left, int rows = k_rows);
  // The terminal's contents are unknown (new, resized, or written over).
  void invalidate() { valid_ = false; }

 private:
  void colours(std::string& out, const TermCell& c);

  TermColours colours_;
  TermCharset charset_;
  bool valid_ = false;
  TermCells shown_{};
  // The attributes last set, or none known.
  bool attrs_known_ = false;
  TermCell attrs_{};
};

}  // namespace ky
