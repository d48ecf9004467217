// The two-player game: one engine, built into four programs with a bank each.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "console/screens.hpp"
#include "quiz/question.hpp"

namespace ky {

struct DuelProgram {
  DuelProgram(Console& c, const TopicBank& b) : con(c), bank(b) {}
  Console& con;
  const TopicBank& bank;
  std::string leave_hint;
  int question_number = 1;  // 1-10; odd numbers are player 1's, even ones player 2's
  std::array<float, 2> scores{0, 0};
};

using DuelScreen = Screen<DuelProgram>;

// Question n belongs to player 1 when n is odd and to player 2 when it is even.
constexpr int player_of(int question_number) { return question_number % 2 == 1 ? 1 : 2; }

DuelScreen duel_new_game(DuelProgram& p);
DuelScreen duel_question_screen(DuelProgram& p);
DuelScreen duel_results_screen(DuelProgram& p);
DuelScreen duel_quit_screen(DuelProgram& p);

// A whole two-player program: start-up, games, and the way out.
[[noreturn]] void run_duel_program(std::string_view program, const TopicBank& bank);

}  // namespace ky
