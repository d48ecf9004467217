// A topic of the game written as a pack, the starting point for a pack of one's own. The
// writer is our own, not toml++'s: a pack author reads the fields in the order of the
// question screen, with a word on each, where a TOML library writes its keys sorted.
#include <algorithm>
#include <string>

#include "console/cp437.hpp"
#include "pack/pack.hpp"
#include "quiz/question_layout.hpp"

namespace ky {

namespace {

// A TOML basic string of a code page 437 text.
std::string toml_string(std::string_view cp437) {
  std::string out = "\"";
  for (const char ch : utf8_from_cp437(cp437)) {
    const auto b = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (b < 0x20 || b == 0x7F) {
      static constexpr char k_hex[] = "0123456789ABCDEF";
      out += "\\u00";
      out += k_hex[b >> 4];
      out += k_hex[b & 15];
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string toml_list(const auto& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ", ";
    out += toml_string(texts[i]);
  }
  return out + "]";
}

// The fewest written forms whose forms in all lower and all upper case give exactly the
// accepted variants; nothing when the variants are no such set and must be listed as they are.
std::optional<std::vector<std::string_view>> written_forms(const std::vector<std::string_view>& accepted) {
  std::vector<std::string> covered;
  std::vector<std::string_view> forms;
  for (const std::string_view variant : accepted) {
    if (std::find(covered.begin(), covered.end(), variant) != covered.end()) continue;
    forms.push_back(variant);
    for (std::string v : {std::string(variant), lower_case(variant), upper_case(variant)}) covered.push_back(v);
  }
  for (const std::string& v : covered) {
    if (std::find(accepted.begin(), accepted.end(), v) == accepted.end()) return std::nullopt;
  }
  return forms;
}

constexpr std::string_view k_header =
    "# A Kysymora question pack, UTF-8 TOML. Check it with  kysymora --check-pack FILE\n"
    "# and play it with  kysymora --pack FILE; it takes the place of the topic menu_key names.\n"
    "# Every text ends by column 78 of the screen, in the characters of code page 437.\n"
    "# A typed answer counts as written, in all lower case and in all upper case\n"
    "# (exact_case = true: only as written); list each inflected form a question asks for.\n"
    "# The answer shown to a wrong answer is the first accepted one unless shown_answer says.\n"
    "# [questions.two_player] holds the two-player game's wording where it differs.\n";

}  // namespace

std::string export_pack(int menu_key, const TopicBank& single, const TopicBank& two_player) {
  std::string out(k_header);
  out += "\nmenu_key = " + std::to_string(menu_key) + "\n";
  out += "name = " + toml_string(single.name) + "\n";
  const std::size_t col = single.title.find_first_not_of(' ') + 1;
  const std::string_view title = single.title.substr(col - 1);
  out += "title = " + toml_string(title) + "\n";
  // The title stands where the game's own titles stand unless the pack says otherwise.
  if (col != k_question_layout.title_centre_col - (title.size() - 1) / 2) out += "title_column = " + std::to_string(col) + "\n";
  out += single.kind == QuestionKind::typed ? "kind = \"typed\"\n" : "kind = \"choice\"\n";

  for (std::size_t n = 0; n < single.questions.size(); ++n) {
    const Question& q = single.questions[n];
    const Question& duel = two_player.questions[n];
    out += "\n[[questions]]  # " + std::to_string(n + 1) + "\n";
    out += "lines = " + toml_list(q.lines) + "\n";
    if (q.hint) out += "hint = " + toml_string(*q.hint) + "\n";
    if (q.kind == QuestionKind::choice) {
      out += "options = " + toml_list(q.options) + "\n";
      out += "right_option = \"" + std::string(1, q.right_option) + "\"\n";
    } else {
      const auto forms = written_forms(q.accepted);
      out += "accepted = " + toml_list(forms ? *forms : q.accepted) + "\n";
      if (!forms) out += "exact_case = true\n";
      if (q.shown_answer != q.accepted.front()) out += "shown_answer = " + toml_string(q.shown_answer) + "\n";
    }
    std::string differences;
    if (duel.lines != q.lines) differences += "lines = " + toml_list(duel.lines) + "\n";
    if (duel.hint != q.hint) differences += "hint = " + toml_string(duel.hint.value_or("")) + "\n";
    if (duel.shown_answer != q.shown_answer) differences += "shown_answer = " + toml_string(duel.shown_answer) + "\n";
    if (!differences.empty()) out += "[questions.two_player]\n" + differences;
  }
  return out;
}

}  // namespace ky
