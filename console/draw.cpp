#include "console/draw.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

namespace ky {
namespace {

// The pixel aspect of the 640x350 screen on a 4:3 monitor: a pixel is 187/256 as wide as
// it is tall, so rotated moves stretch x and squeeze y by it.
constexpr double k_aspect = 187.0 / 256.0;

// Numbers in a command string are clamped far beyond anything on the screen, and the pen
// with them, so that no sum overflows.
constexpr std::int64_t k_max_number = 1'000'000;
constexpr std::int64_t k_max_pen = std::int64_t{1} << 30;

constexpr int floor_pixel(std::int32_t sub) { return sub >> 8; }  // floor(sub / 256)

bool on_screen(int x, int y) { return x >= 0 && x < k_width && y >= 0 && y < k_height; }

// Notes in the cells under pixels x_first to x_last of row y that they have been drawn into.
void mark_drawn(VideoMemory& vm, int y, int x_first, int x_last) {
  Cell* const row = &vm.cells[static_cast<std::size_t>(y / k_cell_h * k_cols)];
  for (int col = x_first / k_cell_w; col <= x_last / k_cell_w; ++col) row[col].drawn = true;
}

void set_pixel(VideoMemory& vm, int x, int y, std::uint8_t colour) {
  vm.pixel(x, y) = colour;
  vm.cells[static_cast<std::size_t>(y / k_cell_h * k_cols + x / k_cell_w)].drawn = true;
}

// A line between two whole-pixel positions, both ends included. The pixels depend only on the
// two ends, not on which is the start, and shift with them, so that a move drawn again one
// pixel to the side, or backwards, gives the same pixels beside it. Along the major axis
// the work is cut down to the screen, so far-away lines cost nothing.
void draw_line(VideoMemory& vm, int x0, int y0, int x1, int y1, std::uint8_t colour) {
  const bool x_major = std::abs(x1 - x0) >= std::abs(y1 - y0);
  // Walk along the major axis in increasing order, so that ties break the same way for a
  // move and its reverse.
  if (x_major ? x1 < x0 : y1 < y0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  if (y0 == y1) {  // most outlines are straight
    if (y0 < 0 || y0 >= k_height) return;
    const int from = std::max(x0, 0);
    const int to = std::min(x1, k_width - 1);
    if (from <= to) {
      std::memset(&vm.pixel(from, y0), colour, static_cast<std::size_t>(to - from + 1));
      mark_drawn(vm, y0, from, to);
    }
    return;
  }
  if (x0 == x1) {
    if (x0 < 0 || x0 >= k_width) return;
    for (int y = std::max(y0, 0); y <= std::min(y1, k_height - 1); ++y) set_pixel(vm, x0, y, colour);
    return;
  }

  const int major0 = x_major ? x0 : y0;
  const int minor0 = x_major ? y0 : x0;
  const std::int64_t major_len = x_major ? x1 - x0 : y1 - y0;
  const std::int64_t minor_len = std::abs(x_major ? y1 - y0 : x1 - x0);
  const int minor_step = (x_major ? y1 > y0 : x1 > x0) ? 1 : -1;
  const int major_limit = x_major ? k_width : k_height;
  const std::int64_t first = std::max<std::int64_t>(0, -std::int64_t{major0});
  const std::int64_t last = std::min<std::int64_t>(major_len, std::int64_t{major_limit} - 1 - major0);
  if (first > last) return;
  // The minor offset at step i is round(minor_len * i / major_len), halves away from the
  // start: (2 * minor_len * i + major_len) / (2 * major_len), kept as quotient and remainder.
  const std::int64_t denom = 2 * major_len;
  const std::int64_t step = 2 * minor_len;
  const std::int64_t num = step * first + major_len;
  std::int64_t offset = num / denom;
  std::int64_t rest = num % denom;
  for (std::int64_t i = first; i <= last; ++i) {
    const int major = major0 + static_cast<int>(i);
    const auto minor = static_cast<int>(minor0 + minor_step * offset);
    const int x = x_major ? major : minor;
    const int y = x_major ? minor : major;
    if (on_screen(x, y)) set_pixel(vm, x, y, colour);
    rest += step;
    if (rest >= denom) {
      rest -= denom;
      ++offset;
    }
  }
}

// The first index from `from` up to `to` (exclusive) whose byte differs from `value`, or `to`.
int find_other(const std::uint8_t* row, int from, int to, std::uint8_t value) {
  if (from >= to) return to;
  const std::uint64_t pattern = 0x0101010101010101ULL * value;
  int x = from;
  while (x + 8 <= to) {
    std::uint64_t word = 0;
    std::memcpy(&word, row + x, 8);
    word ^= pattern;
    if (word != 0) {
      if constexpr (std::endian::native == std::endian::little) {
        return x + std::countr_zero(word) / 8;
      } else {
        return x + std::countl_zero(word) / 8;
      }
    }
    x += 8;
  }
  while (x < to && row[x] == value) ++x;
  return x;
}

// The first index from `from` up to `to` (exclusive) whose byte equals `value`, or `to`.
int find_same(const std::uint8_t* row, int from, int to, std::uint8_t value) {
  if (from >= to) return to;
  const void* hit = std::memchr(row + from, value, static_cast<std::size_t>(to - from));
  return hit == nullptr ? to : static_cast<int>(static_cast<const std::uint8_t*>(hit) - row);
}

struct Seed {
  std::int16_t x;
  std::int16_t y;
};

// A run of pixels [x1, x2] on row y to look at, found from the filled row y - dy.
struct Span {
  std::int16_t y;
  std::int16_t x1;
  std::int16_t x2;
  std::int16_t dy;
};

// Scanline fill for a fill colour equal to the border colour: filled pixels become border,
// so they need no other mark. Each run found is filled whole, and only the rows beyond it,
// and the parts of the row it came from that stick out past its parent, are searched again.
void fill_with_border(VideoMemory& vm, int start_x, int start_y, std::uint8_t border) {
  std::uint8_t* const pixels = vm.pixels.data();
  thread_local std::vector<Span> stack_storage;
  std::vector<Span>& stack = stack_storage;
  stack.clear();
  auto push = [&](int y, int x1, int x2, int dy) {
    if (y + dy < 0 || y + dy >= k_height) return;
    stack.push_back({static_cast<std::int16_t>(y + dy), static_cast<std::int16_t>(x1), static_cast<std::int16_t>(x2),
                     static_cast<std::int16_t>(dy)});
  };
  push(start_y, start_x, start_x, 1);
  push(start_y + 1, start_x, start_x, -1);  // the seed row itself, taken first
  while (!stack.empty()) {
    const Span s = stack.back();
    stack.pop_back();
    std::uint8_t* row = pixels + s.y * k_width;
    int x = s.x1;
    int left = x;
    if (row[x] != border) {
      while (left > 0 && row[left - 1] != border) --left;
      if (left < s.x1) push(s.y, left, s.x1 - 1, -s.dy);  // around the parent's left end
    } else {
      x = find_other(row, x + 1, s.x2 + 1, border);
      left = x;
    }
    while (x <= s.x2) {
      const int end = find_same(row, x + 1, k_width, border);  // one past the run
      std::memset(row + left, border, static_cast<std::size_t>(end - left));
      mark_drawn(vm, s.y, left, end - 1);
      push(s.y, left, end - 1, s.dy);
      if (end > s.x2 + 1) push(s.y, s.x2 + 1, end - 1, -s.dy);  // past the parent's right end
      x = find_other(row, end + 1, s.x2 + 1, border);
      left = x;
    }
  }
}

// Scanline fill through edge-sharing neighbours. When the fill colour is not the border
// colour, a separate map remembers which pixels the fill has taken.
void fill(VideoMemory& vm, int start_x, int start_y, std::uint8_t colour, std::uint8_t border) {
  if (!on_screen(start_x, start_y) || vm.pixel(start_x, start_y) == border) return;
  std::uint8_t* const pixels = vm.pixels.data();
  if (colour == border) {
    fill_with_border(vm, start_x, start_y, border);
    return;
  }

  std::vector<std::uint8_t> taken(vm.pixels.size(), 0);
  auto open = [&](int x, int y) {
    const auto i = static_cast<std::size_t>(y * k_width + x);
    return pixels[i] != border && taken[i] == 0;
  };
  std::vector<Seed> seeds;
  seeds.push_back({static_cast<std::int16_t>(start_x), static_cast<std::int16_t>(start_y)});
  while (!seeds.empty()) {
    const Seed s = seeds.back();
    seeds.pop_back();
    if (!open(s.x, s.y)) continue;
    int left = s.x;
    while (left > 0 && open(left - 1, s.y)) --left;
    int right = s.x + 1;
    while (right < k_width && open(right, s.y)) ++right;
    const auto base = static_cast<std::size_t>(s.y * k_width);
    std::memset(pixels + base + left, colour, static_cast<std::size_t>(right - left));
    mark_drawn(vm, s.y, left, right - 1);
    std::memset(taken.data() + base + left, 1, static_cast<std::size_t>(right - left));
    for (const int ny : {s.y - 1, s.y + 1}) {
      if (ny < 0 || ny >= k_height) continue;
      bool in_run = false;
      for (int x = left; x < right; ++x) {
        const bool o = open(x, ny);
        if (o && !in_run) seeds.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(ny)});
        in_run = o;
      }
    }
  }
}

// Reads a command string one character at a time. Blanks, and the separator ";", may stand
// anywhere and are skipped.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool done() {
    skip_blanks();
    return pos_ >= text_.size();
  }
  char next() {
    skip_blanks();
    const char c = text_[pos_++];
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  bool take(char wanted) {
    skip_blanks();
    if (pos_ < text_.size() && (text_[pos_] == wanted || text_[pos_] == wanted - 'A' + 'a')) {
      ++pos_;
      return true;
    }
    return false;
  }
  // An optionally signed whole number; `fallback` when none follows.
  std::int64_t number(std::int64_t fallback) {
    skip_blanks();
    std::size_t p = pos_;
    bool negative = false;
    if (p < text_.size() && (text_[p] == '-' || text_[p] == '+')) {
      negative = text_[p] == '-';
      ++p;
      while (p < text_.size() && is_blank(text_[p])) ++p;
    }
    if (p >= text_.size() || text_[p] < '0' || text_[p] > '9') return fallback;
    std::int64_t value = 0;
    while (p < text_.size() && text_[p] >= '0' && text_[p] <= '9') {
      value = std::min(value * 10 + (text_[p] - '0'), k_max_number);
      ++p;
    }
    pos_ = p;
    return negative ? -value : value;
  }

 private:
  static bool is_blank(char c) { return c == ' ' || c == '\t' || c == ';'; }
  void skip_blanks() {
    while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Sine and cosine of a whole number of degrees, exact at the quarter turns and symmetric, so
// that a stroke and its mirror image move by exactly opposite amounts.
void sin_cos_degrees(int degrees, double& s, double& c) {
  int d = ((degrees % 360) + 360) % 360;
  double sign_s = 1.0;
  double sign_c = 1.0;
  if (d > 180) {
    d = 360 - d;
    sign_s = -1.0;
  }
  if (d > 90) {
    d = 180 - d;
    sign_c = -1.0;
  }
  const double r = d * std::numbers::pi / 180.0;
  s = sign_s * (d == 90 ? 1.0 : d == 0 ? 0.0 : std::sin(r));
  c = sign_c * (d == 90 ? 0.0 : d == 0 ? 1.0 : std::cos(r));
}

std::int32_t clamp_pen(std::int64_t v) { return static_cast<std::int32_t>(std::clamp(v, -k_max_pen, k_max_pen)); }

void move(VideoMemory& vm, Pen& pen, std::int64_t dx, std::int64_t dy, bool blind) {
  std::int64_t sub_dx = dx * 256;
  std::int64_t sub_dy = dy * 256;
  if (pen.angle % 360 != 0) {
    double s = 0;
    double c = 0;
    sin_cos_degrees(pen.angle, s, c);
    const auto fx = static_cast<double>(dx);
    const auto fy = static_cast<double>(dy);
    sub_dx = std::llround((fx * c + fy * s / k_aspect) * 256.0);
    sub_dy = std::llround((fy * c - fx * s * k_aspect) * 256.0);
  }
  const int old_x = floor_pixel(pen.x);
  const int old_y = floor_pixel(pen.y);
  pen.x = clamp_pen(pen.x + sub_dx);
  pen.y = clamp_pen(pen.y + sub_dy);
  if (!blind) {
    draw_line(vm, old_x, old_y, floor_pixel(pen.x), floor_pixel(pen.y), static_cast<std::uint8_t>(pen.colour & 15));
  }
}

}  // namespace

void run_draw(VideoMemory& vm, Pen& pen, std::string_view commands) {
  Reader in(commands);
  bool blind = false;
  while (!in.done()) {
    const char c = in.next();
    switch (c) {
      case 'B':
        blind = true;
        continue;  // the prefix stays for the next move
      case 'U':
      case 'D':
      case 'L':
      case 'R':
      case 'E':
      case 'F':
      case 'G':
      case 'H': {
        const std::int64_t n = in.number(1);
        const std::int64_t dx = (c == 'R' || c == 'E' || c == 'F') ? n : (c == 'L' || c == 'G' || c == 'H') ? -n : 0;
        const std::int64_t dy = (c == 'D' || c == 'F' || c == 'G') ? n : (c == 'U' || c == 'E' || c == 'H') ? -n : 0;
        move(vm, pen, dx, dy, blind);
        break;
      }
      case 'C':
        pen.colour = static_cast<int>(in.number(1) & 15);
        break;
      case 'P': {
        const auto colour = static_cast<std::uint8_t>(in.number(1) & 15);
        const auto border = in.take(',') ? static_cast<std::uint8_t>(in.number(1) & 15) : colour;
        fill(vm, floor_pixel(pen.x), floor_pixel(pen.y), colour, border);
        break;
      }
      case 'T':
        if (in.take('A')) {
          const std::int64_t n = in.number(1);
          if (n >= -360 && n <= 360) pen.angle = static_cast<int>(n);
        }
        break;
      default:
        break;  // not part of the language: skipped
    }
    blind = false;
  }
  ++vm.generation;
}

}  // namespace ky
