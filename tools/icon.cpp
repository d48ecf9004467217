// Writes the game's icon, made from the logo's drawing: `ky_icon DIR` writes DIR/NxN.png for
// the sizes the desktop asks for and DIR/kysymora.svg.
#include <png.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "shared/icon.hpp"

namespace {

// True only if the file was opened, encoded and closed without an error; a failure after the open
// leaves a partial file at the path.
bool write_rgba_png(const std::string& path, int size) {
  const std::vector<std::uint8_t> rgba = ky::icon_rgba(size);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  volatile bool ok = info != nullptr;  // volatile: it outlives a longjmp from libpng
  // libpng reports an error by jumping back here with a non-zero value, so the else branch takes
  // both a failed set-up and a failed write.
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Four bytes a pixel, rows without padding: at size 48, row 1 starts at byte 192.
    for (int y = 0; y < size; ++y) png_write_row(png, &rgba[static_cast<std::size_t>(y * size * 4)]);
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  png_destroy_write_struct(&png, &info);
  // The close comes first so that it runs even when ok is false; it also flushes, so a full disk
  // can show up here.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: ky_icon DIR\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  // The first failure ends the run, and the sizes already written stay.
  for (const int size : {48, 128, 256}) {
    const std::string path = dir + "/" + std::to_string(size) + "x" + std::to_string(size) + ".png";
    if (!write_rgba_png(path, size)) {
      std::fprintf(stderr, "ky_icon: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  std::ofstream svg(dir + "/kysymora.svg", std::ios::binary | std::ios::trunc);
  svg << ky::icon_svg();
  return svg.good() ? 0 : 1;
}
