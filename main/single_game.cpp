// The single-player game: ten questions of the topic, then the results screen; "0" instead
// of an answer leaves through the quit screen.
#include "game/screen.hpp"
#include "main/program.hpp"
#include "quiz/answer.hpp"

namespace ky {

namespace {

// The question screen in yellow, its title on row 3.
constexpr QuestionScreen k_question_screen{colour::yellow, 3, {}};

}  // namespace

// Needs a picked topic: p.topic is dereferenced unchecked. The later screens rely on the bank and
// the counters set here.
MainScreen start_single_game(MainProgram& p) {
  // Calling an empty std::function would throw, so without a dealer the bank is played as it
  // stands.
  if (p.deal_questions) p.deal_questions(*p.topic);
  p.bank = p.topic->bank;
  p.score = 0;
  p.question_number = 1;
  return {question_screen};
}

MainScreen question_screen(MainProgram& p) {
  const TopicBank& bank = *p.bank;
  // Question numbers start at 1, the array at 0: question 10 is entry 9.
  const Question& q = bank.questions[static_cast<std::size_t>(p.question_number - 1)];
  const Verdict verdict = ask_question(p.con, k_question_screen, bank, q, p.leave_hint, {p.question_number, 0});
  // Tested before score and number change, so leaving at question 4 after two right answers shows
  // 2 points.
  if (verdict == Verdict::leave) return {quit_screen};
  if (verdict == Verdict::right) p.score += 1;
  // Counts up only below the last question, which keeps the index above within the bank.
  if (p.question_number < static_cast<int>(k_questions)) {
    ++p.question_number;
    return {question_screen};
  }
  return {results_screen};
}

MainScreen results_screen(MainProgram& p) {
  static constexpr Piece k_pieces[] = {
      {9, 1, colour::white, "              Pisteesi:"},
      number_at(9, 24, colour::yellow, 0),
      {11, 1, colour::white, "              Maksimipisteet"},
      {11, 30, colour::yellow, k_decimal_text<k_questions>},
  };
  static constexpr EndScreen k_screen{.pieces = k_pieces, .keys = results_keys(13, 15)};
  // p.topic is untouched, so the prompt offers the same topic again.
  if (show_end_screen(p.con, k_screen, {{p.score}}) == '0') return {player_count_prompt};
  return {show_main_menu};
}

MainScreen quit_screen(MainProgram& p) {
  static constexpr Piece k_pieces[] = {
      {9, 1, colour::white, "              Sait tähän mennessä "_cp},
      number_at(9, 34, colour::yellow, 0),
      {9, 38, colour::white, "pistettä."_cp},
  };
  static constexpr EndScreen k_screen{.pieces = k_pieces, .keys = quit_keys(11, 13)};
  // Here "0" ends the program, unlike on the results screen.
  if (show_end_screen(p.con, k_screen, {{p.score}}) == '0') return {exit_sequence};
  return {show_main_menu};
}

}  // namespace ky
