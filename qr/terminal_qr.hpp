// A QR code drawn in a terminal, for an address a phone reads off the screen: the class's
// (kysymora --class) and a shared pack's. libqrencode makes the code; this draws it.
//
// Two module rows share a line of text in half blocks (▀ ▄ █), dark on a light ground given
// by colour escapes, so that a code of 33 modules stands in 19 lines and reads the same on a
// dark terminal; where the terminal cannot draw them (no UTF-8, TERM=dumb) each module is two
// '#' or two blanks, a line a module row. Either way a quiet zone of four modules surrounds it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ky::qr {

// The code's modules, row by row, true for dark, with the quiet zone; empty when the text is
// too long for any QR code.
std::vector<std::vector<bool>> modules(std::string_view text);

enum class Drawing { half_blocks, hashes };

// How this terminal can draw it: half blocks where the locale's characters are UTF-8 and the
// terminal is not a dumb one.
Drawing drawing_for_terminal();

// The lines to print, each without its line end.
std::vector<std::string> terminal_lines(const std::vector<std::vector<bool>>& modules, Drawing drawing);

}  // namespace ky::qr
