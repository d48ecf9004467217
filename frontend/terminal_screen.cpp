#include "frontend/terminal_screen.hpp"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "console/cp437.hpp"
#include "console/font.hpp"
#include "i18n/messages.hpp"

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

// Which quadrants of the cell a block character fills (bits as in k_quadrants), or nothing
// for any other character. The light and dark shades count as empty and full.
std::optional<unsigned> block_mask(char32_t ch) {
  for (unsigned mask = 0; mask < k_quadrants.size(); ++mask) {
    if (k_quadrants[mask] == ch) return mask;
  }
  if (ch == U'░') return 0U;
  if (ch == U'▓') return 15U;
  return std::nullopt;
}

// The plain ASCII stand-in of a character the terminal cannot show.
char ascii_stand_in(char32_t ch) {
  constexpr std::u32string_view k_across = U"─━┄┅┈┉═╌╍╴╶╸╺";
  constexpr std::u32string_view k_down = U"│┃┆┇┊┋║╎╏╵╷╹╻";
  if (k_across.find(ch) != std::u32string_view::npos) return '-';
  if (k_down.find(ch) != std::u32string_view::npos) return '|';
  if (ch >= U'\u2500' && ch <= U'\u257F') return '+';
  return '?';
}

}  // namespace

bool last_row_blank(const TermCells& cells, const VideoMemory& vm) {
  if (vm.cursor_shown && vm.cursor_row == k_rows) return false;
  for (int col = 0; col < k_cols; ++col) {
    const TermCell& last = cells[static_cast<std::size_t>((k_rows - 1) * k_cols + col)];
    const TermCell& above = cells[static_cast<std::size_t>((k_rows - 2) * k_cols + col)];
    if (last.ch != U' ' || last.bg != above.bg) return false;
  }
  return true;
}

TermCharset TermCharset::one_byte(const std::array<char32_t, 128>& upper_half) {
  TermCharset c;
  c.upper_half_ = upper_half;
  return c;
}

TermCharset TermCharset::of_locale() {
  // The locale of the environment, read without making it this process's own.
  const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return {};
  const std::string codeset = ::nl_langinfo_l(CODESET, locale);
  ::freelocale(locale);
  // The C locale's ASCII says nothing of the terminal (LANG unset over SSH, in containers),
  // whose UTF-8 is the likelier.
  if (codeset == "UTF-8" || codeset == "ANSI_X3.4-1968" || codeset.empty()) return {};
  const iconv_t cd = ::iconv_open("UTF-32LE", codeset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::array<char32_t, 128> upper{};
  int shown = 0;
  for (int b = 128; b < 256; ++b) {
    char in = static_cast<char>(b);
    unsigned char out[8] = {};
    char* in_at = &in;
    auto* out_at = reinterpret_cast<char*>(out);
    std::size_t in_left = 1;
    std::size_t out_left = sizeof out;
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (::iconv(cd, &in_at, &in_left, &out_at, &out_left) != static_cast<std::size_t>(-1) && in_left == 0 &&
        sizeof out - out_left == 4) {
      upper[static_cast<std::size_t>(b - 128)] =
          static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<unsigned>(out[3]) << 24));
      ++shown;
    }
  }
  ::iconv_close(cd);
  // A set of several bytes a character (EUC-JP, GB18030) reads no byte alone: UTF-8 is kept.
  if (shown == 0) return {};
  return one_byte(upper);
}

void TermCharset::limit_to(std::vector<char32_t> glyphs) {
  std::sort(glyphs.begin(), glyphs.end());
  glyphs_ = std::move(glyphs);
}

bool TermCharset::has(char32_t c) const {
  if (c == U' ') return true;
  if (c < 0x20 || c == 0x7F) return false;
  if (upper_half_ && c >= 0x80 && std::find(upper_half_->begin(), upper_half_->end(), c) == upper_half_->end())
    return false;
  return !glyphs_ || std::binary_search(glyphs_->begin(), glyphs_->end(), c);
}

void TermCharset::encode(std::string& out, char32_t c) const {
  if (!upper_half_ || c < 0x80) {
    append_utf8(out, c);
    return;
  }
  const auto at = std::find(upper_half_->begin(), upper_half_->end(), c);
  out += at == upper_half_->end() ? '?' : static_cast<char>(0x80 + (at - upper_half_->begin()));
}

char32_t TermCharset::decode(unsigned char byte) const {
  if (byte < 0x80) return byte;
  return upper_half_ ? (*upper_half_)[byte - 0x80U] : 0;
}

TermCell shown_with(const TermCell& c, const TermCharset& charset) {
  if (charset.has(c.ch)) return c;
  TermCell out = c;
  const std::optional<unsigned> mask = block_mask(c.ch);
  if (!mask) {
    out.ch = static_cast<unsigned char>(ascii_stand_in(c.ch));
    return out;
  }
  // The block it has that differs from the wanted one in the fewest quadrants, drawn as it
  // is or with its colours swapped; a blank, either way, is always there.
  int best_miss = 5;
  // Its own colours first, where both come as close.
  for (const bool swapped : {false, true}) {
    for (unsigned m = 0; m < k_quadrants.size(); ++m) {
      if (!charset.has(k_quadrants[m])) continue;
      const unsigned drawn = swapped ? m ^ 15U : m;
      const int miss = std::popcount(drawn ^ *mask);
      if (miss >= best_miss) continue;
      best_miss = miss;
      out.ch = k_quadrants[m];
      out.fg = swapped ? c.bg : c.fg;
      out.bg = swapped ? c.fg : c.bg;
    }
  }
  return out;
}

TermCell term_cell(const VideoMemory& vm, int row, int col) {
  const Cell& c = vm.cell(row, col);
  if (vm.mode == Mode::text) {
    return TermCell{k_cp437_unicode[c.ch], static_cast<std::uint8_t>(c.fg & 15), static_cast<std::uint8_t>(c.bg & 15),
                    c.fg >= colour::blink};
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

std::vector<std::string> too_small_message(int cols, int rows, int rows_needed) {
  // In the locale's characters, counted as bytes: a letter of two bytes only breaks a line early.
  const std::string text = filled(tr("Kysymora needs a terminal of at least %dx%d characters; this one is %dx%d. "
                                     "Make it larger and the game goes on: what you type now waits."),
                                  k_cols, rows_needed, cols, rows);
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

std::string TermPainter::update(const TermCells& cells, int top, int left, int rows) {
  std::string out;
  if (!valid_) {
    out += "\x1b[0m\x1b[2J";
    attrs_known_ = false;
  }
  for (int row = 0; row < std::min(rows, k_rows); ++row) {
    int at_col = -1;  // where the terminal's cursor stands in this row, if known
    for (int col = 0; col < k_cols; ++col) {
      const std::size_t i = static_cast<std::size_t>(row * k_cols + col);
      TermCell cell = shown_with(cells[i], charset_);
      if (colours_ == TermColours::eight) {
        cell = with_dark_background(cell);
        // The inverse block may be one the font lacks: then a dark background it is.
        if (!charset_.has(cell.ch)) {
          cell = shown_with(cell, charset_);
          cell.bg &= 7;
        }
      }
      if (valid_ && cell == shown_[i]) continue;
      if (at_col != col) {
        out += "\x1b[";
        append_number(out, top + row + 1);
        out += ';';
        append_number(out, left + col + 1);
        out += 'H';
      }
      colours(out, cell);
      charset_.encode(out, cell.ch);
      shown_[i] = cell;
      // At the last column the cursor stays put (no automatic wrap).
      at_col = col + 1 < k_cols ? col + 1 : -1;
    }
  }
  valid_ = true;
  return out;
}

}  // namespace ky
