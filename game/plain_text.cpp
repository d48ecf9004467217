/*
 * Turns the screen in video memory into lines of text that can be read out. plain_rows takes the
 * characters, puts a word in place of the logo or a banner, and empties rows that hold only
 * drawing. PlainText remembers the rows of the last update, so that the next one gives only what
 * was added, or everything when the screen has changed otherwise. The row with the cursor is kept
 * apart: update leaves it out, wait gives its prompt once, and typed gives what follows the
 * prompt. Both update and wait first bring that row up to date through follow_reading, while typed
 * and current only read the state. Text stays in code page 437 throughout, except inside
 * wrapped_lines.
 */
#include "game/plain_text.hpp"

#include <algorithm>
#include <span>
#include <string_view>

#include "console/cp437.hpp"
#include "console/draw.hpp"
#include "console/message_text.hpp"
#include "game/feedback.hpp"
#include "game/logo.hpp"

namespace ky {

namespace {

using Grid = std::array<std::array<char, k_cols>, k_rows>;

// Code page 437's shades, lines and blocks.
bool is_drawing(unsigned char ch) { return ch >= 0xB0 && ch <= 0xDF; }

// The result is a view into s, so s must outlive it. An all-blank s has to return early, since
// substr from npos would throw.
std::string_view trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Row and col count from 1 and must be on the screen. A word too long for its row is cut at the
// right edge: at col k_cols only its first letter is written.
void put_word(Grid& grid, int row, int col, std::string_view word) {
  for (std::size_t i = 0; i < word.size() && col - 1 + static_cast<int>(i) < k_cols; ++i)
    grid[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1) + i] = word[i];
}

// The logo as drawing it on a cleared screen leaves it: the cells it draws into, and their
// pixels.
struct LogoPicture {
  VideoMemory vm;
  // Indexed from zero, row by row, whereas the rows and columns elsewhere count from 1.
  std::array<bool, static_cast<std::size_t>(k_rows* k_cols)> covers{};
};

const LogoPicture& logo_picture() {
  // Drawn at the first call and kept for good, since the logo's commands never change. It is never
  // deleted, so it stays usable while other statics are destroyed at exit.
  static const LogoPicture* const picture = [] {
    auto* p = new LogoPicture;
    Pen pen;
    draw_logo_commands(p->vm, pen);
    for (int y = 0; y < k_height; ++y) {
      for (int x = 0; x < k_width; ++x) {
        // One pixel that isn't colour 0 is enough to cover a cell. The division comes first: y =
        // k_cell_h with x = 0 gives index k_cols, the first cell of the second row.
        if (p->vm.pixel(x, y) != 0) p->covers[static_cast<std::size_t>(y / k_cell_h * k_cols + x / k_cell_w)] = true;
      }
    }
    return p;
  }();
  return *picture;
}

// Compares colours, not just shapes, one pixel line of the cell at a time. Row 1 spans y from 0 to
// k_cell_h - 1.
bool cell_pixels_equal(const VideoMemory& a, const VideoMemory& b, int row, int col) {
  for (int y = (row - 1) * k_cell_h; y < row * k_cell_h; ++y) {
    const auto start = static_cast<std::size_t>(y * k_width + (col - 1) * k_cell_w);
    if (!std::equal(a.pixels.begin() + static_cast<std::ptrdiff_t>(start),
                    a.pixels.begin() + static_cast<std::ptrdiff_t>(start + k_cell_w),
                    b.pixels.begin() + static_cast<std::ptrdiff_t>(start)))
      return false;
  }
  return true;
}

// In the graphics mode: the logo, where every cell it covers shows exactly its pixels,
// becomes its word where its first row starts.
void name_logo(const VideoMemory& vm, Grid& grid) {
  const LogoPicture& logo = logo_picture();
  int first_row = 0;
  int first_col = 0;
  for (int row = 1; row <= k_rows; ++row) {
    for (int col = 1; col <= k_cols; ++col) {
      if (!logo.covers[static_cast<std::size_t>((row - 1) * k_cols + col - 1)]) continue;
      // One differing cell means that the logo isn't there whole. The grid is written only after
      // this pass, so it is still untouched here. Cells the logo doesn't cover aren't compared, so
      // text beside it does no harm.
      if (!cell_pixels_equal(vm, logo.vm, row, col)) return;
      // Rows count from 1, so 0 means none found yet. The scan goes row by row, which makes the
      // first hit the leftmost covered cell of the top row.
      if (first_row == 0) {
        first_row = row;
        first_col = col;
      }
    }
  }
  if (first_row == 0) return;
  for (int row = 1; row <= k_rows; ++row) {
    for (int col = 1; col <= k_cols; ++col) {
      if (logo.covers[static_cast<std::size_t>((row - 1) * k_cols + col - 1)])
        grid[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)] = ' ';
    }
  }
  // Written after the blanking, which would otherwise wipe the word out again.
  put_word(grid, first_row, first_col, k_logo_word);
}

// In the text mode: a banner whose rows all stand where it prints them becomes its word.
void name_banner(Grid& grid, const Banner& banner) {
  const auto last_row = banner.first_row + static_cast<int>(banner.rows.size()) - 1;
  // Keeps the row indexes below inside the grid: 17 rows from row 5 end on row 21.
  if (last_row > k_rows) return;
  for (std::size_t i = 0; i < banner.rows.size(); ++i) {
    const std::array<char, k_cols>& cells = grid[static_cast<std::size_t>(banner.first_row - 1) + i];
    const std::string_view row(cells.data(), cells.size());
    const std::string_view want = banner.rows[i];
    if (want.size() > row.size() || row.substr(0, want.size()) != want) return;
    // Anything but blanks to the right of the banner's text also rules it out. All rows are
    // checked before the first is cleared, so a partial banner stays as it is.
    if (row.find_first_not_of(' ', want.size()) != std::string_view::npos) return;
  }
  for (std::size_t i = 0; i < banner.rows.size(); ++i)
    grid[static_cast<std::size_t>(banner.first_row - 1) + i].fill(' ');
  // The word starts where the banner's first row has its first block: three leading blanks in
  // OIKEIN give column 4, one in VÄÄRIN gives column 2.
  const auto col = static_cast<int>(banner.rows[0].find_first_not_of(' ')) + 1;
  put_word(grid, banner.first_row, col, banner.word);
}

}  // namespace

PlainRows plain_rows(const VideoMemory& vm) {
  Grid grid;
  for (int row = 1; row <= k_rows; ++row) {
    for (int col = 1; col <= k_cols; ++col)
      grid[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)] =
          static_cast<char>(vm.cell(row, col).ch);
  }
  if (vm.mode == Mode::graphics) {
    name_logo(vm, grid);
  } else {
    // Each call leaves the grid alone unless its own banner stands there in full, so both can be
    // tried in turn.
    name_banner(grid, right_banner());
    name_banner(grid, wrong_banner());
  }
  PlainRows rows;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::string_view text = trimmed(std::string_view(grid[r].data(), grid[r].size()));
    // A single other character keeps the whole row, with any drawing in it. A blank row passes
    // this test as well and stays empty.
    const bool drawing = std::all_of(text.begin(), text.end(),
                                     [](char c) { return c == ' ' || is_drawing(static_cast<unsigned char>(c)); });
    if (!drawing) rows[r] = std::string(text);
  }
  return rows;
}

std::vector<std::string> reading_lines(const std::vector<std::string>& lines) {
  // The columns of one line: its text parted at each run of three blanks or more, each part
  // with its runs of blanks squeezed to one.
  const auto columns = [](std::string_view line) {
    // Starting with one empty part means that back() is always valid and an empty line still gives
    // one column.
    std::vector<std::string> parts(1);
    std::size_t blanks = 0;
    for (const char c : line) {
      if (c == ' ') {
        ++blanks;
        continue;
      }
      // Blanks count only once a character follows them, so trailing ones vanish. "A  B   C" gives
      // "A B" and "C".
      if (blanks >= 3) {
        parts.emplace_back();
      } else if (blanks > 0) {
        parts.back() += ' ';
      }
      blanks = 0;
      parts.back() += c;
    }
    return parts;
  };
  std::vector<std::string> out;
  for (std::size_t i = 0; i < lines.size();) {
    std::vector<std::string> first = columns(lines[i]);
    if (first.size() < 2) {
      out.push_back(std::move(first[0]));
      ++i;
      continue;
    }
    // The rows that follow with as many columns read as one table, a column at a time.
    std::vector<std::vector<std::string>> table{std::move(first)};
    // Equal column counts make row[col] below valid for each row. The row that breaks the run
    // isn't consumed: the outer loop takes it up again. Since update and current pass no empty
    // rows, a blank screen row doesn't end a table.
    for (++i; i < lines.size(); ++i) {
      std::vector<std::string> next = columns(lines[i]);
      if (next.size() != table[0].size()) break;
      table.push_back(std::move(next));
    }
    // The rows "1   2" and "3   4" come out as 1, 3, 2, 4.
    for (std::size_t col = 0; col < table[0].size(); ++col) {
      for (const std::vector<std::string>& row : table) out.push_back(row[col]);
    }
  }
  return out;
}

std::vector<std::string> wrapped_lines(const std::vector<std::string>& lines, std::size_t width) {
  // A width of 0 means no wrapping.
  if (width == 0) return lines;
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    const std::string wrapped = wrapped_words(utf8_from_cp437(line), width);
    // The <= lets an empty line through as one empty line. For "ab\ncd" start goes 0, 3, 6 and
    // stops past the size of 5.
    for (std::size_t start = 0; start <= wrapped.size();) {
      const std::size_t end = std::min(wrapped.find('\n', start), wrapped.size());
      // Every character came from code page 437, so it goes back whole.
      out.push_back(cp437_from_utf8(std::string_view(wrapped).substr(start, end - start)).value_or(std::string()));
      start = end + 1;
    }
  }
  return out;
}

void PlainText::follow_reading(const VideoMemory& vm) {
  // A cursor off the screen (a frame from a program gone wrong) reads no line.
  if (!vm.cursor_shown || vm.cursor_row < 1 || vm.cursor_row > k_rows) {
    reading_row_ = 0;
    return;
  }
  // While the cursor stays on its row the prompt is kept as first seen; taking it again would make
  // the typed letters part of it.
  if (reading_row_ == vm.cursor_row) return;
  reading_row_ = vm.cursor_row;
  std::string upto;
  // Takes the cells left of the cursor: at column 5, columns 1 to 4. The min keeps a cursor past
  // the right edge from reading outside the row.
  for (int col = 1; col < std::min(vm.cursor_col, k_cols + 1); ++col)
    upto += static_cast<char>(vm.cell(reading_row_, col).ch);
  prompt_ = std::string(trimmed(upto));
  prompt_said_ = false;
}

std::vector<std::string> PlainText::update(const VideoMemory& vm) {
  follow_reading(vm);
  PlainRows rows = plain_rows(vm);
  // With no row being read this wraps to a huge index, so each use is guarded by reading_row_ !=
  // 0.
  const auto typed_into = static_cast<std::size_t>(reading_row_ - 1);
  // The prompt stands in for the whole row, so typing is no change. When the cursor leaves, the
  // row is the prompt with the answer added, which counts as a gain.
  if (reading_row_ != 0) rows[typed_into] = prompt_;
  bool gained_only = any_shown_;
  for (std::size_t r = 0; r < rows.size() && gained_only; ++r) {
    const std::string& was = shown_[r];
    // A row may fill up or grow at its end: "Score 1" to "Score 12" is a gain, but "Score 2" makes
    // the whole screen be given again.
    gained_only = was.empty() || rows[r].compare(0, was.size(), was) == 0;
  }
  std::vector<std::string> lines;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].empty() || (reading_row_ != 0 && r == typed_into)) continue;
    // A row that has grown is given whole, not just its new end.
    if (!gained_only || rows[r] != shown_[r]) lines.push_back(rows[r]);
  }
  shown_ = rows;
  any_shown_ = true;
  began_screen_ = !gained_only;
  return reading_lines(lines);
}

// Relies on the row and prompt noted by the last update or wait, and gives nothing if the cursor
// has since left that row.
std::string PlainText::typed(const VideoMemory& vm) const {
  if (reading_row_ == 0 || !vm.cursor_shown || vm.cursor_row != reading_row_) return {};
  std::string upto;
  for (int col = 1; col < std::min(vm.cursor_col, k_cols + 1); ++col)
    upto += static_cast<char>(vm.cell(reading_row_, col).ch);
  const std::string_view row = trimmed(upto);
  if (row.substr(0, prompt_.size()) != prompt_) return {};
  // The blank after the prompt stays and trailing blanks are lost: with the prompt "Name:", the
  // cells "Name: Al " give " Al".
  return std::string(row.substr(prompt_.size()));
}

// Repeats the rows stored by the last update, not the screen as it is now, and leaves out the row
// being read.
std::vector<std::string> PlainText::current() const {
  std::vector<std::string> lines;
  for (std::size_t r = 0; r < shown_.size(); ++r) {
    if (!shown_[r].empty() && !(reading_row_ != 0 && r == static_cast<std::size_t>(reading_row_ - 1)))
      lines.push_back(shown_[r]);
  }
  return reading_lines(lines);
}

std::string PlainText::wait(const VideoMemory& vm) {
  follow_reading(vm);
  // An empty string means nothing new to say: no row is being read, or its prompt was already
  // given. A move to another row clears prompt_said_ in follow_reading.
  if (reading_row_ == 0 || prompt_said_) return {};
  prompt_said_ = true;
  return prompt_;
}

}  // namespace ky
