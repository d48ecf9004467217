// The settings screen: shows where sound goes and whether sounds are on, and on request
// asks for both anew and writes them to the settings file.
#include <string>
#include <string_view>

#include "console/cp437.hpp"
#include "game/logo.hpp"
#include "game/screen.hpp"
#include "game/settings.hpp"
#include "main/program.hpp"

namespace ky {

namespace {

constexpr std::string_view k_title = "Asetukset:";
constexpr std::string_view k_underline = "             ────────────"_cp;

// Both output texts are 22 characters and both sound texts 11, so the row keeps its
// columns; a code the screen does not know shows as nothing at all.
std::string_view output_text(SoundOutput output) {
  switch (output) {
    case SoundOutput::speaker:
      return "PC-speaker            ";
    case SoundOutput::sound_card:
      return "Sound Blaster yht.sop.";
    case SoundOutput::other:
      break;
  }
  return {};
}

std::string_view sound_text(SoundSwitch sound) {
  switch (sound) {
    case SoundSwitch::on:
      return "Päällä     "_cp;
    case SoundSwitch::off:
      return "Pois Päältä"_cp;
    case SoundSwitch::other:
      break;
  }
  return {};
}

// A choice screen: the title one row lower than on the first screen, two numbered items and
// the prompt, the cursor left behind the prompt.
struct ChoicePieces {
  Piece pieces[7];
};

constexpr ChoicePieces choice_pieces(std::string_view item_1, std::string_view item_2) {
  return {{
      {10, 15, colour::yellow, k_title},
      {11, 1, colour::yellow, k_underline},
      {13, 17, colour::yellow, "1."},
      {13, 19, colour::white, item_1},
      {14, 17, colour::yellow, "2."},
      {14, 19, colour::white, item_2},
      {16, 17, colour::white, k_your_choice},
  }};
}

constexpr ChoicePieces k_output_choice = choice_pieces(" Sound Blaster yht.sop. äänikortti"_cp, " PC-piipperi");
constexpr ChoicePieces k_sound_choice = choice_pieces(" Äänet päällä"_cp, " Äänet pois päältä"_cp);
constexpr KeyWait k_choice_wait = {16, 27, colour::yellow};

char ask(Console& con, const ChoicePieces& choice) {
  con.set_colour(colour::yellow, colour::blue);
  con.clear();
  con.print("");
  draw_logo(con);
  return show_choice(con, {choice.pieces, "12", k_choice_wait});
}

}  // namespace

void run_settings_screen(Console& con) {
  con.set_colour(colour::yellow, colour::blue);
  con.clear();
  con.print("");
  draw_logo(con);
  const Settings current = read_settings(con);

  // The output text takes columns 6-27 and the sound text columns 38-48, unless an unknown
  // code leaves its field empty and what follows moves left.
  std::string settings_row = "     ";
  settings_row += output_text(current.output);
  settings_row += "          ";
  settings_row += sound_text(current.sound);
  const Piece pieces[] = {
      {9, 15, colour::yellow, k_title},
      {10, 1, colour::yellow, k_underline},
      {12, 1, colour::white, "           Äänet                  Päällä/Pois"_cp},
      {14, 1, colour::yellow, settings_row},
      {16, 1, colour::white, "           Haluatko muuttaa asetuksia "},
      {16, 39, colour::yellow, "(k/e)"},
      {16, 44, colour::white, "?"},
  };
  if (show_choice(con, {pieces, "KE", {16, 45, colour::yellow}}) == 'E') return;

  Settings chosen;
  chosen.output = ask(con, k_output_choice) == '1' ? SoundOutput::sound_card : SoundOutput::speaker;
  chosen.sound = ask(con, k_sound_choice) == '1' ? SoundSwitch::on : SoundSwitch::off;
  write_settings(con, chosen);
}

}  // namespace ky
