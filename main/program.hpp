// The main program: its program-wide values and its screens.
#pragma once

#include <functional>
#include <string>

#include "console/console.hpp"
#include "console/screens.hpp"
#include "pack/pack.hpp"
#include "quiz/question.hpp"
#include "quiz/topics.hpp"

namespace ky {

struct MainProgram {
  explicit MainProgram(Console& c) : con(c) {}
  Console& con;
  std::string leave_hint;  // printed under every question
  // The date as read at start-up; every drawing of the main menu shows it.
  std::string day_text;
  std::string month_name;
  std::string year_text;
  // The topics of the main menu, and the one picked there last.
  std::span<const Topic> topics = built_in_topics();
  const Topic* topic = nullptr;
  float score = 0;
  // Called as a single-player game of a topic starts: a question pack of many questions draws
  // the game's ten into the topic's bank here.
  std::function<void(const Topic&)> deal_questions;
  // The single-player game under way.
  const TopicBank* bank = nullptr;
  int question_number = 1;  // 1-10
};

using MainScreen = Screen<MainProgram>;

// Start-up: the leave hint and the date texts; then the main menu.
void start_up(MainProgram& p);
void run_main_program(MainProgram& p);
// The whole program kysf30, as its file starts it: its device, its console, its screens, and the
// session's packs as `take_packs` gives them (pack/pack.hpp: read_session_packs, or
// check_session_packs in the page's twin of it that reads them).
[[noreturn]] void run_kysf30(SessionPacks take_packs);

// The screens.
MainScreen show_main_menu(MainProgram& p);
MainScreen exit_sequence(MainProgram& p);
MainScreen player_count_prompt(MainProgram& p);
// The single-player game of the picked topic, from question 1 with the score 0.
MainScreen start_single_game(MainProgram& p);
MainScreen question_screen(MainProgram& p);
MainScreen results_screen(MainProgram& p);
MainScreen quit_screen(MainProgram& p);
MainScreen information_menu(MainProgram& p);
// The one screen that is called as a subroutine: it returns to the main menu.
void run_settings_screen(Console& con);

// The main menu without its key loop, for measuring.
void draw_main_menu(MainProgram& p);

}  // namespace ky
