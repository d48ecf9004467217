#include "frontend/terminal_screen.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "console/cp437.hpp"
#include "console/font.hpp"

namespace ky {

namespace {

// Quadrant blocks by which quadrants are in the foreground: bit 0 upper left, 1 upper
// right, 2 lower left, 3 lower right.
constexpr std::array<char32_t, 16> k_quadrants = {
    U' ', U'▘', U'▝', U'▀', U'▖', U'▌', U'▞', U'▛', U'▗', U'▚', U'▐', U'▜', U'▄', U'▙', U'▟', U'█',
};

// The EGA colours among the 16 ANSI ones, whose order differs.
constexpr std::array<int, 8> k_ansi = {0, 4, 2, 6, 1, 5, 3, 7};

// Whether the cell's pixels are exactly its last printed character in its colour.
bool shows_its_text(const VideoMemory& vm, const Cell& c, int x0, int y0) {
  const auto& glyph = k_font_8x14[c.ch];
  const auto fg = static_cast<std::uint8_t>(c.fg & 15);
  for (int y = 0; y < k_cell_h; ++y) {
    const std::uint8_t bits = glyph[static_cast<std::size_t>(y)];
    const std::uint8_t* p = &vm.pixels[static_cast<std::size_t>((y0 + y) * k_width + x0)];
    for (int x = 0; x < k_cell_w; ++x) {
      if (p[x] != (((bits >> (7 - x)) & 1) != 0 ? fg : 0)) return false;
    }
  }
  return true;
}

// The two colours and the quadrant pattern that match the most pixels of the cell.
TermCell quadrant_cell(const VideoMemory& vm, int x0, int y0) {
  std::array<std::array<int, 16>, 4> count{};
  unsigned present = 0;
  for (int y = 0; y < k_cell_h; ++y) {
    for (int x = 0; x < k_cell_w; ++x) {
      const std::uint8_t colour = vm.palette[vm.pixel(x0 + x, y0 + y) & 15];
      const int q = (x >= k_cell_w / 2 ? 1 : 0) + (y >= k_cell_h / 2 ? 2 : 0);
      ++count[static_cast<std::size_t>(q)][colour];
      present |= 1U << colour;
    }
  }
  int best_miss = 1 << 30;
  int best_fg = 0;
  int best_bg = 0;
  unsigned best_mask = 0;
  for (int a = 0; a < 16; ++a) {
    if ((present & (1U << a)) == 0) continue;
    for (int b = a; b < 16; ++b) {
      if ((present & (1U << b)) == 0) continue;
      int miss = 0;
      unsigned mask = 0;
      for (std::size_t q = 0; q < 4; ++q) {
        const int na = count[q][static_cast<std::size_t>(a)];
        const int nb = count[q][static_cast<std::size_t>(b)];
        const int total = (k_cell_w / 2) * (k_cell_h / 2);
        if (na >= nb) {
          mask |= 1U << q;
          miss += total - na;
        } else {
          miss += total - nb;
        }
      }
      if (miss < best_miss) {
        best_miss = miss;
        best_fg = a;
        best_bg = b;
        best_mask = mask;
      }
    }
  }
  // A cell of one colour is a blank of that background; of two, the screen's background
  // stays the background, as around it.
  if (best_mask == 15 || best_mask == 0)
    return TermCell{U' ', 7, static_cast<std::uint8_t>(best_mask == 15 ? best_fg : best_bg), false};
  if (best_fg == vm.palette[0]) {
    std::swap(best_fg, best_bg);
    best_mask ^= 15;
  }
  return TermCell{k_quadrants[best_mask], static_cast<std::uint8_t>(best_fg), static_cast<std::uint8_t>(best_bg),
                  false};
}

// Blocks and their inverses: the cell drawn with its colours swapped.
constexpr std::pair<char32_t, char32_t> k_inverse_blocks[] = {
    {U'▀', U'▄'}, {U'▌', U'▐'}, {U'░', U'▓'}, {U'▒', U'▒'}, {U'█', U' '},
};

std::optional<char32_t> inverse_block(char32_t ch) {
  for (std::size_t mask = 0; mask < k_quadrants.size(); ++mask) {
    if (k_quadrants[mask] == ch) return k_quadrants[mask ^ 15];
  }
  for (const auto& [a, b] : k_inverse_blocks) {
    if (ch == a) return b;
    if (ch == b) return a;
  }
  return std::nullopt;
}

void append_number(std::string& out, int n) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%d", n);
  out += buf;
}

}  // namespace

TermCell term_cell(const VideoMemory& vm, int row, int col) {
  const Cell& c = vm.cell(row, col);
  if (vm.mode == Mode::text) {
    return TermCell{k_cp437_unicode[c.ch], static_cast<std::uint8_t>(c.fg & 15), static_cast<std::uint8_t>(c.bg & 15),
                    c.fg >= 16};
  }
  const int x0 = (col - 1) * k_cell_w;
  const int y0 = (row - 1) * k_cell_h;
  // A cell not drawn over shows its character: only the others need their pixels looked at.
  if (!c.drawn || shows_its_text(vm, c, x0, y0)) {
    return TermCell{k_cp437_unicode[c.ch], vm.palette[c.fg & 15], vm.palette[0], false};
  }
  return quadrant_cell(vm, x0, y0);
}

TermColours term_colours(std::string_view colorterm, int terminfo_colours) {
  if (colorterm == "truecolor" || colorterm == "24bit") return TermColours::direct;
  if (terminfo_colours >= 0 && terminfo_colours < 16) return TermColours::eight;
  return TermColours::sixteen;
}

TermCell with_dark_background(const TermCell& c) {
  if (c.bg < 8) return c;
  TermCell out = c;
  // A blank's foreground and a full block's background are never seen: they may be anything.
  const int fg = c.ch == U' ' ? 0 : c.fg;
  const auto inverse = inverse_block(c.ch);
  if (inverse && fg < 8 && !c.blink) {
    out.ch = *inverse;
    out.fg = c.bg;
    out.bg = static_cast<std::uint8_t>(fg);
  } else {
    out.bg = static_cast<std::uint8_t>(c.bg & 7);
  }
  return out;
}

std::vector<std::string> too_small_message(int cols, int rows) {
  const std::string text = "Kysymora needs a terminal of at least 80x25 characters; this one is " + std::to_string(cols) +
                           "x" + std::to_string(rows) + ". Make it larger and the game goes on: what you type now waits.";
  const auto width = static_cast<std::size_t>(std::max(cols, 1));
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    // A word longer than the width is cut into pieces of it.
    while (!word.empty()) {
      if (!line.empty() && line.size() + 1 + word.size() <= width) {
        line += ' ' + word;
        word.clear();
      } else if (line.empty()) {
        line = word.substr(0, width);
        word.erase(0, width);
      } else {
        lines.push_back(line);
        line.clear();
      }
    }
  }
  if (!line.empty()) lines.push_back(line);
  if (lines.size() > static_cast<std::size_t>(std::max(rows, 1))) lines.resize(static_cast<std::size_t>(std::max(rows, 1)));
  return lines;
}

TermCells term_cells(const VideoMemory& vm) {
  TermCells out;
  for (int row = 1; row <= k_rows; ++row) {
    for (int col = 1; col <= k_cols; ++col)
      out[static_cast<std::size_t>((row - 1) * k_cols + col - 1)] = term_cell(vm, row, col);
  }
  return out;
}

void TermPainter::colours(std::string& out, const TermCell& c) {
  if (attrs_known_ && attrs_.fg == c.fg && attrs_.bg == c.bg && attrs_.blink == c.blink) return;
  out += "\x1b[0";
  if (c.blink) out += ";5";
  if (colours_ == TermColours::direct) {
    for (const auto& [code, colour] : {std::pair{38, c.fg}, std::pair{48, c.bg}}) {
      const std::uint32_t rgb = k_ega_rgb[colour & 15];
      out += ';';
      append_number(out, code);
      out += ";2;";
      append_number(out, static_cast<int>(rgb >> 16));
      out += ';';
      append_number(out, static_cast<int>((rgb >> 8) & 0xFF));
      out += ';';
      append_number(out, static_cast<int>(rgb & 0xFF));
    }
  } else if (colours_ == TermColours::sixteen) {
    out += ';';
    append_number(out, (c.fg >= 8 ? 90 : 30) + k_ansi[c.fg & 7]);
    out += ';';
    append_number(out, (c.bg >= 8 ? 100 : 40) + k_ansi[c.bg & 7]);
  } else {
    if (c.fg >= 8) out += ";1";
    out += ';';
    append_number(out, 30 + k_ansi[c.fg & 7]);
    out += ';';
    append_number(out, 40 + k_ansi[c.bg & 7]);
  }
  out += 'm';
  attrs_ = c;
  attrs_known_ = true;
}

std::string TermPainter::update(const TermCells& cells, int top, int left) {
  std::string out;
  if (!valid_) {
    out += "\x1b[0m\x1b[2J";
    attrs_known_ = false;
  }
  for (int row = 0; row < k_rows; ++row) {
    int at_col = -1;  // where the terminal's cursor stands in this row, if known
    for (int col = 0; col < k_cols; ++col) {
      const std::size_t i = static_cast<std::size_t>(row * k_cols + col);
      const TermCell cell = colours_ == TermColours::eight ? with_dark_background(cells[i]) : cells[i];
      if (valid_ && cell == shown_[i]) continue;
      if (at_col != col) {
        out += "\x1b[";
        append_number(out, top + row + 1);
        out += ';';
        append_number(out, left + col + 1);
        out += 'H';
      }
      colours(out, cell);
      append_utf8(out, cell.ch);
      shown_[i] = cell;
      // At the last column the cursor stays put (no automatic wrap).
      at_col = col + 1 < k_cols ? col + 1 : -1;
    }
  }
  valid_ = true;
  return out;
}

}  // namespace ky
