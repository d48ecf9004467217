// Asking one question: its screen, reading the answer, judging it and the feedback. The
// single-player game and the two-player programs share every rule here.
#pragma once

#include <string_view>

#include "console/console.hpp"
#include "quiz/question.hpp"

namespace ky {

enum class Verdict { right, wrong, leave };

// What the question screens of the two games differ in. A two-player program clears the
// screen in white and names the player above the title, which therefore stands a row lower.
struct QuestionScreen {
  int clear_fg;
  int title_row;
  std::string_view heading;  // the player's, on row 2 from column 30; none in the main program
};

// Where a question stands in its game: its number (1-10) and whose it is (0 in a game of one,
// 1 or 2 in a game of two).
struct QuestionPlace {
  int number = 0;
  int player = 0;
};

// The whole question screen: clears it, the heading, the bank's title and underline and an
// empty row, then the question; reads and judges the answer, tells the platform of it (a class
// on the page records it; nothing shows) and gives its feedback. Gives the verdict, for the
// caller to count the score or to leave.
Verdict ask_question(Console& con, const QuestionScreen& screen, const TopicBank& bank, const Question& q,
                     std::string_view leave_hint, QuestionPlace place);

// Prints the question from the cursor's row down, in colour 15 on 1, every text from
// column 15: the lines, then for a typed question the hint (if any), the leave hint and an
// empty line; for a choice question "a)".."c)" with their options, an empty line, the leave
// hint, an empty line and "Vastaus:".
void print_question(Console& con, const Question& q, std::string_view leave_hint);

// Reads the answer as the question asks for it (a typed line, or a choice key after
// discarding waiting keys) and judges it: a variant first, then "0" to leave, else wrong.
Verdict read_answer(Console& con, const Question& q);

// The feedback of a judged answer: the right feedback, or the wrong feedback completed
// with the correct answer (typed questions), the key prompt and the key wait. Leave does
// nothing.
void give_feedback(Console& con, const Question& q, Verdict verdict);

}  // namespace ky
