#include "frontend/icon.hpp"

#include <algorithm>
#include <array>

#include "console/draw.hpp"
#include "console/video.hpp"
#include "game/logo.hpp"

namespace ky {
namespace {

// A screen pixel's height in units of its width on the 4:3 monitor.
constexpr double k_pixel_height = 480.0 / 350.0;
constexpr int k_background = 1;  // the blue of every graphics screen
// Room around the letter, as a share of the square's side.
constexpr double k_margin = 0.12;

// The logo's first letter: its screen pixels and where they lie.
struct Letter {
  VideoMemory vm;
  int left = 0, top = 0, right = 0, bottom = 0;  // pixels, right and bottom exclusive
  // The square around the letter, in screen-pixel widths: its side and its corner.
  double side = 0, x0 = 0, y0 = 0;

  // The letter's colour at a screen pixel; the next letter is left out.
  [[nodiscard]] int colour(int x, int y) const {
    if (x < left || x >= right || y < 0 || y >= k_height) return k_background;
    const int v = vm.pixel(x, y);
    return v == 0 ? k_background : v;
  }
};

Letter first_letter() {
  Letter k;
  k.vm.mode = Mode::graphics;
  Pen pen;
  draw_logo_commands(k.vm, pen);
  auto column_drawn = [&](int x) {
    for (int y = 0; y < k_height; ++y) {
      if (k.vm.pixel(x, y) != 0) return true;
    }
    return false;
  };
  k.left = 0;
  while (k.left < k_width && !column_drawn(k.left)) ++k.left;
  k.right = k.left;
  while (k.right < k_width && column_drawn(k.right)) ++k.right;  // up to the gap before the Y
  k.top = k_height;
  k.bottom = 0;
  for (int y = 0; y < k_height; ++y) {
    for (int x = k.left; x < k.right; ++x) {
      if (k.vm.pixel(x, y) == 0) continue;
      k.top = std::min(k.top, y);
      k.bottom = std::max(k.bottom, y + 1);
    }
  }
  const double w = k.right - k.left;
  const double h = (k.bottom - k.top) * k_pixel_height;
  k.side = std::max(w, h) / (1.0 - 2 * k_margin);
  k.x0 = k.left - (k.side - w) / 2;
  k.y0 = k.top * k_pixel_height - (k.side - h) / 2;
  return k;
}

// The picture under a rectangle of the 4:3 monitor (x0, y0, width and height in screen-pixel
// widths) at out_w x out_h. Each output pixel is the average of the screen pixels under it,
// weighted by how much of it each covers: sharp where the output is large, smooth where small.
template <typename ColourAt>
std::vector<std::uint8_t> resample(const ColourAt& colour_at, double x0, double y0, double width, double height,
                                   int out_w, int out_h) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(out_w) * static_cast<std::size_t>(out_h) * 4);
  const double unit_x = width / out_w;
  const double unit_y = height / out_h;
  for (int j = 0; j < out_h; ++j) {
    const double y_lo = y0 + j * unit_y, y_hi = y_lo + unit_y;
    for (int i = 0; i < out_w; ++i) {
      const double x_lo = x0 + i * unit_x, x_hi = x_lo + unit_x;
      std::array<double, 3> sum{};
      for (int y = static_cast<int>(y_lo / k_pixel_height) - 1; y <= static_cast<int>(y_hi / k_pixel_height); ++y) {
        const double cover_y = std::min(y_hi, (y + 1) * k_pixel_height) - std::max(y_lo, y * k_pixel_height);
        if (cover_y <= 0) continue;
        for (int x = static_cast<int>(x_lo) - 1; x <= static_cast<int>(x_hi); ++x) {
          const double cover = cover_y * (std::min(x_hi, x + 1.0) - std::max(x_lo, static_cast<double>(x)));
          if (cover <= 0) continue;
          const std::uint32_t rgb = k_ega_rgb[static_cast<std::size_t>(colour_at(x, y))];
          sum[0] += cover * static_cast<double>((rgb >> 16) & 0xFF);
          sum[1] += cover * static_cast<double>((rgb >> 8) & 0xFF);
          sum[2] += cover * static_cast<double>(rgb & 0xFF);
        }
      }
      std::uint8_t* p =
          &out[(static_cast<std::size_t>(j) * static_cast<std::size_t>(out_w) + static_cast<std::size_t>(i)) * 4];
      for (int c = 0; c < 3; ++c) {
        p[c] = static_cast<std::uint8_t>(std::clamp(sum[c] / (unit_x * unit_y) + 0.5, 0.0, 255.0));
      }
      p[3] = 255;
    }
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> icon_rgba(int size) {
  const Letter k = first_letter();
  return resample([&](int x, int y) { return k.colour(x, y); }, k.x0, k.y0, k.side, k.side, size, size);
}

std::vector<std::uint8_t> screen_rgba(const std::uint8_t* indices, int out_w, int out_h) {
  auto colour_at = [&](int x, int y) {
    x = std::clamp(x, 0, k_width - 1);
    y = std::clamp(y, 0, k_height - 1);
    return indices[static_cast<std::size_t>(y * k_width + x)] & 15;
  };
  return resample(colour_at, 0, 0, k_width, k_height * k_pixel_height, out_w, out_h);
}

std::string icon_svg() {
  const Letter k = first_letter();
  auto hex = [](int colour) {
    static constexpr char k_digits[] = "0123456789abcdef";
    const std::uint32_t rgb = k_ega_rgb[static_cast<std::size_t>(colour)];
    std::string s = "#";
    for (int shift = 20; shift >= 0; shift -= 4) s += k_digits[(rgb >> shift) & 0xF];
    return s;
  };
  auto number = [](double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
  };
  // In screen pixels: x as it is, y stretched to the monitor's pixel height by the transform.
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + number(k.x0) + " " + number(k.y0) + " " +
                    number(k.side) + " " + number(k.side) + "\" width=\"256\" height=\"256\">\n";
  svg += "<rect x=\"" + number(k.x0) + "\" y=\"" + number(k.y0) + "\" width=\"" + number(k.side) + "\" height=\"" +
         number(k.side) + "\" fill=\"" + hex(k_background) + "\"/>\n";
  svg += "<g transform=\"scale(1 " + number(k_pixel_height) + ")\" shape-rendering=\"crispEdges\">\n";
  for (int colour = 0; colour < 16; ++colour) {
    if (colour == k_background) continue;
    std::string path;
    for (int y = k.top; y < k.bottom; ++y) {
      for (int x = k.left; x < k.right;) {
        if (k.colour(x, y) != colour) {
          ++x;
          continue;
        }
        const int start = x;
        while (x < k.right && k.colour(x, y) == colour) ++x;
        path += "M" + std::to_string(start) + " " + std::to_string(y) + "h" + std::to_string(x - start) + "v1h-" +
                std::to_string(x - start) + "z";
      }
    }
    if (!path.empty()) svg += "<path fill=\"" + hex(colour) + "\" d=\"" + path + "\"/>\n";
  }
  svg += "</g>\n</svg>\n";
  return svg;
}

}  // namespace ky
