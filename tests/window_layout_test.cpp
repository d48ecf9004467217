// The window's arithmetic: its first size on displays met in practice, a scale asked for,
// where the picture goes, whole-pixel scaling and the first step of sharp bilinear scaling.
#include <gtest/gtest.h>

#include "frontend/window_layout.hpp"

namespace ky {
namespace {

// A title bar and no side borders, as most window managers draw them.
constexpr Size k_title_bar{0, 32};

TEST(WindowLayout, FirstSizeIsTheLargestWholeMultipleThatFits) {
  struct Case {
    Size usable;
    Size frame;
    bool aspect;
    Size window;
  };
  const Case cases[] = {
      {{1920, 1054}, k_title_bar, true, {1280, 960}},  // 1920x1080 with a 26-pixel panel
      {{1920, 1054}, {0, 0}, true, {1280, 960}},
      {{1280, 1024}, k_title_bar, true, {1280, 960}},
      {{1280, 1024}, {8, 32}, true, {640, 480}},  // no room for side borders at 1280
      {{1366, 736}, k_title_bar, true, {640, 480}},
      {{3840, 2112}, k_title_bar, true, {2560, 1920}},
      {{1920, 1054}, k_title_bar, false, {1280, 700}},
      {{1920, 1200}, k_title_bar, false, {1920, 1050}},
      // Smaller than the picture: as large as fits, in its shape.
      {{800, 500}, k_title_bar, true, {624, 468}},
      {{600, 400}, {0, 0}, false, {600, 328}},
  };
  for (const Case& c : cases) {
    const Size got = first_window_size(c.usable, c.frame, picture_size(c.aspect));
    EXPECT_EQ(got, c.window) << c.usable.w << "x" << c.usable.h << " aspect " << c.aspect << ": got " << got.w << "x"
                             << got.h;
  }
}

TEST(WindowLayout, AskedScaleIsKeptToWhatFits) {
  const Size usable{1920, 1054};
  const Size picture = picture_size(true);
  EXPECT_EQ(fitted_scale(1, usable, k_title_bar, picture), 1);
  EXPECT_EQ(fitted_scale(2, usable, k_title_bar, picture), 2);
  EXPECT_EQ(fitted_scale(5, usable, k_title_bar, picture), 2);
  EXPECT_EQ(fitted_scale(3, {800, 500}, k_title_bar, picture), 1);  // not even 1 fits: 1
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

TEST(WindowLayout, SharpStepIsTheNextWholeMultipleAtOrAbove) {
  EXPECT_EQ(sharp_step({640, 350}), (Size{640, 350}));
  EXPECT_EQ(sharp_step({640, 480}), (Size{640, 700}));
  EXPECT_EQ(sharp_step({1280, 960}), (Size{1280, 1050}));
  EXPECT_EQ(sharp_step({1405, 1054}), (Size{1920, 1400}));
  EXPECT_EQ(sharp_step({300, 200}), (Size{640, 350}));  // never below the source
}

}  // namespace
}  // namespace ky
