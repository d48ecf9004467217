#include "duel/duel.hpp"

#include "console/cp437.hpp"
#include "quiz/answer.hpp"
#include "shared/logo.hpp"

namespace ky {

namespace {

// A label in colour 15 and a value in colour 14, at their columns.
struct Piece {
  int row, col, fg;
  std::string_view text;
};

void draw_piece(Console& con, const Piece& piece) {
  con.set_colour(piece.fg, 1);
  con.locate(piece.row, piece.col);
  con.print(piece.text);
}

void draw_pieces(Console& con, const Piece* begin, const Piece* end) {
  for (const Piece* piece = begin; piece != end; ++piece) draw_piece(con, *piece);
}

void print_score(Console& con, int row, int col, float score) {
  con.set_colour(14, 1);
  con.locate(row, col);
  con.print_number(score);
}

DuelScreen back_to_main_program(DuelProgram& p) { p.con.replace_program("kysf30.exe"); }

DuelScreen exit_sequence(DuelProgram& p) {
  p.con.select_text();
  p.con.set_colour(7, 0);
  p.con.clear();
  p.con.end_program(0);
}

}  // namespace

DuelScreen duel_new_game(DuelProgram& p) {
  p.scores = {0, 0};
  p.question_number = 1;
  return {duel_question_screen};
}

DuelScreen duel_question_screen(DuelProgram& p) {
  Console& con = p.con;
  const Question& q = p.bank.questions[static_cast<std::size_t>(p.question_number - 1)];
  const int player = player_of(p.question_number);
  con.set_colour(15, 1);
  con.clear();
  con.locate(2, 30);
  con.print(player == 1 ? "PELAAJA 1" : "PELAAJA 2");
  con.set_colour(14, 1);
  con.locate(4, 1);
  con.print(p.bank.title);
  con.print(p.bank.underline);
  con.print("");
  print_question(con, q, p.leave_hint);
  const Verdict verdict = read_answer(con, q);
  if (verdict == Verdict::leave) return {duel_quit_screen};
  give_feedback(con, q, verdict);
  if (verdict == Verdict::right) p.scores[static_cast<std::size_t>(player - 1)] += 1;
  if (p.question_number < 10) {
    ++p.question_number;
    return {duel_question_screen};
  }
  return {duel_results_screen};
}

DuelScreen duel_results_screen(DuelProgram& p) {
  Console& con = p.con;
  con.set_colour(15, 1);
  con.clear();
  draw_logo(con);
  draw_piece(con, {9, 1, 15, "              1 Pelaajan pisteet:"});
  print_score(con, 9, 34, p.scores[0]);
  draw_piece(con, {11, 1, 15, "              2 Pelaajan pisteet:"});
  print_score(con, 11, 34, p.scores[1]);
  static constexpr Piece k_rest[] = {
      {13, 1, 15, "              Maksimipisteet"},
      {13, 30, 14, "5"},
      {15, 1, 15, "              Paina "},
      {15, 21, 14, "0"},
      {15, 22, 15, ", jos haluat aloittaa kysymykset alusta."},
      {16, 1, 15, "              Paina "},
      {16, 21, 14, "1"},
      {16, 22, 15, ", jos haluat palata päämenuun."_cp},
      {18, 1, 15, "              Valintasi:"},
  };
  draw_pieces(con, std::begin(k_rest), std::end(k_rest));
  return con.choose("01") == '0' ? DuelScreen{duel_new_game} : DuelScreen{back_to_main_program};
}

DuelScreen duel_quit_screen(DuelProgram& p) {
  Console& con = p.con;
  con.set_colour(15, 1);
  con.clear();
  draw_logo(con);
  // Each player's row: "… mennessä", a blank, the digit, a blank, "pistettä".
  for (int player = 1; player <= 2; ++player) {
    const int row = player == 1 ? 9 : 11;
    con.set_colour(15, 1);
    con.locate(row, 1);
    con.print(player == 1 ? "              1 Pelaaja sai tähän mennessä"_cp
                          : "              2 Pelaaja sai tähän mennessä"_cp);
    print_score(con, row, 43, p.scores[static_cast<std::size_t>(player - 1)]);
    con.set_colour(15, 1);
    con.locate(row, 46);
    con.print("pistettä"_cp);
  }
  static constexpr Piece k_rest[] = {
      {13, 1, 15, "              Paina "},     {13, 21, 14, "0"}, {13, 22, 15, ", jos haluat poistua kokonaan."},
      {14, 1, 15, "              Paina "},     {14, 21, 14, "1"}, {14, 22, 15, ", jos haluat poistua päämenuun."_cp},
      {16, 1, 15, "              Valintasi:"},
  };
  draw_pieces(con, std::begin(k_rest), std::end(k_rest));
  return con.choose("01") == '0' ? DuelScreen{exit_sequence} : DuelScreen{back_to_main_program};
}

void run_duel_program(std::string_view program, const TopicBank& bank) {
  auto device = open_device(program);
  Console con(*device, program);
  DuelProgram p(con, bank);
  con.select_graphics();
  p.leave_hint = "              Paina 0, jos haluat poistua."_cp;
  run_screens(p, DuelScreen{duel_new_game});
  con.end_program(0);
}

}  // namespace ky
