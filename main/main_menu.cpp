// Start-up, the main menu and the exit sequence.
#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "console/platform.hpp"
#include "game/logo.hpp"
#include "game/screen.hpp"
#include "game/settings.hpp"
#include "main/menu.hpp"
#include "main/program.hpp"
#include "pack/pack.hpp"

namespace ky {

namespace {

constexpr std::array<std::string_view, 12> k_month_names = {
    "Tammikuuta"_cp, "Helmikuuta"_cp, "Maaliskuuta"_cp, "Huhtikuuta"_cp, "Toukokuuta"_cp,  "Kesäkuuta"_cp,
    "Heinäkuuta"_cp, "Elokuuta"_cp,   "Syyskuuta"_cp,   "Lokakuuta"_cp,  "Marraskuuta"_cp, "Joulukuuta"_cp,
};

MainScreen pick_topic(MainProgram& p, char key) {
  // Set before the next screen runs: player_count_prompt and start_single_game follow p.topic
  // without testing it for null.
  p.topic = find_topic_by_key(p.topics, key);
  return {player_count_prompt};
}

MainScreen information(MainProgram&, char) { return {information_menu}; }

MainScreen settings_then_menu(MainProgram& p, char) {
  run_settings_screen(p.con);
  return {show_main_menu};
}

MainScreen leave(MainProgram&, char) { return {exit_sequence}; }

MainScreen redraw(MainProgram&, char) { return {show_main_menu}; }

// The topics fill the left-hand column, from the topic table or a pack in a topic's place;
// the program's own items stand in the right-hand one.
constexpr int k_topic_col = 17;
constexpr int k_function_col = 40;
constexpr MenuItem k_function_items[] = {
    {12, k_function_col, '6', "Lisätietoja"_cp, information},
    {13, k_function_col, '7', "Asetukset", settings_then_menu},
    {14, k_function_col, '0', "Poistu", leave},
    // Shown nowhere, these draw the menu anew.
    {0, 0, '8', {}, redraw},
    {0, 0, '9', {}, redraw},
};

// Topics come first, in table order, then the fixed items. The labels are views, so the names
// behind p.topics must outlive the returned list.
std::vector<MenuItem> main_menu_items(const MainProgram& p) {
  std::vector<MenuItem> items;
  for (const Topic& topic : p.topics) items.push_back({topic.menu_row, k_topic_col, topic.key, topic.name, pick_topic});
  items.insert(items.end(), std::begin(k_function_items), std::end(k_function_items));
  return items;
}

void draw_main_menu(MainProgram& p, std::span<const MenuItem> items) {
  Console& con = p.con;
  con.select_graphics();
  con.set_colour(colour::cyan, colour::blue);
  con.clear();
  con.print_inline(std::string(48, ' '));
  con.print_inline("Tänään on "_cp);
  con.print_inline(p.day_text);
  con.print_inline(". ");
  con.print_inline(p.month_name);
  con.print_inline(", ");
  con.print(p.year_text);
  draw_logo(con);

  put(con, 9, 30, colour::cyan, "Versio 3.0");
  draw_menu_items(con, items);
  put(con, 18, 32, colour::white, k_your_choice);
}

}  // namespace

void start_up(MainProgram& p) {
  p.leave_hint = k_leave_hint;
  const std::string date = p.con.today();  // "mm-dd-yyyy"
  // val reads the number up to the hyphen, so "03-05-2024" gives 3. The clamp keeps the index
  // below within the table whatever the date text holds.
  const int month = std::clamp(static_cast<int>(val(date)), 1, 12);
  p.month_name = k_month_names[static_cast<std::size_t>(month - 1)];
  // mid counts from 1: in "03-05-2024" the two characters from the fourth are "05", which the next
  // step shortens to "5". The menu then shows "Tänään on 5. Maaliskuuta, 2024".
  p.day_text = mid(date, 4, 2);
  if (!p.day_text.empty() && p.day_text[0] == '0') p.day_text = p.day_text.substr(1);
  p.year_text = right(date, 4);
}

void run_main_program(MainProgram& p) {
  start_up(p);
  run_screens(p, MainScreen{show_main_menu});
}

// The built-in topics with each question pack of the run in the place that it names: the
// menu shows the pack's name there and its single-player bank is played.
std::vector<Topic> topics_with_packs(std::span<const Topic> built_in, const std::vector<std::unique_ptr<Pack>>& packs) {
  std::vector<Topic> topics(built_in.begin(), built_in.end());
  const std::vector<Pack*> places = packs_by_topic(built_in, packs);
  for (std::size_t i = 0; i < topics.size(); ++i) {
    Pack* pack = places[i];
    if (pack == nullptr) continue;
    pack->single.code = pack->duel.code = topics[i].code;
    topics[i].name = pack->single.name;
    topics[i].bank = &pack->single;
  }
  return topics;
}

void run_kysf30(SessionPacks take_packs) {
  const std::vector<std::unique_ptr<Pack>> packs = take_packs("kysf30", built_in_topics());
  const std::vector<Topic> topics = topics_with_packs(built_in_topics(), packs);
  auto device = open_device();
  Console con(*device, "kysf30");
  // Judged once at the start, so that where the platform can say it beside the game a damaged
  // file is told before the player meets it in a screen.
  if (settings_file_damaged()) program_services().report_damaged_settings();
  MainProgram program(con);
  program.topics = topics;
  QuestionDraw draw = session_draw();
  con.before_exec = [&draw](Session& next) { hand_on_draw(draw, next); };
  const std::vector<Pack*> places = packs_by_topic(built_in_topics(), packs);
  program.deal_questions = [&](const Topic& topic) {
    if (Pack* pack = places[static_cast<std::size_t>(&topic - program.topics.data())]) draw_questions(*pack, draw);
  };
  run_main_program(program);
  con.end_program(0);
}

void draw_main_menu(MainProgram& p) { draw_main_menu(p, main_menu_items(p)); }

MainScreen show_main_menu(MainProgram& p) {
  const std::vector<MenuItem> items = main_menu_items(p);
  draw_main_menu(p, items);
  return choose_item(p, items);
}

// Gives no screen back, and so depends on run_exit_sequence not returning.
MainScreen exit_sequence(MainProgram& p) { run_exit_sequence(p.con); }

}  // namespace ky
