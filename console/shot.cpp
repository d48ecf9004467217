/*
 * Records a screen as text and as a picture. shot_text lists the cells' characters and colours,
 * while write_shot also renders the pixels and stores both forms under one base name.
 */
#include "console/shot.hpp"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "console/cp437.hpp"
#include "console/files.hpp"
#include "console/png.hpp"
#include "console/render.hpp"

namespace ky {

std::string shot_text(const VideoMemory& vm) {
  // 32 digits, because a foreground may carry the blink: colour 4 blinking is 20 and prints as
  // 'k'.
  static constexpr char k_digits[] = "0123456789abcdefghijklmnopqrstuv";
  std::string out;
  out.reserve(3 * k_rows * (k_cols * 2 + 1) + 64);
  char header[80];
  std::snprintf(header, sizeof header, "mode=%s cursor=%d,%d colour=%d,%d\n",
                vm.mode == Mode::graphics ? "graphics" : "text", vm.cursor_row, std::min(vm.cursor_col, k_cols), vm.fg,
                vm.bg);
  out += header;
  for (int r = 1; r <= k_rows; ++r) {
    for (int c = 1; c <= k_cols; ++c) append_utf8(out, k_cp437_unicode[vm.cell(r, c).ch]);
    out += '\n';
  }
  out += "--\n";
  for (int r = 1; r <= k_rows; ++r) {
    for (int c = 1; c <= k_cols; ++c) out += k_digits[vm.cell(r, c).fg & 31];
    out += '\n';
  }
  out += "--\n";
  for (int r = 1; r <= k_rows; ++r) {
    for (int c = 1; c <= k_cols; ++c) {
      // In the graphics mode every background pixel shows palette entry 0.
      const int bg = vm.mode == Mode::graphics ? vm.palette[0] : vm.cell(r, c).bg;
      out += k_digits[bg & 15];
    }
    out += '\n';
  }
  return out;
}

bool write_shot(const std::string& dir, const std::string& name, const VideoMemory& vm, int* error) {
  const std::string base = dir + "/" + name;
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(k_width * k_height));
  // Blinking characters are always drawn as shown, so a shot does not depend on the moment it is
  // taken. The cursor is not drawn; its position stands in the text's header.
  render_indices(vm, indices.data(), true);
  const std::vector<std::uint8_t> png = encode_png(indices.data());
  // An empty PNG is reported as lack of memory, and then neither file is written. The picture
  // follows only once the text is in place, so when the picture alone fails, the .txt remains
  // although the result is false.
  int failure = png.empty() ? ENOMEM : create_file_whole(base + ".txt", shot_text(vm));
  if (failure == 0) {
    failure = create_file_whole(base + ".png",
                                std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  }
  if (failure != 0 && error) *error = failure;
  return failure == 0;
}

}  // namespace ky
