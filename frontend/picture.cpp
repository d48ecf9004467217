#include "frontend/picture.hpp"

#include <png.h>

#include <algorithm>
#include <cmath>

#include "console/video.hpp"

namespace ky {

namespace {

// Where output pixel i of n falls among the m pixels of the step: the two it lies between and
// the weight of the second, pixel centres matched as a linear filter matches them.
struct Tap {
  int first = 0;
  int second = 0;
  double weight = 0;
};

Tap tap(int i, int n, int m) {
  const double at = std::clamp((i + 0.5) * m / n - 0.5, 0.0, static_cast<double>(m - 1));
  const int first = static_cast<int>(std::floor(at));
  return {first, std::min(first + 1, m - 1), at - first};
}

std::uint32_t blend(std::uint32_t a, std::uint32_t b, double t) {
  std::uint32_t out = 0;
  for (const int shift : {16, 8, 0}) {
    const double ca = (a >> shift) & 0xFF;
    const double cb = (b >> shift) & 0xFF;
    out |= static_cast<std::uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
  }
  return out;
}

}  // namespace

Picture sharp_bilinear(const std::uint8_t* indices, Size size) {
  const Size step = sharp_step(size);
  const int repeat_x = step.w / k_width;
  const int repeat_y = step.h / k_height;
  // A pixel of the step: the source pixel it repeats.
  const auto at = [&](int x, int y) {
    return k_ega_rgb[indices[static_cast<std::size_t>((y / repeat_y) * k_width + x / repeat_x)] & 15];
  };
  Picture out{size, std::vector<std::uint32_t>(static_cast<std::size_t>(size.w) * static_cast<std::size_t>(size.h))};
  std::vector<Tap> columns;
  for (int x = 0; x < size.w; ++x) columns.push_back(tap(x, size.w, step.w));
  for (int y = 0; y < size.h; ++y) {
    const Tap row = tap(y, size.h, step.h);
    for (int x = 0; x < size.w; ++x) {
      const Tap& col = columns[static_cast<std::size_t>(x)];
      const std::uint32_t top = blend(at(col.first, row.first), at(col.second, row.first), col.weight);
      const std::uint32_t bottom = blend(at(col.first, row.second), at(col.second, row.second), col.weight);
      out.rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(size.w) + static_cast<std::size_t>(x)] =
          blend(top, bottom, row.weight);
    }
  }
  return out;
}

std::vector<std::uint8_t> encode_picture_png(const Picture& picture) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(picture.rgb.size() * 3);
  for (const std::uint32_t c : picture.rgb) {
    bytes.push_back(static_cast<std::uint8_t>(c >> 16));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    bytes.push_back(static_cast<std::uint8_t>(c));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.size.w);
  image.height = static_cast<png_uint_32>(picture.size.h);
  image.format = PNG_FORMAT_RGB;
  // Asked first for the size, then written into a buffer of that size.
  png_alloc_size_t size = 0;
  std::vector<std::uint8_t> png;
  if (png_image_write_to_memory(&image, nullptr, &size, 0, bytes.data(), 0, nullptr) != 0 && size > 0) {
    png.resize(size);
    if (png_image_write_to_memory(&image, png.data(), &size, 0, bytes.data(), 0, nullptr) == 0) png.clear();
    png.resize(std::min<std::size_t>(png.size(), size));
  }
  png_image_free(&image);
  return png;
}

}  // namespace ky
