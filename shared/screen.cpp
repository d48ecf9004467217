/*
 * Draws coloured text and numbers by setting the colour and position before printing; the exit
 * sequence restores text mode and clears before ending.
 */
#include "shared/screen.hpp"

namespace ky {

void put(Console& con, int row, int col, int fg, std::string_view text) {
  con.set_colour(fg, 1);
  con.locate(row, col);
  con.print(text);
}

void put_number(Console& con, int row, int col, int fg, float value) {
  con.set_colour(fg, 1);
  con.locate(row, col);
  con.print_number(value);
}

void run_exit_sequence(Console& con) {
  con.select_text();
  con.set_colour(7, 0);
  con.clear();
  con.end_program(0);
}

}  // namespace ky
