// The vector drawing language of the graphics mode.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/video.hpp"

namespace ky {

// The drawing pen: a position in 1/256 pixel, the draw colour and the rotation angle.
struct Pen {
  std::int32_t x = 320 * 256 + 128;
  std::int32_t y = 175 * 256 + 128;
  int colour = 15;
  int angle = 0;  // degrees counter-clockwise
};

// Runs one command string on the pixels of vm with the pen, which carries over to the next
// call. Pixels outside the screen are not drawn.
void run_draw(VideoMemory& vm, Pen& pen, std::string_view commands);

}  // namespace ky
