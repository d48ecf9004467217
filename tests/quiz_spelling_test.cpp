// The Finnish of the question banks, checked with the Voikko spelling and morphology library:
// every word spelled right, and each answer in the case that its question word asks for.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.hpp"
#include "tests/quiz_bank_list.hpp"

#ifdef KY_HAVE_VOIKKO
#include <libvoikko/voikko.h>
#endif

namespace ky {
namespace {

#ifndef KY_HAVE_VOIKKO

TEST(BankFinnish, NeedsVoikko) { GTEST_SKIP() << "built without libvoikko"; }

#else

using bank_test::all_banks;
using bank_test::words;

// Names and abbreviations that the Finnish dictionary does not hold.
const std::set<std::string> k_unknown_names = {
    "Aldrin", "Bannister", "Buzz",   "Ceylon",     "DOS", "Gagarin", "Gobin",   "Ikea", "Intel", "KOP",  "Kysymora",
    "LCD",    "Leonia",    "Merita", "Montevideo", "MS",  "Neil",    "Okobank", "RAM",  "SYP",   "UEFA", "Uefa",
};
// Slips that the old questions have always had, kept as they stand.
const std::set<std::string> k_old_slips = {"arvioitiiin", "tehtin"};

// Options that are not Finnish: expansions of English abbreviations, DOS command names and
// Swedish town names.
const std::set<std::pair<std::string_view, std::size_t> > k_foreign_options = {
    {"Tietotekniikka", 1}, {"Tietotekniikka", 3}, {"Tietotekniikka", 5}, {"Yleistieto", 5}};

std::wstring wide(std::string_view cp437) {
  std::wstring out;
  for (const char c : cp437) out += static_cast<wchar_t>(k_cp437_unicode[static_cast<unsigned char>(c)]);
  return out;
}

std::string utf8(const std::wstring& w) {
  std::string out;
  for (const wchar_t c : w) append_utf8(out, static_cast<char32_t>(c));
  return out;
}

class BankFinnish : public testing::Test {
 protected:
  void SetUp() override {
    const char* error = nullptr;
    voikko_ = voikkoInit(&error, "fi", nullptr);
    if (voikko_ == nullptr) GTEST_SKIP() << "no Finnish dictionary for Voikko: " << (error ? error : "");
    voikkoSetBooleanOption(voikko_, VOIKKO_OPT_IGNORE_NUMBERS, 1);
  }
  void TearDown() override {
    if (voikko_ != nullptr) voikkoTerminate(voikko_);
  }

  bool spelled_right(const std::wstring& word) { return voikkoSpellUcs4(voikko_, word.c_str()) == VOIKKO_SPELL_OK; }

  // A compound of an abbreviation and a word ("DOS-komento") is right when each of its
  // parts is a known word or a listed name.
  bool known_parts(const std::wstring& word, std::set<std::string>& met) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (true) {
      const std::size_t hyphen = word.find(L'-', start);
      const std::wstring part = word.substr(start, hyphen == std::wstring::npos ? std::wstring::npos : hyphen - start);
      if (part.empty()) return false;
      if (!spelled_right(part)) {
        if (!k_unknown_names.contains(utf8(part))) return false;
        names.push_back(utf8(part));
      }
      if (hyphen == std::wstring::npos) break;
      start = hyphen + 1;
    }
    met.insert(names.begin(), names.end());
    return true;
  }

  // The words of a text that Voikko does not know; an abbreviation counts with its point.
  // Listed names met inside compounds are added to met.
  std::vector<std::string> unknown_words(std::string_view cp437, std::set<std::string>& met) {
    const std::wstring text = wide(cp437);
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
      std::size_t length = 0;
      const auto type = voikkoNextTokenUcs4(voikko_, text.c_str() + pos, text.size() - pos, &length);
      if (type == TOKEN_NONE || length == 0) break;
      if (type == TOKEN_WORD) {
        const std::wstring word = text.substr(pos, length);
        const bool with_point = pos + length < text.size() && text[pos + length] == L'.';
        if (!spelled_right(word) && !(with_point && spelled_right(word + L".")) &&
            !(word.find(L'-') != std::wstring::npos && known_parts(word, met))) {
          out.push_back(utf8(word));
        }
      }
      pos += length;
    }
    return out;
  }

  // The grammatical cases (SIJAMUOTO) that Voikko finds for a word, over all its readings.
  std::set<std::string> cases_of(std::string_view cp437_word) { return values_of(cp437_word, "SIJAMUOTO"); }

  std::set<std::string> values_of(std::string_view cp437_word, const char* key) {
    std::set<std::string> out;
    const std::wstring word = wide(cp437_word);
    voikko_mor_analysis** analyses = voikkoAnalyzeWordUcs4(voikko_, word.c_str());
    for (voikko_mor_analysis** a = analyses; a != nullptr && *a != nullptr; ++a) {
      if (const wchar_t* value = voikko_mor_analysis_value_ucs4(*a, key)) out.insert(utf8(value));
    }
    voikko_free_mor_analysis(analyses);
    return out;
  }

  VoikkoHandle* voikko_ = nullptr;
};

TEST_F(BankFinnish, EveryWordIsSpelledRightOrIsAKnownName) {
  std::set<std::string> met;
  for (const auto& [label, bank_of] : all_banks()) {
    const TopicBank& bank = bank_of();
    for (std::size_t n = 1; n <= bank.questions.size(); ++n) {
      const Question& q = bank.questions[n - 1];
      std::vector<std::string_view> texts(q.lines.begin(), q.lines.end());
      if (q.hint) texts.push_back(*q.hint);
      if (q.kind == QuestionKind::typed) texts.push_back(q.shown_answer);
      if (q.kind == QuestionKind::choice && !k_foreign_options.contains({bank.name, n})) {
        texts.insert(texts.end(), q.options.begin(), q.options.end());
      }
      for (const std::string_view text : texts) {
        for (const std::string& word : unknown_words(text, met)) {
          if (k_unknown_names.contains(word) || k_old_slips.contains(word)) {
            met.insert(word);
            continue;
          }
          ADD_FAILURE() << label << " question " << n << ": \"" << word << "\" in \"" << utf8_from_cp437(text) << "\"";
        }
      }
    }
  }
  // The lists hold only words that are still needed.
  for (const auto* list : {&k_unknown_names, &k_old_slips}) {
    for (const std::string& word : *list) EXPECT_TRUE(met.contains(word)) << word << " is not needed";
  }
}

struct CaseRow {
  const TopicBank& (*bank)();
  std::size_t number;
  std::set<std::string> cases;  // the answer must read as one of these
};

// The last word of each answer: every alternative of a typed answer, every option of a
// choice. Answers whose words Voikko does not know (Montevideo, Bannister, Gagarin) are left
// to the shape tests.
std::vector<std::string_view> answer_words(const Question& q) {
  std::vector<std::string_view> out;
  auto add_last_word = [&](std::string_view s) { out.push_back(words(s).back()); };
  if (q.kind == QuestionKind::choice) {
    for (const std::string_view option : q.options) add_last_word(option);
    return out;
  }
  std::string_view rest = q.shown_answer;
  for (auto slash = rest.find('/'); slash != std::string_view::npos; slash = rest.find('/')) {
    add_last_word(rest.substr(0, slash));
    rest.remove_prefix(slash + 1);
  }
  add_last_word(rest);
  return out;
}

TEST_F(BankFinnish, AnswersStandInTheCaseTheQuestionAsksFor) {
  const std::set<std::string> nominative = {"nimento"};
  const std::vector<CaseRow> rows = {
      {bank_urheilu, 2, nominative},
      {bank_urheilu, 6, nominative},
      {bank_urheilu, 7, {"ulkoeronto"}},  // Mistä kaupungista?
      {bank_urheilu, 9, nominative},
      {bank_maantieto, 2, nominative},
      {bank_maantieto, 3, {"sisaolento"}},  // Missä maanosassa?
      {bank_maantieto, 4, nominative},
      {bank_maantieto, 5, nominative},
      {bank_maantieto, 6, nominative},
      {bank_maantieto, 7, nominative},
      {bank_maantieto, 8, nominative},
      {bank_maantieto, 9, {"omanto"}},            // Minkä maan pääkaupunki?
      {bank_maantieto, 10, {"ulkotulento"}},      // Mille maalle?
      {bank_tietotekniikka, 9, {"sisatulento"}},  // Mihin osaan?
      {bank_yleistieto, 1, nominative},
      {bank_yleistieto, 7, nominative},
      {bank_yleistieto, 9, {"omanto"}},                     // Minkä meren rannalla?
      {bank_yleistieto, 10, {"sisaolento", "ulkoolento"}},  // Missä kaupungissa?
  };
  for (const CaseRow& row : rows) {
    const TopicBank& bank = row.bank();
    for (const std::string_view word : answer_words(bank.questions[row.number - 1])) {
      const std::set<std::string> found = cases_of(word);
      bool fits = false;
      for (const std::string& c : found) fits = fits || row.cases.contains(c);
      EXPECT_TRUE(fits) << bank.name << " question " << row.number << ": \"" << utf8_from_cp437(word) << "\" reads as "
                        << (found.empty() ? std::string("nothing") : *found.begin());
    }
  }
}

TEST_F(BankFinnish, PcxPutsTheVerbOfQuestionSevenInThePast) {
  const auto single = words(bank_yleistieto().questions[6].lines.at(0));
  const auto duel = words(duel_bank_yleistieto().questions[6].lines.at(0));
  ASSERT_EQ(single.size(), duel.size());
  std::size_t changed = 0;
  for (std::size_t i = 0; i < single.size(); ++i) {
    if (single[i] == duel[i]) continue;
    ++changed;
    EXPECT_TRUE(values_of(single[i], "TENSE").contains("present_simple")) << utf8_from_cp437(single[i]);
    EXPECT_TRUE(values_of(duel[i], "TENSE").contains("past_imperfective")) << utf8_from_cp437(duel[i]);
  }
  EXPECT_EQ(changed, 1u);
}

#endif

}  // namespace
}  // namespace ky
