// What the blue screens of every program are made of.
#pragma once

#include <span>
#include <string_view>

#include "console/console.hpp"
#include "console/cp437.hpp"

namespace ky {

// Printed under every question, in the main program and in the two-player programs alike.
inline constexpr std::string_view k_leave_hint = "              Paina 0, jos haluat poistua."_cp;
// The prompt of every menu, under its items, and of every results and quit screen.
inline constexpr std::string_view k_your_choice = "Valintasi:";
// The prompt under a banner; the information pages close with it and a dot or two more.
inline constexpr std::string_view k_press_a_key = "Näpäytä nappia.."_cp;

// A text at its row and column in colour fg on blue, ending the line.
void put(Console& con, int row, int col, int fg, std::string_view text);
// A number (" 5 ") at its row and column in colour fg on blue.
void put_number(Console& con, int row, int col, int fg, float value);

// One piece of a screen's table: a text, or the number in a slot of the values that the
// screen is drawn with (a score), at its row and column in colour fg on blue.
struct Piece {
  int row, col, fg;
  std::string_view text;
  int number = -1;  // the slot, when the piece is a number
};
constexpr Piece number_at(int row, int col, int fg, int slot) { return {row, col, fg, {}, slot}; }

// The pieces in order, each ending its line; a number piece prints numbers[slot].
void put_all(Console& con, std::span<const Piece> pieces, std::span<const float> numbers = {});

// Where the cursor waits for the key, and in which colour (row 0: where the last piece left it).
struct KeyWait {
  int row = 0, col = 0, fg = 0;
};

// A screen of pieces that waits for one of its keys.
struct ChoiceScreen {
  std::span<const Piece> pieces;
  std::string_view keys;
  KeyWait wait{};
};

// Draws the screen's pieces over whatever is there (the caller clears and draws the logo
// first), then gives the key chosen, upper-cased.
char show_choice(Console& con, const ChoiceScreen& screen, std::span<const float> numbers = {});

// The closing lines of every results and quit screen: on two rows "Paina", the key "0" or
// "1" and what it does, then the prompt "Valintasi:" on its own row.
struct ZeroOrOne {
  int row;
  std::string_view on_0;
  std::string_view on_1;
  int prompt_row;
};

// Those of a results screen: a new game, or back to the main menu; and of a quit screen:
// leave altogether, or leave to the main menu.
constexpr ZeroOrOne results_keys(int row, int prompt_row) {
  return {row, ", jos haluat aloittaa kysymykset alusta.", ", jos haluat palata päämenuun."_cp, prompt_row};
}
constexpr ZeroOrOne quit_keys(int row, int prompt_row) {
  return {row, ", jos haluat poistua kokonaan.", ", jos haluat poistua päämenuun."_cp, prompt_row};
}

// The screen that ends a game, drawn under the logo: its pieces with the scores, then the
// closing key lines.
struct EndScreen {
  std::span<const Piece> pieces;
  ZeroOrOne keys;
  // The two-player programs set white on blue before they clear the screen; the main program
  // clears it in the colour that the question or the feedback left.
  bool sets_colour = false;
};

// Clears the screen, draws the logo and the end screen with numbers[slot] in its number
// pieces, then gives the key chosen, "0" or "1".
char show_end_screen(Console& con, const EndScreen& screen, std::span<const float> numbers);

// The way out of every program: the text mode, light grey on black, an empty screen, status 0.
[[noreturn]] void run_exit_sequence(Console& con);

}  // namespace ky
