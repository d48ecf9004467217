// F12's picture: the screen in the shape the player sees it, 640x480 on the old monitor's
// 4:3 screen (640x350 with square pixels), scaled as the window scales it.
#pragma once

#include <cstdint>
#include <vector>

#include "frontend/window_layout.hpp"

namespace ky {

// An RGB picture, 0xRRGGBB per pixel, row by row.
struct Picture {
  Size size;
  std::vector<std::uint32_t> rgb;
};

// The 640x350 screen (EGA colour numbers, row by row) scaled sharp bilinear to size: by
// nearest neighbour to sharp_step(size), then linearly down to size. Only the rows and columns
// where two source pixels meet are blended; every other pixel keeps its EGA colour.
Picture sharp_bilinear(const std::uint8_t* indices, Size size);

// The picture as the bytes of an RGB PNG file; empty when it cannot be encoded.
std::vector<std::uint8_t> encode_picture_png(const Picture& picture);

}  // namespace ky
