/*
 * Takes one question from an empty screen to a verdict. ask_question draws it, times the answer,
 * reports it to the platform and then gives the feedback. The same steps can be called one by one
 * as print_question, read_answer and give_feedback, in that order; both ways judge through
 * read_and_judge, so they agree on what counts as right.
 */
#include "quiz/answer.hpp"

#include <chrono>
#include <string>

#include "console/platform.hpp"
#include "console/text.hpp"
#include "game/feedback.hpp"
#include "quiz/question_layout.hpp"

namespace ky {

namespace {

const QuestionLayout& k_layout = k_question_layout;
// Fourteen blanks for text column 15, since columns count from 1.
const std::string k_indent(static_cast<std::size_t>(k_layout.text_col - 1), ' ');
const std::string k_prompt = k_indent + std::string(k_answer_prompt);
constexpr int k_heading_row = 2;
constexpr int k_heading_col = 30;

void print_indented(Console& con, std::string_view text) {
  std::string line(k_indent);
  line += text;
  con.print(line);
}

}  // namespace

void print_question(Console& con, const Question& q, std::string_view leave_hint) {
  con.set_colour(colour::white, colour::blue);
  for (const std::string_view line : q.lines) print_indented(con, line);
  // The prompt is not printed for a typed question: read_line gets it in read_and_judge.
  if (q.kind == QuestionKind::typed) {
    if (q.hint) print_indented(con, *q.hint);
    con.print(leave_hint);
    con.print("");
    return;
  }
  static constexpr std::string_view k_letters[] = {"a)", "b)", "c)"};
  for (std::size_t i = 0; i < q.options.size(); ++i) {
    std::string line(k_letters[i]);
    line += q.options[i];
    print_indented(con, line);
  }
  con.print("");
  con.print(leave_hint);
  con.print("");
  con.print(k_prompt);
}

namespace {

// The verdict, and what was given: the typed line, or the chosen letter with its option.
Verdict read_and_judge(Console& con, const Question& q, std::string& given) {
  if (q.kind == QuestionKind::typed) {
    given = con.read_line(k_prompt);
    // The variants come before the test for "0", so a question whose accepted answer is "0" can
    // still be answered right.
    for (const std::string_view variant : q.accepted) {
      if (given == variant) return Verdict::right;
    }
    return given == "0" ? Verdict::leave : Verdict::wrong;
  }
  const char key = con.choose("ABC0");
  if (key >= 'A' && key <= 'C') {
    // Key 'B' gives "b) " and options[1]; for '0' the given text stays empty.
    given = std::string(1, static_cast<char>(key - 'A' + 'a')) + ") ";
    given += q.options[static_cast<std::size_t>(key - 'A')];
  }
  // The option is stored in lower case and the keys are upper case, so 'b' is raised to 'B' before
  // comparing.
  if (key == upper(std::string_view(&q.right_option, 1))[0]) return Verdict::right;
  return key == '0' ? Verdict::leave : Verdict::wrong;
}

}  // namespace

Verdict read_answer(Console& con, const Question& q) {
  std::string given;
  return read_and_judge(con, q, given);
}

void give_feedback(Console& con, const Question& q, Verdict verdict) {
  if (verdict == Verdict::right) {
    right_feedback(con);
    return;
  }
  if (verdict != Verdict::wrong) return;
  wrong_feedback(con);
  con.set_colour(colour::yellow, colour::blue);
  // Only a typed question shows the correct answer; a wrong choice goes straight on to
  // close_banner.
  if (q.kind == QuestionKind::typed) {
    con.locate(k_layout.shown_answer_row, k_layout.shown_answer_label_col);
    std::string line(k_shown_answer_label);
    line += q.shown_answer;
    con.print(line);
  }
  close_banner(con);
}

Verdict ask_question(Console& con, const QuestionScreen& screen, const TopicBank& bank, const Question& q,
                     std::string_view leave_hint, QuestionPlace place) {
  con.set_colour(screen.clear_fg, colour::blue);
  con.clear();
  if (!screen.heading.empty()) {
    con.locate(k_heading_row, k_heading_col);
    con.print(screen.heading);
  }
  con.set_colour(colour::yellow, colour::blue);
  // print_question sets no position of its own, so the title, underline and empty row printed here
  // decide where the question starts.
  con.locate(screen.title_row, 1);
  con.print(bank.title);
  con.print(bank.underline);
  con.print("");
  print_question(con, q, leave_hint);
  // The clock starts once the question is on the screen and is read before the feedback, so
  // neither drawing nor the feedback's key wait counts as answering time.
  const auto asked = std::chrono::steady_clock::now();
  std::string given;
  const Verdict verdict = read_and_judge(con, q, given);
  // Leaving is not an answer, so nothing is reported for it.
  if (verdict != Verdict::leave) {
    JudgedAnswer judged;
    judged.topic = bank.name;
    judged.number = place.number;
    judged.player = place.player;
    // The screen lines become one text with a blank between them: "Kuka" and "voitti?" give "Kuka
    // voitti?".
    for (const std::string_view line : q.lines) {
      if (!judged.question.empty()) judged.question += ' ';
      judged.question += line;
    }
    judged.given = given;
    judged.right = verdict == Verdict::right;
    judged.ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked).count();
    program_services().report_answer(judged);
  }
  give_feedback(con, q, verdict);
  return verdict;
}

}  // namespace ky
