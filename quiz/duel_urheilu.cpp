#include "quiz/bank_texts.hpp"
#include "quiz/duel_banks.hpp"

namespace ky {

// The two-player wording, as kysymys has always shown it: the hint without its full stop,
// the abbreviation shown capitalised, "1." without a blank and question 8 on two lines.
const TopicBank& duel_bank_urheilu() {
  static const TopicBank bank = bank_texts::urheilu_bank({
      .count_hint = "Vastaa numeroin",
      .uefa_shown_answer = "Uefa",
      .formula_lines = {"Kuka voitti 1.Formula-1 maailmanmestaruutensa vuonna 1998?"},
      .mile_lines = {"Mikä on 1.alle neljän minuutin mailin"_cp, "juosseen miehen sukunimi?"},
  });
  return bank;
}

}  // namespace ky
