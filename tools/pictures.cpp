// Writes the pictures that the desktop shows of the game:
//   ky_pictures icon DIR              DIR/NxN.png for the icon sizes and DIR/kysymora.svg, drawn
//                                     from the logo
//   ky_pictures screenshot SHOT OUT   a shot of the headless device (640x350, EGA colours) as
//                                     the 4:3 monitor showed it, at 1280x960
#include <png.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "console/video.hpp"
#include "frontend/icon.hpp"

namespace {

bool write_rgba_png(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  volatile bool ok = info != nullptr;  // volatile: it outlives a longjmp from libpng
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, &rgba[static_cast<std::size_t>(y * width * 4)]);
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0 && ok;
}

// The EGA colour numbers of a 640x350 shot; empty when it is not one.
std::vector<std::uint8_t> read_shot_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
  std::vector<std::uint8_t> indices;
  std::vector<png_color> colours(256);
  if (image.width == 640 && image.height == 350 && (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0) {
    image.format = PNG_FORMAT_RGB_COLORMAP;
    indices.resize(640 * 350);
    if (png_image_finish_read(&image, nullptr, indices.data(), 0, colours.data()) == 0) indices.clear();
  }
  png_image_free(&image);
  // Back from the colour map's entries to the EGA colours they show.
  std::array<std::uint8_t, 256> ega{};
  for (std::size_t entry = 0; entry < colours.size(); ++entry) {
    const std::uint32_t rgb = (static_cast<std::uint32_t>(colours[entry].red) << 16) |
                              (static_cast<std::uint32_t>(colours[entry].green) << 8) | colours[entry].blue;
    for (std::size_t c = 0; c < ky::k_ega_rgb.size(); ++c) {
      if (ky::k_ega_rgb[c] == rgb) ega[entry] = static_cast<std::uint8_t>(c);
    }
  }
  for (std::uint8_t& v : indices) v = ega[v];
  return indices;
}

int write_icons(const std::string& dir) {
  for (const int size : {48, 128, 256}) {
    const std::string path = dir + "/" + std::to_string(size) + "x" + std::to_string(size) + ".png";
    if (!write_rgba_png(path, ky::icon_rgba(size), size, size)) {
      std::fprintf(stderr, "ky_pictures: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  std::ofstream svg(dir + "/kysymora.svg", std::ios::binary | std::ios::trunc);
  svg << ky::icon_svg();
  return svg.good() ? 0 : 1;
}

int write_screenshot(const std::string& shot, const std::string& out) {
  const std::vector<std::uint8_t> indices = read_shot_png(shot);
  if (indices.empty()) {
    std::fprintf(stderr, "ky_pictures: %s is not a shot of the screen\n", shot.c_str());
    return 1;
  }
  constexpr int k_w = 1280, k_h = 960;
  if (!write_rgba_png(out, ky::screen_rgba(indices.data(), k_w, k_h), k_w, k_h)) {
    std::fprintf(stderr, "ky_pictures: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "icon" && argc == 3) return write_icons(argv[2]);
  if (what == "screenshot" && argc == 4) return write_screenshot(argv[2], argv[3]);
  std::fputs("usage: ky_pictures icon DIR | ky_pictures screenshot SHOT.png OUT.png\n", stderr);
  return 2;
}
