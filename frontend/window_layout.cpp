/*
 * Works out window and picture geometry in whole pixels, keeping no state between calls. The first
 * window size starts from the largest fit, which goes through fit_picture, and gives way to a
 * whole multiple of the picture when that is nearly as wide. Inside the window, whole_pixel_scale
 * picks separate multipliers across and down, and whole_scale_picture turns them into a centred
 * rectangle. Sizes used as divisors must be positive.
 */
#include "frontend/window_layout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "console/video.hpp"

namespace ky {

namespace {

constexpr int k_aspect_height = 480;

int ceil_div(int a, int b) { return (a + b - 1) / b; }

}  // namespace

Size picture_size(bool aspect) { return {k_width, aspect ? k_aspect_height : k_height}; }

int largest_whole_scale(Size usable, Size frame, Size picture) {
  const int w = usable.w - frame.w;
  const int h = usable.h - frame.h;
  if (w <= 0 || h <= 0) return 0;
  // Division rounds down and the tighter direction decides: 1920x1040 of room for a 640x350
  // picture gives min(3, 2) = 2.
  return std::min(w / picture.w, h / picture.h);
}

Size largest_fitting_size(Size usable, Size frame, Size picture) {
  const Rect fitted = fit_picture({std::max(1, usable.w - frame.w), std::max(1, usable.h - frame.h)}, picture);
  return {std::max(1, fitted.w), std::max(1, fitted.h)};
}

Size first_window_size(Size usable, Size frame, Size picture) {
  const Size largest = largest_fitting_size(usable, frame, picture);
  const int n = largest_whole_scale(usable, frame, picture);
  // With 1366x768 of room and a 640x350 picture, the largest fit is 1366 wide and n is 2; 1280 *
  // 100 passes 1366 * 85, so 1280x700 wins.
  if (n > 0 && picture.w * n * 100 >= largest.w * k_whole_share_percent) return {picture.w * n, picture.h * n};
  return largest;
}

Rect window_place(Rect usable, Frame frame, Size window) {
  const Size outer{window.w + frame.left + frame.right, window.h + frame.top + frame.bottom};
  const int x = usable.x + std::max(0, (usable.w - outer.w) / 2);
  const int y = usable.y + std::max(0, (usable.h - outer.h) / 2);
  return {x + frame.left, y + frame.top, window.w, window.h};
}

int fitted_scale(int asked, Size usable, Size frame, Size picture) {
  // The inner max keeps the upper bound at 1 when nothing fits, since std::clamp is undefined with
  // its bounds reversed.
  return std::clamp(asked, 1, std::max(1, largest_whole_scale(usable, frame, picture)));
}

Rect fit_picture(Size window, Size picture) {
  Rect r;
  // Width-bound unless that makes it too high; whole-number arithmetic keeps it exact.
  if (static_cast<long long>(window.w) * picture.h <= static_cast<long long>(window.h) * picture.w) {
    r.w = window.w;
    r.h = static_cast<int>(static_cast<long long>(window.w) * picture.h / picture.w);
  } else {
    r.h = window.h;
    r.w = static_cast<int>(static_cast<long long>(window.h) * picture.w / picture.h);
  }
  r.x = (window.w - r.w) / 2;
  r.y = (window.h - r.h) / 2;
  return r;
}

Size whole_pixel_scale(Size window, bool aspect) {
  const Rect wanted = fit_picture(window, picture_size(aspect));
  const double wanted_shape = static_cast<double>(wanted.w) / wanted.h;
  Size best{0, 0};
  long long best_distance = 0;
  double best_shape_error = 0;
  for (int x = 1; x * k_width <= window.w; ++x) {
    for (int y = 1; y * k_height <= window.h; ++y) {
      const int w = x * k_width;
      const int h = y * k_height;
      const long long distance = std::llabs(static_cast<long long>(w) - wanted.w) + std::llabs(static_cast<long long>(h) - wanted.h);
      // The logarithm weighs too wide and too narrow alike: double and half the wanted shape give
      // the same error.
      const double shape_error = std::fabs(std::log(static_cast<double>(w) / h / wanted_shape));
      // A zero width marks that no pair is held yet. For a 1920x1080 window with aspect, 1440x1080
      // is wanted, and {2, 3} wins at 1280x1050, a distance of 160 + 30.
      const bool better = best.w == 0 || distance < best_distance ||
                          (distance == best_distance && shape_error < best_shape_error - 1e-9);
      if (better) {
        best = {x, y};
        best_distance = distance;
        best_shape_error = shape_error;
      }
    }
  }
  return best;
}

Rect whole_scale_picture(Size window, Size pixel_scale) {
  const int w = pixel_scale.w * k_width;
  const int h = pixel_scale.h * k_height;
  return {(window.w - w) / 2, (window.h - h) / 2, w, h};
}

Size sharp_step(Size picture) {
  // A 1000x700 picture gives 1280x700: two across, two down.
  return {k_width * std::max(1, ceil_div(picture.w, k_width)), k_height * std::max(1, ceil_div(picture.h, k_height))};
}

Rect note_place(Size window, Rect picture, Size text) {
  // The picture's rows of text: 25, each of the font's 14 pixels at some scale.
  const int row_h = std::max(1, picture.h / 25);
  int scale = std::max(1, row_h / 14);
  while (scale > 1 && text.w * scale > window.w) --scale;
  const int w = std::min(text.w * scale, window.w);
  const int h = text.h * scale;
  const int x = (window.w - w) / 2;
  const int below = window.h - (picture.y + picture.h);
  if (below >= h) return {x, picture.y + picture.h + (below - h) / 2, w, h};
  if (picture.y >= h) return {x, (picture.y - h) / 2, w, h};
  const int last_row = picture.y + picture.h - row_h;
  // Height is capped at one row so the note cannot spill past it.
  return {x, last_row + std::max(0, row_h - h) / 2, w, std::min(h, row_h)};
}

}  // namespace ky
