// What the blue screens of every program are made of.
#pragma once

#include <string_view>

#include "console/console.hpp"

namespace ky {

// A text at its row and column in colour fg on the background 1, ending the line.
void put(Console& con, int row, int col, int fg, std::string_view text);
// A number (" 5 ") at its row and column in colour fg on the background 1.
void put_number(Console& con, int row, int col, int fg, float value);

// A screen's texts as a table, printed in order.
struct Piece {
  int row, col, fg;
  std::string_view text;
};
template <std::size_t N>
void put_all(Console& con, const Piece (&pieces)[N]) {
  for (const Piece& piece : pieces) put(con, piece.row, piece.col, piece.fg, piece.text);
}

// The way out of every program: the text mode, colour 7 on 0, an empty screen, status 0.
[[noreturn]] void run_exit_sequence(Console& con);

}  // namespace ky
