/*
 * Draws screens from tables of pieces through the Console and hands back the key chosen. The
 * drawing funnels through put and put_number, which set colour and position before printing, so a
 * piece depends on nothing the one before it left behind. Later pieces overwrite earlier ones
 * where they overlap.
 */
#include "game/screen.hpp"

#include "game/logo.hpp"

namespace ky {

void put(Console& con, int row, int col, int fg, std::string_view text) {
  con.set_colour(fg, colour::blue);
  con.locate(row, col);
  con.print(text);
}

void put_number(Console& con, int row, int col, int fg, float value) {
  con.set_colour(fg, colour::blue);
  con.locate(row, col);
  con.print_number(value);
}

void put_all(Console& con, std::span<const Piece> pieces, std::span<const float> numbers) {
  for (const Piece& piece : pieces) {
    const auto slot = static_cast<std::size_t>(piece.number);
    // Tested before slot is used: the default -1 marks a text, and as size_t it would be a huge
    // index. A slot past the end of numbers prints nothing.
    if (piece.number < 0) {
      put(con, piece.row, piece.col, piece.fg, piece.text);
    } else if (slot < numbers.size()) {
      put_number(con, piece.row, piece.col, piece.fg, numbers[slot]);
    }
  }
}

char show_choice(Console& con, const ChoiceScreen& screen, std::span<const float> numbers) {
  put_all(con, screen.pieces, numbers);
  // Rows count from 1, so 0 is free to mean that the cursor and colour stay as the last piece left
  // them.
  if (screen.wait.row > 0) {
    con.set_colour(screen.wait.fg, colour::blue);
    con.locate(screen.wait.row, screen.wait.col);
  }
  return con.choose(screen.keys);
}

char show_end_screen(Console& con, const EndScreen& screen, std::span<const float> numbers) {
  // The closing lines' texts start in column 15, their blanks printed before them.
  constexpr std::string_view k_indent = "              ";
  constexpr std::string_view k_press = "              Paina ";
  if (screen.sets_colour) con.set_colour(colour::white, colour::blue);
  con.clear();
  draw_logo(con);
  put_all(con, screen.pieces, numbers);
  const ZeroOrOne& keys = screen.keys;
  // k_press fills columns 1 to 20 (14 blanks and 6 characters), so the key lands in 21 and its
  // text in 22.
  const Piece closing[] = {
      {keys.row, 1, colour::white, k_press},
      {keys.row, 21, colour::yellow, "0"},
      {keys.row, 22, colour::white, keys.on_0},
      {keys.row + 1, 1, colour::white, k_press},
      {keys.row + 1, 21, colour::yellow, "1"},
      {keys.row + 1, 22, colour::white, keys.on_1},
  };
  put_all(con, closing);
  con.set_colour(colour::white, colour::blue);
  con.locate(keys.prompt_row, 1);
  con.print_inline(k_indent);
  con.print(k_your_choice);
  return con.choose("01");
}

void run_exit_sequence(Console& con) {
  con.select_text();
  con.set_colour(colour::light_grey, colour::black);
  con.clear();
  con.end_program(0);
}

}  // namespace ky
