// A topic of the game written as a pack, the starting point for a pack of one's own. The
// writer is our own, not toml++'s: a pack author reads the fields in the order of the
// question screen, with a word on each, where a TOML library writes its keys sorted.
#include <algorithm>
#include <string>

#include "console/cp437.hpp"
#include "pack/formats.hpp"
#include "pack/pack.hpp"
#include "pack/wording.hpp"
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

// The comments at the head of an exported pack: every field, in Finnish and in English, for a
// teacher who starts a pack of their own from a topic of the game.
constexpr std::string_view k_header =
    "# Kysymoran kysymyspaketti, UTF-8-muotoinen TOML-tiedosto.\n"
    "# A Kysymora question pack, a UTF-8 TOML file.\n"
    "#   Tarkista / check:  kysymora --check-pack TIEDOSTO/FILE\n"
    "#   Pelaa / play:      kysymora --pack TIEDOSTO/FILE\n"
    "#\n"
    "# menu_key      aihe, jonka paikalla paketti on (1-4) / the topic whose place it takes (1-4)\n"
    "# name          nimi päävalikossa, enintään 19 merkkiä / the main menu's label, at most 19 characters\n"
    "# title         kysymysten otsikko / the title of the question screens\n"
    "# title_centre  sarake, jonka kohdalle otsikko keskitetään (muuten 34) /\n"
    "#               the column the title is centred on (34 unless given)\n"
    "# title_column  tai: sarake, josta otsikko alkaa / or: the column where the title starts\n"
    "# kind          \"typed\" (vastaus kirjoitetaan / the answer is typed) tai / or \"choice\" (a, b, c)\n"
    "#\n"
    "# Kysymyksiä on 10 (pelataan järjestyksessä) tai 11-500 (peliin arvotaan 10).\n"
    "# A pack has ten questions, played in order, or 11 to 500, of which each game draws ten.\n"
    "# Kaksinpelissä kumpikin pelaaja saa viisi. / In a two-player game each player gets five.\n"
    "#\n"
    "# [[questions]] aloittaa kysymyksen / starts a question:\n"
    "# lines         rivit, 1-11, enintään 64 merkkiä / its lines, 1 to 11, at most 64 characters\n"
    "# hint          vihje (typed), enintään 64 merkkiä / a hint (typed), at most 64 characters\n"
    "# accepted      oikeat vastaukset (typed), enintään 56 merkkiä; kelpaavat myös pienin ja\n"
    "#               ISOIN kirjaimin: kirjoita iso alkukirjain (\"Talvisodassa\") /\n"
    "#               the right answers (typed), at most 56 characters, each also right in all\n"
    "#               lower and all upper case: write the capital (\"Talvisodassa\")\n"
    "# exact_case    true: vastaus kelpaa vain kirjoitetussa muodossa / true: only as written\n"
    "# shown_answer  väärän vastauksen jälkeen näytetty, enintään 42 merkkiä; oletus ensimmäinen\n"
    "#               hyväksytty / shown after a wrong answer, at most 42 characters; the first\n"
    "#               accepted one unless given\n"
    "# options       kolme vaihtoehtoa ilman kirjaimia (choice), enintään 62 merkkiä /\n"
    "#               three options without their letters (choice), at most 62 characters\n"
    "# right_option  oikean vaihtoehdon kirjain / the right option's letter: \"a\", \"b\" or \"c\"\n"
    "# [questions.two_player]  kaksinpelin lines, hint, shown_answer / the two-player game's\n"
    "# written_for   kysymys, jolle kaksinpelin rivit kirjoitettiin: kun se muuttuu, kaksinpeli\n"
    "#               näyttää sen omat rivit, kunnes kirjoitat uudet ja poistat tämän / the question\n"
    "#               the two-player lines were written for: once it changes, the two-player game\n"
    "#               shows its own until you write new ones and delete this\n"
    "#\n"
    "# Merkit koodisivulta 437: ä, ö, å, é ja ü käyvät, € ei. Jokainen teksti päättyy sarakkeeseen 78.\n"
    "# Characters of code page 437: ä, ö, å, é and ü, not €. Every text ends by column 78.\n";

// Over a two-player wording, so that whoever edits the question above sees it.
constexpr std::string_view k_duel_comment =
    "# Kaksinpelissä nämä korvaavat yllä olevat; muuta ne, kun muutat kysymystä.\n"
    "# In a two-player game these replace the ones above: change them with the question.\n";

}  // namespace

namespace detail {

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

}  // namespace detail

std::string export_pack(int menu_key, const TopicBank& single, const TopicBank& duel) {
  return export_pack(PackContents{menu_key, &single, single.questions, duel.questions});
}

std::string export_pack(const PackContents& pack) {
  const int menu_key = pack.menu_key;
  const TopicBank& single = *pack.bank;
  std::string out(k_header);
  out += "\nmenu_key = " + std::to_string(menu_key) + "\n";
  out += "name = " + toml_string(single.name) + "\n";
  const std::size_t col = single.title.find_first_not_of(' ') + 1;
  const std::string_view title = single.title.substr(col - 1);
  out += "title = " + toml_string(title) + "\n";
  // The title stands where the game's own titles stand unless the pack says otherwise; as a
  // centre, so that a new title of another length is centred there too.
  const std::size_t centre = col + (title.size() - 1) / 2;
  if (centre != static_cast<std::size_t>(k_question_layout.title_centre_col)) {
    out += "title_centre = " + std::to_string(centre) + "\n";
  }
  out += single.kind == QuestionKind::typed ? "kind = \"typed\"\n" : "kind = \"choice\"\n";

  for (std::size_t n = 0; n < pack.questions.size(); ++n) {
    const Question& q = pack.questions[n];
    const Question& two = pack.duel[n];
    out += "\n[[questions]]  # " + std::to_string(n + 1) + "\n";
    out += "lines = " + toml_list(q.lines) + "\n";
    if (q.hint) out += "hint = " + toml_string(*q.hint) + "\n";
    if (q.kind == QuestionKind::choice) {
      out += "options = " + toml_list(q.options) + "\n";
      out += "right_option = \"" + std::string(1, q.right_option) + "\"\n";
    } else {
      const auto forms = detail::written_forms(q.accepted);
      out += "accepted = " + toml_list(forms ? *forms : q.accepted) + "\n";
      if (!forms) out += "exact_case = true\n";
      if (q.shown_answer != q.accepted.front()) out += "shown_answer = " + toml_string(q.shown_answer) + "\n";
    }
    std::string differences;
    if (two.lines != q.lines || two.hint != q.hint) {
      differences += "written_for = \"" + wording_mark(q.lines, q.hint) + "\"\n";
    }
    if (two.lines != q.lines) differences += "lines = " + toml_list(two.lines) + "\n";
    if (two.hint != q.hint) differences += "hint = " + toml_string(two.hint.value_or("")) + "\n";
    if (two.shown_answer != q.shown_answer) differences += "shown_answer = " + toml_string(two.shown_answer) + "\n";
    if (!differences.empty()) out += std::string(k_duel_comment) + "[questions.two_player]\n" + differences;
  }
  return out;
}

}  // namespace ky
