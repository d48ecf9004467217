// The Aiken writer: a choice topic as Moodle's plainest format holds it, the question, "A." to
// "C." and "ANSWER:". Aiken has no comments: what it cannot hold is named in the warnings.
#include <string>

#include "console/cp437.hpp"
#include "i18n/messages.hpp"
#include "pack/formats.hpp"

namespace ky {

std::string write_aiken(const PackContents& pack, std::vector<std::string>& warnings) {
  const TopicBank& bank = *pack.bank;
  if (bank.kind != QuestionKind::choice) {
    warnings.push_back(tr("Aiken holds only questions with options to choose from: write a typed topic as gift or csv"));
    return {};
  }
  std::string out;
  bool duel_differs = false;
  std::size_t several_lines = 0;
  for (std::size_t n = 0; n < pack.questions.size(); ++n) {
    const Question& q = pack.questions[n];
    if (n > 0) out += "\n";
    for (const std::string_view line : q.lines) out += utf8_from_cp437(line) + "\n";
    if (q.lines.size() > 1 && several_lines == 0) several_lines = n + 1;
    for (std::size_t k = 0; k < q.options.size(); ++k) {
      out += std::string(1, static_cast<char>('A' + k)) + ". " + utf8_from_cp437(q.options[k]) + "\n";
    }
    out += "ANSWER: " + std::string(1, static_cast<char>(q.right_option - 'a' + 'A')) + "\n";
    duel_differs = duel_differs || pack.duel[n].lines != q.lines;
  }
  warnings.push_back(filled(tr("Aiken holds no place, name or title: read back, the pack takes the place of topic %d "
                               "unless --topic says otherwise, and its name from the file's"),
                            4));
  if (duel_differs) warnings.push_back(tr("Aiken holds no two-player wording: the two-player game asks the questions as written"));
  if (several_lines != 0) {
    warnings.push_back(filled(tr("Moodle reads an Aiken question of one line only: question %zu has several"),
                              several_lines));
  }
  return out;
}

}  // namespace ky
