// The drawing language: any command strings, the pen carried from one to the next, draw
// only inside the screen (the sanitizers see the rest) and end in bounded time.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/draw.hpp"
#include "console/text.hpp"
#include "console/video.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ky::VideoMemory vm;
  vm.pixels.fill(0);
  vm.mode = ky::Mode::graphics;
  ky::Pen pen;
  // Each line is one call, as a program draws a picture in several strings.
  for (const std::string_view line : ky::split_lines(std::string_view(reinterpret_cast<const char*>(data), size))) {
    ky::run_draw(vm, pen, line);
  }
  return 0;
}
