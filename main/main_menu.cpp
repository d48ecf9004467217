// Start-up, the main menu and the exit sequence.
#include <algorithm>
#include <array>

#include "main/program.hpp"
#include "shared/logo.hpp"
#include "shared/screen.hpp"

namespace ky {

namespace {

constexpr std::array<std::string_view, 12> k_month_names = {
    "Tammikuuta"_cp, "Helmikuuta"_cp, "Maaliskuuta"_cp, "Huhtikuuta"_cp, "Toukokuuta"_cp,  "Kesäkuuta"_cp,
    "Heinäkuuta"_cp, "Elokuuta"_cp,   "Syyskuuta"_cp,   "Lokakuuta"_cp,  "Marraskuuta"_cp, "Joulukuuta"_cp,
};

}  // namespace

void start_up(MainProgram& p) {
  p.leave_hint = "              Paina 0, jos haluat poistua."_cp;
  const std::string date = p.con.today();  // "mm-dd-yyyy"
  const int month = std::clamp(static_cast<int>(val(date)), 1, 12);
  p.month_name = k_month_names[static_cast<std::size_t>(month - 1)];
  p.day_text = mid(date, 4, 2);
  if (!p.day_text.empty() && p.day_text[0] == '0') p.day_text = p.day_text.substr(1);
  p.year_text = right(date, 4);
}

void run_main_program(MainProgram& p) {
  start_up(p);
  run_screens(p, MainScreen{show_main_menu});
}

void run_kysf30() {
  auto device = open_device("kysf30");
  Console con(*device, "kysf30");
  MainProgram program(con);
  run_main_program(program);
  con.end_program(0);
}

void draw_main_menu(MainProgram& p) {
  Console& con = p.con;
  con.select_graphics();
  con.set_colour(3, 1);
  con.clear();
  con.print_inline(std::string(48, ' '));
  con.print_inline("Tänään on "_cp);
  con.print_inline(p.day_text);
  con.print_inline(". ");
  con.print_inline(p.month_name);
  con.print_inline(", ");
  con.print(p.year_text);
  draw_logo(con);

  static constexpr Piece k_pieces[] = {
      {9, 30, 3, "Versio 3.0"},    {11, 17, 14, "1."}, {11, 19, 15, " Maantieto"},      {12, 17, 14, "2."},
      {12, 19, 15, " Urheilu"},    {13, 17, 14, "3."}, {13, 19, 15, " Tietotekniikka"}, {14, 17, 14, "4."},
      {14, 19, 15, " Yleistieto"}, {12, 40, 14, "6."}, {12, 42, 15, " Lisätietoja"_cp}, {13, 40, 14, "7."},
      {13, 42, 15, " Asetukset"},  {14, 40, 14, "0."}, {14, 42, 15, " Poistu"},         {18, 32, 15, "Valintasi:"},
  };
  put_all(con, k_pieces);
}

MainScreen show_main_menu(MainProgram& p) {
  draw_main_menu(p);
  switch (p.con.choose("123467890")) {
    case '1':
      p.topic_code = "maa";
      return {player_count_prompt};
    case '2':
      p.topic_code = "urh";
      return {player_count_prompt};
    case '3':
      p.topic_code = "atk";
      return {player_count_prompt};
    case '4':
      p.topic_code = "yle";
      return {player_count_prompt};
    case '6':
      return {information_menu};
    case '7':
      run_settings_screen(p.con);
      return {show_main_menu};
    case '0':
      return {exit_sequence};
    default:  // "8" and "9" draw the menu anew
      return {show_main_menu};
  }
}

MainScreen exit_sequence(MainProgram& p) { run_exit_sequence(p.con); }

}  // namespace ky
