// The game's icon: the K of the logo as the logo's own drawing makes it, yellow with its grey
// shade on the screens' blue, centred in a square with the old monitor's tall pixels (640x350
// shown at 4:3). Made from the drawing every time, so that the icon and the logo cannot part.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ky {

// A size x size image, row by row, 4 bytes a pixel: red, green, blue, alpha.
std::vector<std::uint8_t> icon_rgba(int size);

// The same picture as SVG, one rectangle per run of equal screen pixels: it scales to any size
// and stays sharp.
std::string icon_svg();

}  // namespace ky
