// The logo: where it lies, its colours and letters, that its fills stay in their letters, and
// that it depends only on the pen that clearing the screen sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/headless.hpp"
#include "console/keyscript.hpp"
#include "frontend/icon.hpp"
#include "game/logo.hpp"

namespace ky {
namespace {

constexpr std::uint8_t k_face = 14;
constexpr std::uint8_t k_shade = 7;

struct Box {
  int x0 = k_width;
  int y0 = k_height;
  int x1 = -1;
  int y1 = -1;
  void add(int x, int y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
};

// A region of pixels connected through shared edges.
struct Region {
  Box box;
  int size = 0;
  int face = 0;
  int shade = 0;
};

// The regions of pixels for which `member` holds, left to right by their first column.
template <typename Member>
std::vector<Region> regions(const VideoMemory& vm, Member member) {
  std::vector<char> seen(vm.pixels.size(), 0);
  std::vector<Region> out;
  std::vector<int> stack;
  for (int start = 0; start < k_width * k_height; ++start) {
    if (seen[start] || !member(vm.pixels[start])) continue;
    Region r;
    seen[start] = 1;
    stack.push_back(start);
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      const int x = i % k_width;
      const int y = i / k_width;
      r.box.add(x, y);
      ++r.size;
      r.face += vm.pixels[i] == k_face ? 1 : 0;
      r.shade += vm.pixels[i] == k_shade ? 1 : 0;
      const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (const auto& n : next) {
        if (n[0] < 0 || n[0] >= k_width || n[1] < 0 || n[1] >= k_height) continue;
        const int j = n[1] * k_width + n[0];
        if (!seen[j] && member(vm.pixels[j])) {
          seen[j] = 1;
          stack.push_back(j);
        }
      }
    }
    out.push_back(r);
  }
  std::sort(out.begin(), out.end(), [](const Region& a, const Region& b) { return a.box.x0 < b.box.x0; });
  return out;
}

Box box_of(const VideoMemory& vm, const Box& within, std::uint8_t colour) {
  Box b;
  for (int y = within.y0; y <= within.y1; ++y) {
    for (int x = within.x0; x <= within.x1; ++x) {
      if (vm.pixel(x, y) == colour) b.add(x, y);
    }
  }
  return b;
}

// The logo drawn on a cleared screen from the pen that clearing sets.
class Logo : public ::testing::Test {
 protected:
  void SetUp() override {
    Pen pen;
    draw_logo_commands(*vm_, pen);
    end_pen_ = pen;
  }
  const VideoMemory& vm() const { return *vm_; }

  std::unique_ptr<VideoMemory> vm_ = std::make_unique<VideoMemory>();
  Pen end_pen_;
};

TEST_F(Logo, LiesInRowsTwoToEightFromXFiveToAbout595) {
  Box all;
  for (int y = 0; y < k_height; ++y) {
    for (int x = 0; x < k_width; ++x) {
      if (vm().pixel(x, y) != 0) all.add(x, y);
    }
  }
  EXPECT_EQ(all.x0, 5);
  EXPECT_EQ(all.y0, 17);
  EXPECT_EQ(all.y1, 102);
  EXPECT_LE(all.x1, 595);
  EXPECT_GE(all.x1, 585);
  // Text row r covers y 14(r - 1) to 14r - 1: the date on row 1 and text from row 9 on
  // share no cell with the logo.
  EXPECT_GE(all.y0, 14);
  EXPECT_LE(all.y1, 8 * 14 - 1);
}

TEST_F(Logo, UsesOnlyFaceAndShadeOnTheBackground) {
  for (const std::uint8_t p : vm().pixels) {
    ASSERT_TRUE(p == 0 || p == k_face || p == k_shade) << int{p};
  }
}

TEST_F(Logo, EightLettersEachWithItsShade) {
  const auto letters = regions(vm(), [](std::uint8_t p) { return p != 0; });
  ASSERT_EQ(letters.size(), 8U);
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const Region& l = letters[i];
    const Box face = box_of(vm(), l.box, k_face);
    EXPECT_GT(l.shade, 100) << "letter " << i;
    EXPECT_EQ(face.x0, l.box.x0) << "letter " << i;  // the face leads, the shade follows
    if (i == 0) {
      // The K: 100 x 85 from (5, 17).
      EXPECT_EQ(face.x0, 5);
      EXPECT_EQ(face.y0, 17);
      EXPECT_EQ(face.x1 - face.x0, 100);
      EXPECT_EQ(face.y1 - face.y0, 85);
    } else {
      EXPECT_EQ(face.y0, 42) << "letter " << i;
      EXPECT_EQ(face.y1, 102) << "letter " << i;
      EXPECT_GE(face.x1 - face.x0 + 1, 13) << "letter " << i;
      EXPECT_LE(face.x1 - face.x0 + 1, 61) << "letter " << i;
      const int gap = l.box.x0 - letters[i - 1].box.x1 - 1;
      EXPECT_GE(gap, 5) << "before letter " << i;
      EXPECT_LE(gap, 10) << "before letter " << i;
    }
  }
}

TEST_F(Logo, ShadesAreFivePixelStripsAgainstTheFaceOnTheirLeft) {
  for (int y = 17; y <= 102; ++y) {
    int x = 0;
    while (x < k_width) {
      if (vm().pixel(x, y) != k_shade) {
        ++x;
        continue;
      }
      const int run_start = x;
      while (x < k_width && vm().pixel(x, y) == k_shade) ++x;
      // An outline of 5 pixels' move covers 6 pixels.
      EXPECT_LE(x - run_start, 6) << "row " << y << " from " << run_start;
      EXPECT_EQ(vm().pixel(run_start - 1, y), k_face) << "row " << y << " from " << run_start;
    }
  }
}

TEST_F(Logo, NoFillLeaksAndNothingIsLeftUnfilled) {
  // The background outside the letters is one region; the only others are the holes of O,
  // R and A. A pocket that no fill reached would be one more.
  const auto background = regions(vm(), [](std::uint8_t p) { return p == 0; });
  ASSERT_EQ(background.size(), 4U);
  const auto outer = std::max_element(background.begin(), background.end(),
                                      [](const Region& a, const Region& b) { return a.size < b.size; });
  EXPECT_EQ(outer->box.x0, 0);
  EXPECT_EQ(outer->box.y0, 0);
  int holes = 0;
  for (const Region& r : background) {
    if (&r == &*outer) continue;
    ++holes;
    EXPECT_GE(r.box.y0, 42);
    EXPECT_LE(r.box.y1, 102);
    EXPECT_GT(r.size, 50);
  }
  EXPECT_EQ(holes, 3);
}

TEST(LogoFills, EachFillStaysInsideTheLogo) {
  auto vm = std::make_unique<VideoMemory>();
  Pen pen;
  int fills = 0;
  for (const std::string_view commands : logo_commands()) {
    const auto before = vm->pixels;
    run_draw(*vm, pen, commands);
    if (commands.find_first_of("pP") == std::string_view::npos) continue;
    ++fills;
    Box changed;
    int count = 0;
    for (int i = 0; i < k_width * k_height; ++i) {
      if (before[i] != vm->pixels[i]) {
        changed.add(i % k_width, i / k_width);
        ++count;
      }
    }
    EXPECT_GT(count, 0) << "fill " << fills << " starts on its border";
    EXPECT_LT(count, 6000) << "fill " << fills;
    EXPECT_GE(changed.x0, 5) << "fill " << fills;
    EXPECT_LE(changed.x1, 595) << "fill " << fills;
    EXPECT_GE(changed.y0, 17) << "fill " << fills;
    EXPECT_LE(changed.y1, 102) << "fill " << fills;
  }
  EXPECT_GT(fills, 8 * 2);
}

TEST_F(Logo, LeavesThePenUnrotated) { EXPECT_EQ(end_pen_.angle % 360, 0); }

// Through the console, as the screens draw it.
struct Screen {
  Screen() : device(parse_key_script(""), ""), con(device, "test") { con.select_graphics(); }
  HeadlessDevice device;
  Console con;
};

TEST(LogoOnScreen, SetsItsColoursAndDrawsTheSamePixels) {
  Screen screen;
  screen.con.set_colour(3, 1);
  screen.con.clear();
  draw_logo(screen.con);
  const VideoMemory& vm = screen.con.video();
  EXPECT_EQ(vm.fg, 14);
  EXPECT_EQ(vm.bg, 1);
  EXPECT_EQ(vm.palette[0], 1);

  auto direct = std::make_unique<VideoMemory>();
  Pen pen;
  draw_logo_commands(*direct, pen);
  EXPECT_EQ(vm.pixels, direct->pixels);
}

TEST(LogoOnScreen, LandsOnTheSamePixelsWhateverCameBeforeTheClear) {
  Screen fresh;
  fresh.con.set_colour(15, 1);
  fresh.con.clear();
  draw_logo(fresh.con);

  Screen used;
  used.con.set_colour(15, 1);
  used.con.clear();
  draw_logo(used.con);  // the pen ends far from where it started
  used.con.print("");
  used.con.print("12-24-1994");
  used.con.draw("c4 br33 bd7 e9");
  used.con.set_colour(15, 1);
  used.con.clear();
  used.con.print("");
  draw_logo(used.con);
  EXPECT_EQ(used.con.video().pixels, fresh.con.video().pixels);
}

// The icon is the logo's K alone, in the logo's yellow and grey, centred on the screens' blue
// with a margin all round, at every size the desktop asks for.
TEST(Icon, IsTheLogosKCentredOnBlue) {
  auto rgb = [](int colour) { return k_ega_rgb[static_cast<std::size_t>(colour)]; };
  for (const int size : {48, 128, 256}) {
    const std::vector<std::uint8_t> icon = icon_rgba(size);
    ASSERT_EQ(icon.size(), static_cast<std::size_t>(size * size * 4));
    int left = size, right = -1, top = size, bottom = -1, face = 0, shade = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const std::uint8_t* p = &icon[static_cast<std::size_t>((y * size + x) * 4)];
        const std::uint32_t c = (static_cast<std::uint32_t>(p[0]) << 16) | (p[1] << 8) | p[2];
        EXPECT_EQ(p[3], 255);
        if (c == rgb(1)) continue;
        face += c == rgb(k_face) ? 1 : 0;
        shade += c == rgb(k_shade) ? 1 : 0;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    EXPECT_GT(face, size * size / 5) << size;
    EXPECT_GT(shade, size * size / 100) << size;
    // A margin of about a tenth, the same on opposite sides: nothing of the next letter.
    EXPECT_GE(left, size / 12) << size;
    EXPECT_GE(top, size / 12) << size;
    EXPECT_LE(std::abs(left - (size - 1 - right)), 2) << size;
    EXPECT_LE(std::abs(top - (size - 1 - bottom)), 2) << size;
  }
  const std::string svg = icon_svg();
  EXPECT_NE(svg.find("fill=\"#ffff55\""), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#aaaaaa\""), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#0000aa\""), std::string::npos);
}

}  // namespace
}  // namespace ky
