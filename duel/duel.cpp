/*
 * Runs a two-player quiz as a chain of screens. run_duel_program settles the question bank and
 * opens the console, then starts the chain at duel_new_game; each screen returns the next one. The
 * scores and the question number live in DuelProgram, which is how they pass from screen to
 * screen. The questions lead to the results, or to the quit screen when a player leaves, and from
 * both the way goes on by one key.
 */
#include "duel/duel.hpp"

#include <memory>
#include <vector>

#include "console/cp437.hpp"
#include "game/screen.hpp"
#include "pack/pack.hpp"
#include "quiz/answer.hpp"
#include "quiz/topics.hpp"

namespace ky {

namespace {

// Returns no screen, so it depends on replace_program not coming back; exit_sequence depends on
// run_exit_sequence in the same way.
DuelScreen back_to_main_program(DuelProgram& p) { p.con.replace_program("kysf30.exe"); }

DuelScreen exit_sequence(DuelProgram& p) { run_exit_sequence(p.con); }

// The question screens of the two players: in white, the player named on row 2, the title
// on row 4.
constexpr QuestionScreen k_question_screens[] = {{colour::white, 4, "PELAAJA 1"}, {colour::white, 4, "PELAAJA 2"}};

// The topic rows without their banks: a two-player program carries its own bank only.
constexpr Topic k_topics[] = {
#define KY_TOPIC(key, menu_row, code, name, bank, program) topic_rows::bank,
#include "quiz/topics.def"
#undef KY_TOPIC
};

}  // namespace

// Resets the scores and the question number together. The bank is left as it is: questions are
// drawn once, in run_duel_program, and not for each new game.
DuelScreen duel_new_game(DuelProgram& p) {
  p.scores = {0, 0};
  p.question_number = 1;
  return {duel_question_screen};
}

DuelScreen duel_question_screen(DuelProgram& p) {
  // question_number counts from 1, the bank's array from 0. The player's number is likewise
  // lowered by one for the screens and the scores.
  const Question& q = p.bank.questions[static_cast<std::size_t>(p.question_number - 1)];
  const int player = player_of(p.question_number);
  const QuestionScreen& screen = k_question_screens[static_cast<std::size_t>(player - 1)];
  const Verdict verdict = ask_question(p.con, screen, p.bank, q, p.leave_hint, {p.question_number, player});
  // Leaving comes before any scoring, so the open question gives no point and the quit screen
  // shows the scores reached so far.
  if (verdict == Verdict::leave) return {duel_quit_screen};
  if (verdict == Verdict::right) p.scores[static_cast<std::size_t>(player - 1)] += 1;
  // Tested before the increment, so question_number doesn't pass k_questions and the index above
  // stays within that count. The screen names itself as the next one, and run_screens calls it
  // afresh for each question.
  if (p.question_number < static_cast<int>(k_questions)) {
    ++p.question_number;
    return {duel_question_screen};
  }
  return {duel_results_screen};
}

DuelScreen duel_results_screen(DuelProgram& p) {
  static constexpr Piece k_pieces[] = {
      {9, 1, colour::white, "              1 Pelaajan pisteet:"},
      number_at(9, 34, colour::yellow, 0),
      {11, 1, colour::white, "              2 Pelaajan pisteet:"},
      number_at(11, 34, colour::yellow, 1),
      {13, 1, colour::white, "              Maksimipisteet"},
      {13, 30, colour::yellow, k_decimal_text<k_questions_per_player>},
  };
  static constexpr EndScreen k_screen{.pieces = k_pieces, .keys = results_keys(15, 18), .sets_colour = true};
  // Only '0' starts another game; any other key that show_end_screen gives back leads to the main
  // program.
  if (show_end_screen(p.con, k_screen, p.scores) == '0') return {duel_new_game};
  return {back_to_main_program};
}

DuelScreen duel_quit_screen(DuelProgram& p) {
  static constexpr Piece k_pieces[] = {
      {9, 1, colour::white, "              1 Pelaaja sai tähän mennessä"_cp},
      number_at(9, 43, colour::yellow, 0),
      {9, 46, colour::white, "pistettä"_cp},
      {11, 1, colour::white, "              2 Pelaaja sai tähän mennessä"_cp},
      number_at(11, 43, colour::yellow, 1),
      {11, 46, colour::white, "pistettä"_cp},
  };
  static constexpr EndScreen k_screen{.pieces = k_pieces, .keys = quit_keys(13, 16), .sets_colour = true};
  // Here '0' ends the whole run through the exit sequence, unlike on the results screen, where it
  // means a new game.
  if (show_end_screen(p.con, k_screen, p.scores) == '0') return {exit_sequence};
  return {back_to_main_program};
}

void run_duel_program(std::string_view program, const TopicBank& bank) {
  // A question pack in this program's topic's place brings its two-player bank instead.
  const std::vector<std::unique_ptr<Pack>> packs = read_session_packs(program, k_topics);
  // May come to point into a Pack that packs owns, so packs has to live as long as the program p
  // below.
  const TopicBank* played = &bank;
  const std::vector<Pack*> places = packs_by_topic(k_topics, packs);
  QuestionDraw draw = session_draw();
  for (std::size_t i = 0; i < places.size(); ++i) {
    // places runs parallel to k_topics. Packs in the places of other topics are passed over: they
    // neither replace the bank nor use up any of the draw.
    if (k_topics[i].program == program && places[i] != nullptr) {
      draw_questions(*places[i], draw);
      played = &places[i]->duel;
    }
  }
  auto device = open_device();
  Console con(*device, program);
  // The lambda holds draw by reference, so draw must outlive con, and it hands on the state after
  // the draws above. It is set before the first screen, since a screen may replace this program.
  con.before_exec = [&draw](Session& next) { hand_on_draw(draw, next); };
  DuelProgram p(con, *played);
  con.select_graphics();
  p.leave_hint = k_leave_hint;
  run_screens(p, DuelScreen{duel_new_game});
  con.end_program(0);
}

}  // namespace ky
