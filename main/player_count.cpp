// The choice of players after a topic has been picked: one player plays here, two players
// are served by the topic's own two-player program, which takes this program's place.
#include "game/logo.hpp"
#include "game/screen.hpp"
#include "main/program.hpp"

namespace ky {

MainScreen player_count_prompt(MainProgram& p) {
  Console& con = p.con;
  con.set_colour(colour::yellow, colour::blue);
  con.clear();
  draw_logo(con);
  static constexpr Piece k_pieces[] = {
      {9, 1, colour::white, "            Kuinka monta pelaajaa?"},
      {9, 36, colour::yellow, "(1-2)"},
      {10, 1, colour::yellow, "            0"},
      {10, 15, colour::white, "palaa päämenuun."_cp},
  };
  const char key = show_choice(con, {k_pieces, "120"});
  if (key == '1') return {start_single_game};
  // The program file is found in the current directory regardless of letter case.
  if (key == '2') con.replace_program(p.topic->program_file);  // never returns
  return {show_main_menu};
}

}  // namespace ky
