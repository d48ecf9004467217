// The GIFT writer: a pack as Moodle imports it, a short answer {=Aasiassa} for a typed question
// and {=Kuusi ~Koivu ~Tammi} for a choice. What GIFT has no place for (the hint, the shown
// answer, the two-player wording, the topic's place and title) goes into comment lines
// "// kysymora: FIELD = VALUE", which Moodle leaves aside and this game's GIFT reader reads
// back, so that a pack comes back from GIFT as it went.
#include <string>

#include "console/cp437.hpp"
#include "pack/formats.hpp"
#include "quiz/question_layout.hpp"

namespace ky {

namespace {

// A code page 437 text in GIFT, its special characters escaped.
std::string gift_text(std::string_view cp437) {
  std::string out;
  for (const char ch : utf8_from_cp437(cp437)) {
    if (std::string_view("~=#{}:\\").find(ch) != std::string_view::npos) out += '\\';
    out += ch;
  }
  return out;
}

// Lines as one GIFT text, "\n" between them, where the reader breaks them again.
std::string gift_lines(const std::vector<std::string_view>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i > 0 ? "\\n" : "") + gift_text(lines[i]);
  return out;
}

constexpr std::string_view k_header =
    "// Kysymoran kysymyspaketti GIFT-muodossa (Moodle). Rivit \"// kysymora:\" kertovat pelille sen,\n"
    "// mitä GIFT ei tunne; Moodle ohittaa ne.\n"
    "// A Kysymora question pack in Moodle's GIFT format. The lines \"// kysymora:\" tell the game what\n"
    "// GIFT has no place for; Moodle leaves them aside.\n"
    "//   kysymora --check-pack TIEDOSTO.gift / FILE.gift\n";

}  // namespace

std::string write_gift(const PackContents& pack, std::vector<std::string>&) {
  const TopicBank& bank = *pack.bank;
  std::string out(k_header);
  const auto directive = [&](std::string_view field, const std::string& value) {
    out += "// kysymora: " + std::string(field) + " = " + value + "\n";
  };
  out += "\n";
  const int by_kind = bank.kind == QuestionKind::typed ? 1 : 4;
  if (pack.menu_key != by_kind) directive("menu_key", std::to_string(pack.menu_key));
  const std::size_t col = bank.title.find_first_not_of(' ') + 1;
  const std::string_view title = bank.title.substr(col - 1);
  std::string spread;
  for (const char c : upper_case(bank.name)) spread += std::string(spread.empty() ? "" : " ") + c;
  if (title != spread) directive("title", gift_text(title));
  const std::size_t centre = col + (title.size() - 1) / 2;
  if (centre != static_cast<std::size_t>(k_question_layout.title_centre_col)) {
    directive("title_centre", std::to_string(centre));
  }
  out += "$CATEGORY: " + utf8_from_cp437(bank.name) + "\n";
  for (std::size_t n = 0; n < pack.questions.size(); ++n) {
    const Question& q = pack.questions[n];
    const Question& duel = pack.duel[n];
    out += "\n";
    if (q.hint) directive("hint", gift_text(*q.hint));
    std::string answers;
    if (q.kind == QuestionKind::choice) {
      for (std::size_t k = 0; k < q.options.size(); ++k) {
        answers += std::string(k > 0 ? " " : "") + (q.right_option == static_cast<char>('a' + k) ? "=" : "~") +
                   gift_text(q.options[k]);
      }
    } else {
      const auto forms = detail::written_forms(q.accepted);
      if (!forms) directive("exact_case", "true");
      for (const std::string_view a : forms ? *forms : q.accepted) answers += (answers.empty() ? "=" : " =") + gift_text(a);
      if (q.shown_answer != q.accepted.front()) directive("shown_answer", gift_text(q.shown_answer));
    }
    if (duel.lines != q.lines) directive("two_player.lines", gift_lines(duel.lines));
    if (duel.hint != q.hint) directive("two_player.hint", gift_text(duel.hint.value_or("")));
    if (duel.shown_answer != q.shown_answer) directive("two_player.shown_answer", gift_text(duel.shown_answer));
    // A text that would read as a comment, a format's marker or blanks before the text is
    // marked as plain text, after which the reader takes it as it stands.
    std::string text = gift_lines(q.lines);
    if (text.starts_with("//") || text.starts_with("[") || text.starts_with(" ")) text = "[plain]" + text;
    out += text + " {" + answers + "}\n";
  }
  return out;
}

}  // namespace ky
