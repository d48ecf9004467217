// The spreadsheet writer: one question a row under a header row in Finnish, as a spreadsheet
// program opens it: UTF-8 with a byte-order mark (without one Excel reads the letters as
// Windows-1252), ";" between cells (a Finnish spreadsheet's list separator), quoted cells with
// a line break between a question's lines. What a spreadsheet of these columns cannot hold is
// named in the warnings.
#include <string>

#include "console/cp437.hpp"
#include "i18n/messages.hpp"
#include "pack/formats.hpp"

namespace ky {

namespace {

std::string cell(std::string_view utf8) {
  if (utf8.find_first_of(";\"\n\r") == std::string_view::npos) return std::string(utf8);
  std::string out = "\"";
  for (const char c : utf8) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string joined(const std::vector<std::string_view>& texts, std::string_view between) {
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i) out += (i > 0 ? std::string(between) : "") + utf8_from_cp437(texts[i]);
  return out;
}

}  // namespace

std::string write_csv(const PackContents& pack, std::vector<std::string>& warnings) {
  const TopicBank& bank = *pack.bank;
  const bool typed = bank.kind == QuestionKind::typed;
  std::string out = "\xEF\xBB\xBF";
  out += typed ? "Kysymys;Vastaukset;Vihje;Näytetty vastaus\r\n" : "Kysymys;A;B;C;Oikea vaihtoehto\r\n";
  bool duel_differs = false;
  bool exact = false;
  std::size_t slash = 0;
  for (std::size_t n = 0; n < pack.questions.size(); ++n) {
    const Question& q = pack.questions[n];
    out += cell(joined(q.lines, "\n"));
    if (typed) {
      const auto forms = detail::written_forms(q.accepted);
      exact = exact || !forms;
      const std::vector<std::string_view>& accepted = forms ? *forms : q.accepted;
      for (const std::string_view a : accepted) {
        if (a.find('/') != std::string_view::npos && slash == 0) slash = n + 1;
      }
      out += ";" + cell(joined(accepted, "/")) + ";" + cell(q.hint ? utf8_from_cp437(*q.hint) : "") + ";" +
             cell(q.shown_answer != q.accepted.front() ? utf8_from_cp437(q.shown_answer) : "");
    } else {
      for (const std::string_view option : q.options) out += ";" + cell(utf8_from_cp437(option));
      out += ";" + std::string(1, q.right_option);
    }
    out += "\r\n";
    const Question& duel = pack.duel[n];
    duel_differs = duel_differs || duel.lines != q.lines || duel.hint != q.hint || duel.shown_answer != q.shown_answer;
  }
  warnings.push_back(filled(tr("a spreadsheet holds no place, name or title: read back, the pack takes the place of "
                               "topic %d unless --topic says otherwise, and its name from the file's"),
                            typed ? 1 : 4));
  if (duel_differs) {
    warnings.push_back(tr("a spreadsheet holds no two-player wording: the two-player game asks the questions as written"));
  }
  if (exact) warnings.push_back(tr("a spreadsheet holds no exact case: its answers are right in lower and upper case too"));
  if (slash != 0) {
    warnings.push_back(filled(tr("question %zu has an answer with \"/\", which a spreadsheet's cell puts between answers"),
                              slash));
  }
  return out;
}

}  // namespace ky
