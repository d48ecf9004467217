// Where the question screens print a question's texts, and so how long each text may be.
// print_question and the answer feedback (quiz/answer.cpp) print by it, and the pack checker
// (pack/fields.cpp) takes its limits from it, so that a text that passes the checker never
// draws a broken screen. Columns and rows count from 1, as the screen does.
#pragma once

#include <cstddef>
#include <string_view>

namespace ky {

inline constexpr std::string_view k_answer_prompt = "Vastaus:";
inline constexpr std::string_view k_shown_answer_label = "Oikea vastaus: ";

struct QuestionLayout {
  int text_col = 15;                                                     // question lines, hint, "a)", "Vastaus:"
  int option_col = text_col + 2;                                         // an option, behind "a)"
  int answer_col = text_col + static_cast<int>(k_answer_prompt.size());  // the typing
  int shown_answer_row = 21;                                             // "Oikea vastaus: " after a wrong answer
  int shown_answer_label_col = 22;
  int shown_answer_col = shown_answer_label_col + static_cast<int>(k_shown_answer_label.size());
  // Every text ends by this column: the last two stay free, so that no text touches the
  // screen's edge or makes the console go on at the next row.
  int last_col = 78;
  // The two-player question screen starts a row lower than the single-player one. There, a
  // choice question's last row "Vastaus:" must stay above row 25 (printing there would scroll
  // the screen), and a typed question needs three rows under its prompt for one "Redo from
  // start": eleven rows of question lines and hint keep both on one screen.
  int most_rows = 11;
  // A pack's title stands around this column unless it says otherwise, as the built-in
  // topics' titles do.
  int title_centre_col = 34;

  // The most characters a text printed from `col` may have.
  [[nodiscard]] constexpr std::size_t longest_from(int col) const {
    return static_cast<std::size_t>(last_col - col + 1);
  }
};

inline constexpr QuestionLayout k_question_layout{};

}  // namespace ky
