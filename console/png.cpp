#include "console/png.hpp"

#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "console/files.hpp"
#include "console/video.hpp"

namespace ky {

namespace {

// Screens are mostly flat colour. Level 3 encodes as fast as level 1 and a quarter smaller;
// level 6 takes three to four times as long for another third off a few kilobytes.
constexpr int k_compression_level = 3;
constexpr int k_row_bytes = k_width / 2;

struct Sink {
  std::vector<std::uint8_t>* out;
};

void write_data(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  bool stored = true;
  try {
    sink->out->insert(sink->out->end(), data, data + length);
  } catch (...) {
    stored = false;
  }
  // Outside the handler: png_error does not return.
  if (!stored) png_error(png, "out of memory");
}

void flush_data(png_structp /*png*/) {}

// libpng would print to stderr; the caller only learns that encoding failed.
[[noreturn]] void on_error(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }
void on_warning(png_structp /*png*/, png_const_charp /*message*/) {}

// Everything with a destructor is built before setjmp, so that a longjmp out of libpng skips
// nothing that must be destroyed.
bool encode_into(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& packed) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  Sink sink{&out};
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t rgb = k_ega_rgb[static_cast<std::size_t>(i)];
    palette[i] =
        png_color{static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8), static_cast<png_byte>(rgb)};
  }
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, write_data, flush_data);
  png_set_IHDR(png, info, k_width, k_height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 16);
  // Filters do not help palette images and cost time.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, k_compression_level);
  png_write_info(png, info);
  for (int y = 0; y < k_height; ++y) {
    png_write_row(png, packed.data() + static_cast<std::size_t>(y) * k_row_bytes);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<std::uint8_t> encode_png(const std::uint8_t* indices) {
  std::vector<std::uint8_t> out;
  try {
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(k_row_bytes) * k_height);
    for (std::size_t i = 0; i < packed.size(); ++i) {
      packed[i] = static_cast<std::uint8_t>(((indices[2 * i] & 15) << 4) | (indices[2 * i + 1] & 15));
    }
    out.reserve(packed.size() / 4);
    if (!encode_into(out, packed)) out.clear();
  } catch (...) {
    out.clear();
  }
  return out;
}

bool write_png(const std::string& path_utf8, const std::uint8_t* indices) {
  const std::vector<std::uint8_t> data = encode_png(indices);
  if (data.empty()) return false;
  return create_file_whole(path_utf8, std::string_view(reinterpret_cast<const char*>(data.data()), data.size())) == 0;
}

}  // namespace ky
