// The console font: 8x14 glyphs for the 256 characters of code page 437, converted at build
// time from the Terminus console font.
#pragma once

#include <array>
#include <cstdint>

namespace ky {

// One byte per pixel row, top row first; bit 7 is the leftmost pixel.
extern const std::array<std::array<std::uint8_t, 14>, 256> k_font_8x14;

}  // namespace ky
