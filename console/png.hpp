// PNG images of the screen: 640x350, 4-bit palette of the 16 EGA colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ky {

// Encodes 640x350 EGA colour numbers (0-15, row by row) as a PNG; empty if libpng fails.
std::vector<std::uint8_t> encode_png(const std::uint8_t* indices);

// Writes the image to the file; false if it cannot be encoded or written.
bool write_png(const std::string& path_utf8, const std::uint8_t* indices);

}  // namespace ky
