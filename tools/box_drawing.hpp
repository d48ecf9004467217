// The box-drawing characters of code page 437 described by their arms, so that missing ones
// can be drawn and the font's ones checked for joining with their neighbours.
#pragma once

#include <array>
#include <cstdint>

namespace ky {

// Arm weights: 0 none, 1 single line, 2 double line.
struct BoxArms {
  char32_t ch;
  std::uint8_t up;
  std::uint8_t right;
  std::uint8_t down;
  std::uint8_t left;
};

inline constexpr std::array<BoxArms, 40> k_box_arms = {{
    {U'─', 0, 1, 0, 1}, {U'│', 1, 0, 1, 0}, {U'┌', 0, 1, 1, 0}, {U'┐', 0, 0, 1, 1}, {U'└', 1, 1, 0, 0},
    {U'┘', 1, 0, 0, 1}, {U'├', 1, 1, 1, 0}, {U'┤', 1, 0, 1, 1}, {U'┬', 0, 1, 1, 1}, {U'┴', 1, 1, 0, 1},
    {U'┼', 1, 1, 1, 1}, {U'═', 0, 2, 0, 2}, {U'║', 2, 0, 2, 0}, {U'╒', 0, 2, 1, 0}, {U'╓', 0, 1, 2, 0},
    {U'╔', 0, 2, 2, 0}, {U'╕', 0, 0, 1, 2}, {U'╖', 0, 0, 2, 1}, {U'╗', 0, 0, 2, 2}, {U'╘', 1, 2, 0, 0},
    {U'╙', 2, 1, 0, 0}, {U'╚', 2, 2, 0, 0}, {U'╛', 1, 0, 0, 2}, {U'╜', 2, 0, 0, 1}, {U'╝', 2, 0, 0, 2},
    {U'╞', 1, 2, 1, 0}, {U'╟', 2, 1, 2, 0}, {U'╠', 2, 2, 2, 0}, {U'╡', 1, 0, 1, 2}, {U'╢', 2, 0, 2, 1},
    {U'╣', 2, 0, 2, 2}, {U'╤', 0, 2, 1, 2}, {U'╥', 0, 1, 2, 1}, {U'╦', 0, 2, 2, 2}, {U'╧', 1, 2, 0, 2},
    {U'╨', 2, 1, 0, 1}, {U'╩', 2, 2, 0, 2}, {U'╪', 1, 2, 1, 2}, {U'╫', 2, 1, 2, 1}, {U'╬', 2, 2, 2, 2},
}};

}  // namespace ky
