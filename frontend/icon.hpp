// The game's icon and pictures. The icon: the K of the logo as the logo's own drawing makes it, yellow with its grey
// shade on the screens' blue, centred in a square with the old monitor's tall pixels (640x350
// shown at 4:3). Made from the drawing every time, so that the icon and the logo cannot part.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ky {

// A size x size image, row by row, 4 bytes a pixel: red, green, blue, alpha.
std::vector<std::uint8_t> icon_rgba(int size);

// A 640x350 screen of EGA colour numbers (0-15, row by row) as the 4:3 monitor showed it, at
// out_w x out_h: a picture of the game for people, not for comparing.
std::vector<std::uint8_t> screen_rgba(const std::uint8_t* indices, int out_w, int out_h);

// The same picture as SVG, one rectangle per run of equal screen pixels: it scales to any size
// and stays sharp.
std::string icon_svg();

}  // namespace ky
