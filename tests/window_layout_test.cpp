// The window's arithmetic: its first size on displays met in practice, a scale asked for,
// where the picture goes, whole-pixel scaling and the first step of sharp bilinear scaling.
#include <gtest/gtest.h>

#include <vector>

#include "console/video.hpp"
#include "frontend/picture.hpp"
#include "frontend/window_layout.hpp"

namespace ky {
namespace {

// icewm's frame: 5-pixel borders and a 24-pixel title bar (its _NET_FRAME_EXTENTS), and the
// free areas it leaves above its 26-pixel panel.
constexpr Frame k_icewm{5, 5, 24, 5};
constexpr Rect k_free_1080{0, 0, 1920, 1054};
constexpr Rect k_free_1024{0, 0, 1280, 998};
constexpr Rect k_free_768{0, 0, 1366, 742};

Size size_of(Rect r) { return {r.w, r.h}; }

// The window's size and place on the displays met in practice: the window and its frame
// inside the free area, the largest size of the picture's shape unless a whole multiple
// comes close to it.
TEST(WindowLayout, FirstSizeAndPlaceKeepTheFrameInsideTheFreeArea) {
  struct Case {
    Rect free_area;
    Frame frame;
    bool aspect;
    Rect window;  // the inside's place, as SDL places it
  };
  const Case cases[] = {
      {k_free_1080, k_icewm, true, {320, 56, 1280, 960}},   // 2x: 93 % of the 1372x1029 that fit
      {k_free_1080, k_icewm, false, {23, 24, 1874, 1025}},  // 3x (1920x1050) and its frame do not fit
      {k_free_1024, k_icewm, true, {5, 32, 1270, 952}},     // 1280x960 would put the borders off-screen
      {k_free_1024, k_icewm, false, {5, 161, 1270, 694}},
      {k_free_768, k_icewm, true, {208, 24, 950, 713}},     // 640x480 would be a third of the screen
      {k_free_768, k_icewm, false, {43, 30, 1280, 700}},    // 2x is 98 % of the 1303x713 that fit
      {{0, 0, 1920, 1080}, {}, true, {320, 60, 1280, 960}},  // no window manager: no frame, no panel
      {{0, 0, 3840, 2112}, k_icewm, true, {640, 105, 2560, 1920}},
      // A panel on the left and at the top: the free area does not start at 0, 0.
      {{48, 30, 1872, 1050}, k_icewm, true, {344, 84, 1280, 960}},
      // Smaller than the picture: as large as fits, in its shape.
      {{0, 0, 800, 500}, k_icewm, true, {86, 24, 628, 471}},
      {{0, 0, 600, 400}, {}, false, {0, 36, 600, 328}},
  };
  for (const Case& c : cases) {
    const Size size = first_window_size(size_of(c.free_area), c.frame.size(), picture_size(c.aspect));
    const Rect got = window_place(c.free_area, c.frame, size);
    EXPECT_EQ(got, c.window) << c.free_area.w << "x" << c.free_area.h << " aspect " << c.aspect << ": got " << got.w
                             << "x" << got.h << "+" << got.x << "+" << got.y;
    // The frame stands inside the free area.
    EXPECT_GE(got.x - c.frame.left, c.free_area.x);
    EXPECT_GE(got.y - c.frame.top, c.free_area.y);
    EXPECT_LE(got.x + got.w + c.frame.right, c.free_area.x + c.free_area.w);
    EXPECT_LE(got.y + got.h + c.frame.bottom, c.free_area.y + c.free_area.h);
  }
}

TEST(WindowLayout, AskedScaleIsKeptToWhatFitsWithTheFrame) {
  struct Case {
    int asked;
    Rect free_area;
    bool aspect;
    int scale;
  };
  const Case cases[] = {
      {1, k_free_1080, true, 1},
      {2, k_free_1080, true, 2},
      {5, k_free_1080, true, 2},
      {3, k_free_1080, false, 2},  // as the default: 1920x1050 and its frame do not fit
      {2, k_free_1024, true, 1},   // 1280x960 and its borders do not fit 1280 wide
      {3, {0, 0, 800, 500}, true, 1},  // not even 1 fits: 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fitted_scale(c.asked, size_of(c.free_area), k_icewm.size(), picture_size(c.aspect)), c.scale)
        << "--scale " << c.asked << " on " << c.free_area.w << "x" << c.free_area.h << " aspect " << c.aspect;
  }
}

// A window higher than the free area (a scale asked for where nothing fits) starts at its
// top, title bar on the screen, and stays centred across.
TEST(WindowLayout, WindowHigherThanTheFreeAreaStartsAtItsTop) {
  EXPECT_EQ(window_place({0, 26, 800, 500}, k_icewm, {640, 480}), (Rect{80, 50, 640, 480}));
}

TEST(WindowLayout, PictureFillsTheWindowInItsShape) {
  EXPECT_EQ(fit_picture({1280, 960}, {640, 480}), (Rect{0, 0, 1280, 960}));
  EXPECT_EQ(fit_picture({1920, 1080}, {640, 480}), (Rect{240, 0, 1440, 1080}));  // pillarboxed
  EXPECT_EQ(fit_picture({1280, 1050}, {640, 480}), (Rect{0, 45, 1280, 960}));    // letterboxed
  EXPECT_EQ(fit_picture({641, 351}, {640, 350}), (Rect{0, 0, 641, 350}));
}

TEST(WindowLayout, WholePixelScaleComesClosestToThePicturesShape) {
  struct Case {
    Size window;
    bool aspect;
    Size scale;
  };
  const Case cases[] = {
      {{1280, 1050}, true, {2, 3}},   // 1280x1050, the 4:3 picture as near as whole pixels go
      {{1280, 960}, true, {2, 2}},    // 2x3 is too high: the largest square pixels
      {{1280, 1000}, true, {2, 2}},
      {{1920, 1080}, true, {2, 3}},   // full screen at 1080 lines
      {{2560, 1440}, true, {3, 4}},   // 1920x1400
      {{3840, 2160}, true, {4, 6}},   // 2560x2100
      {{640, 480}, true, {1, 1}},
      {{1280, 1050}, false, {2, 2}},  // square pixels stay square
      {{1920, 1080}, false, {3, 3}},
      {{600, 400}, true, {0, 0}},     // not even one
  };
  for (const Case& c : cases) {
    const Size got = whole_pixel_scale(c.window, c.aspect);
    EXPECT_EQ(got, c.scale) << c.window.w << "x" << c.window.h << " aspect " << c.aspect << ": got " << got.w << "x"
                            << got.h;
  }
  EXPECT_EQ(whole_scale_picture({1280, 1000}, {2, 2}), (Rect{0, 150, 1280, 700}));
}

// F12's note goes into the black around the picture where there is room, else over the last
// row of text, which every screen leaves blank; never over the 24 rows the game writes in.
TEST(WindowLayout, TheNoteStandsBesideTheGamesRows) {
  const Size text{8 * 40, 14};
  const struct {
    const char* what;
    Size window;
    Rect picture;
    Rect note;
  } cases[] = {
      {"a full screen of 16:10: bars below", {1920, 1200}, {0, 60, 1920, 1080}, {480, 1149, 960, 42}},
      {"a 4:3 window that fits the picture", {640, 480}, {0, 0, 640, 480}, {160, 463, 320, 14}},
      {"a wide full screen, bars only beside", {1920, 1080}, {240, 0, 1440, 1080}, {480, 1037, 960, 42}},
      {"square pixels in a 4:3 window: bars above and below", {640, 480}, {0, 65, 640, 350}, {160, 440, 320, 14}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Rect note = note_place(c.window, c.picture, text);
    const int row_h = c.picture.h / 25;
    const int game_rows_end = c.picture.y + 24 * row_h;  // the end of the rows the game writes in
    EXPECT_TRUE(note.y >= game_rows_end || note.y + note.h <= c.picture.y) << note.y;
    EXPECT_LE(note.x + note.w, c.window.w);
    EXPECT_LE(note.y + note.h, c.window.h);
    EXPECT_EQ(note.x, (c.window.w - note.w) / 2);
    EXPECT_EQ(note, c.note);
  }
  // Cut to a window narrower than the note.
  EXPECT_EQ(note_place({200, 480}, {0, 0, 200, 480}, text).w, 200);
}

TEST(WindowLayout, SharpStepIsTheNextWholeMultipleAtOrAbove) {
  EXPECT_EQ(sharp_step({640, 350}), (Size{640, 350}));
  EXPECT_EQ(sharp_step({640, 480}), (Size{640, 700}));
  EXPECT_EQ(sharp_step({1280, 960}), (Size{1280, 1050}));
  EXPECT_EQ(sharp_step({1405, 1054}), (Size{1920, 1400}));
  EXPECT_EQ(sharp_step({300, 200}), (Size{640, 350}));  // never below the source
}

// F12's picture at a whole multiple of the screen (the square pixels' 640x350 among them) is
// the screen's pixels repeated, not one of them blended.
TEST(Picture, WholeMultiplesRepeatEachPixelExactly) {
  std::vector<std::uint8_t> screen(static_cast<std::size_t>(k_width * k_height));
  for (int y = 0; y < k_height; ++y) {
    for (int x = 0; x < k_width; ++x)
      screen[static_cast<std::size_t>(y * k_width + x)] = static_cast<std::uint8_t>((x / 3 + y / 5 * 7) % 16);
  }
  for (const Size size : {Size{640, 350}, Size{1280, 700}, Size{640, 700}}) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    const Picture p = sharp_bilinear(screen.data(), size);
    ASSERT_EQ(p.size, size);
    int wrong = 0;
    for (int y = 0; y < size.h; ++y) {
      for (int x = 0; x < size.w; ++x) {
        const std::uint8_t c =
            screen[static_cast<std::size_t>((y * k_height / size.h) * k_width + x * k_width / size.w)];
        wrong += p.rgb[static_cast<std::size_t>(y * size.w + x)] != k_ega_rgb[c] ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace ky
