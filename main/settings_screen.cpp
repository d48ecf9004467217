// The settings screen: shows the sound device and whether sounds are on, and on request
// asks for both anew and writes them to the settings file.
#include <string_view>

#include "console/cp437.hpp"
#include "main/program.hpp"
#include "shared/logo.hpp"
#include "shared/settings.hpp"

namespace ky {

namespace {

constexpr std::string_view k_title = "Asetukset:";
constexpr std::string_view k_underline = "             ────────────"_cp;

// Both device texts are 22 characters and both sound texts 11, so the row keeps its
// columns; a code the screen does not know shows as nothing at all.
std::string_view device_text(std::string_view device) {
  if (device == "PC") return "PC-speaker            ";
  if (device == "SB") return "Sound Blaster yht.sop.";
  return {};
}

std::string_view sound_text(std::string_view sound) {
  if (sound == "ON") return "Päällä     "_cp;
  if (sound == "OFF") return "Pois Päältä"_cp;
  return {};
}

// The frame of the two choice screens: the title one row lower than on the first screen,
// two numbered items and the prompt; the cursor is left behind the prompt.
char ask(Console& con, std::string_view item_1, std::string_view item_2) {
  con.set_colour(14, 1);
  con.clear();
  con.print("");
  draw_logo(con);
  con.locate(10, 15);
  con.set_colour(14, 1);
  con.print(k_title);
  con.print(k_underline);
  con.print("");
  con.locate(13, 17);
  con.set_colour(14, 1);
  con.print("1.");
  con.locate(13, 19);
  con.set_colour(15, 1);
  con.print(item_1);
  con.locate(14, 17);
  con.set_colour(14, 1);
  con.print("2.");
  con.locate(14, 19);
  con.set_colour(15, 1);
  con.print(item_2);
  con.locate(16, 17);
  con.print("Valintasi:");
  con.set_colour(14, 1);
  con.locate(16, 27);
  return con.choose("12");
}

}  // namespace

void run_settings_screen(Console& con) {
  con.set_colour(14, 1);
  con.clear();
  con.print("");
  draw_logo(con);
  const Settings current = read_settings(con);

  con.set_colour(14, 1);
  con.locate(9, 15);
  con.print(k_title);
  con.print(k_underline);
  con.set_colour(15, 1);
  con.print("");
  con.print("           Äänet                  Päällä/Pois"_cp);
  con.set_colour(14, 1);
  con.print("");
  con.print_inline("     ");
  con.print_inline(device_text(current.device));
  con.print_inline("          ");
  con.print(sound_text(current.sound));
  con.set_colour(15, 1);
  con.print("");
  con.print("           Haluatko muuttaa asetuksia ");
  con.set_colour(14, 1);
  con.locate(16, 39);
  con.print("(k/e)");
  con.set_colour(15, 1);
  con.locate(16, 44);
  con.print("?");
  con.set_colour(14, 1);
  con.locate(16, 45);
  if (con.choose("KE") == 'E') return;

  const std::string_view device =
      ask(con, " Sound Blaster yht.sop. äänikortti"_cp, " PC-piipperi") == '1' ? "SB" : "PC";
  const std::string_view sound = ask(con, " Äänet päällä"_cp, " Äänet pois päältä"_cp) == '1' ? "ON" : "OFF";
  write_settings(con, device, sound);
}

}  // namespace ky
