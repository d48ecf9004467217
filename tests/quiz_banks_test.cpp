// The question banks, as the build makes them from the topics' files in quiz/topics/: held
// against those files, against the shapes their rows must have, and the two-player banks
// against the single-player ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.hpp"
#include "console/text.hpp"
#include "pack/pack.hpp"
#include "quiz/banks.hpp"
#include "quiz/duel_banks.hpp"
#include "quiz/topics.hpp"
#include "tests/quiz_bank_list.hpp"

namespace ky {
namespace {

using bank_test::all_banks;
using bank_test::is_letter;
using bank_test::join;
using bank_test::words;
using bank_test::written_form;

// Every text ends by column 78: the lines from column 15, the options behind "a)" and the
// shown answer behind "Oikea vastaus: " from column 22.
constexpr std::size_t k_line_columns = 64;
// An option starts behind "a)" at column 17, so 78 - 17 + 1 = 62 characters fit. The same sum
// gives the 64 above, from column 15.
constexpr std::size_t k_option_columns = 62;
// "Oikea vastaus: " takes 15 columns from column 22, so the answer starts at column 37 and has 78
// - 37 + 1 = 42.
constexpr std::size_t k_shown_answer_columns = 42;

// Bank texts go through this before they are printed in a failure message, since the message is
// read as UTF-8. Comparisons use the code page bytes themselves.
std::string shown(std::string_view cp437) { return utf8_from_cp437(cp437); }

// Compares byte for byte, with no folding of case and no trimming. A casing counts only if the
// bank lists it.
bool accepts(const Question& q, std::string_view answer) {
  return std::find(q.accepted.begin(), q.accepted.end(), answer) != q.accepted.end();
}

// An empty text is not a number here. The std::stoi calls for a span rely on that, and so does the
// check of the parts around the point of a version.
bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The text is lowered first, so the capital variant of an answer passes too: a word ending in
// "LT\x8E" becomes "lt\x84". The endings themselves must therefore be given in small letters.
bool ends_with_any(std::string_view s, const std::vector<std::string_view>& endings) {
  const std::string small = bank_test::lower(s);
  return std::any_of(endings.begin(), endings.end(),
                     [&](std::string_view e) { return std::string_view(small).ends_with(e); });
}

// The check for empty comes first because front() and back() need at least one character.
bool has_blank_at_an_end(std::string_view s) { return !s.empty() && (s.front() == ' ' || s.back() == ' '); }

// Printable ASCII and the code page 437 letters of Finnish: a text written without the _cp
// literal would show its UTF-8 bytes here.
bool holds_only_quiz_characters(std::string_view s) {
  // A byte above '~' fails the range test whether char is signed or not and must then be one of
  // the listed letters. A UTF-8 "ä" is the bytes C3 A4, and neither is listed.
  return std::all_of(s.begin(), s.end(), [](char c) { return (c >= ' ' && c <= '~') || is_letter(c); });
}

// ---------------------------------------------------------------------------------------
// Shapes of the typed rows.

enum class Answer {
  count,                     // a two-digit count: the digits alone
  year,                      // four digits
  span,                      // three consecutive counts, one variant each, shown "lo-hi"
  word,                      // one word in its three casings
  two_words,                 // two words in their three casings
  abbreviation,              // three casings, shown in capitals
  abbreviation_capitalised,  // three casings, shown in the written form
  alternatives,              // two answers, the second hyphenated, six variants, "A/B"
};

const std::vector<std::string_view> k_nominative = {};  // no ending asked for
// Finnish endings follow the vowels of the word, so each has a form in a and one in ä, which is
// \x84 in code page 437. An answer may end in either.
const std::vector<std::string_view> k_ablative = {"lta", "lt\x84"};
const std::vector<std::string_view> k_inessive = {"ssa", "ss\x84"};
const std::vector<std::string_view> k_genitive = {"n"};
const std::vector<std::string_view> k_allative = {"lle"};

// What is expected of one typed question. A row that names no endings gets the empty k_nominative,
// and expect_typed_shape then skips the check of endings.
struct TypedRow {
  std::size_t lines;
  std::optional<std::string_view> hint;
  Answer answer;
  std::vector<std::string_view> endings = k_nominative;
};

// The three casings of one answer, in any order, and nothing else.
void expect_casings(const std::vector<std::string_view>& variants, std::string_view written, std::size_t word_count) {
  // A variant listed twice would vanish in the set below. The count of three together with the
  // equal sets rules that out for a word whose casings differ.
  ASSERT_EQ(variants.size(), 3u);
  const std::set<std::string> got(variants.begin(), variants.end());
  // The casings come from the written form: "Uefa" gives "Uefa", "uefa" and "UEFA". A mixed form
  // such as "UeFa" is in neither set and would fail as an extra variant.
  const std::set<std::string> want = {std::string(written), bank_test::lower(written), bank_test::upper(written)};
  EXPECT_EQ(got, want) << shown(written);
  // Words are split at blanks only, so a hyphenated name counts as one word.
  EXPECT_EQ(words(written).size(), word_count) << shown(written);
  // Changing case leaves digits and punctuation alone, so the sets above would match with them in
  // the answer. This line keeps them out.
  EXPECT_TRUE(std::all_of(written.begin(), written.end(), [](char c) { return is_letter(c) || c == ' ' || c == '-'; }))
      << shown(written);
}

// Checks what the typed rows have in common, then the answer by its kind, and last the endings of
// all variants. An ASSERT that fails in here returns from this function only, and the caller goes
// on with the next question.
void expect_typed_shape(const Question& q, const TypedRow& row) {
  EXPECT_EQ(q.kind, QuestionKind::typed);
  EXPECT_EQ(q.lines.size(), row.lines);
  EXPECT_EQ(q.hint, row.hint);
  const auto& a = q.accepted;
  switch (row.answer) {
    case Answer::count:
    case Answer::year:
      ASSERT_EQ(a.size(), 1u);
      EXPECT_TRUE(all_digits(a[0])) << a[0];
      // Together with the digit check this fixes the length: two digits for a count, four for a
      // year.
      EXPECT_EQ(a[0].size(), row.answer == Answer::count ? 2u : 4u) << a[0];
      EXPECT_EQ(q.shown_answer, a[0]);
      break;
    case Answer::span:
      ASSERT_EQ(a.size(), 3u);
      for (std::size_t i = 0; i < a.size(); ++i) {
        // An ASSERT, because std::stoi throws on a text without a number. The pass with i = 0 has
        // checked a[0] before later passes use it as the base.
        ASSERT_TRUE(all_digits(a[i])) << a[i];
        // The variants must rise by one in their listed order: with 14 first, i = 2 asks for 16.
        EXPECT_EQ(std::stoi(std::string(a[i])), std::stoi(std::string(a[0])) + static_cast<int>(i));
      }
      // For 14, 15 and 16 the shown answer is "14-16". That text is only displayed and is not one
      // of the variants a player may type.
      EXPECT_EQ(q.shown_answer, std::string(a.front()) + "-" + std::string(a.back()));
      break;
    case Answer::word:
    case Answer::two_words:
      expect_casings(a, q.shown_answer, row.answer == Answer::word ? 1 : 2);
      // expect_casings takes the shown answer as the written form without question. A shown "aBc"
      // with the variants "aBc", "abc" and "ABC" would pass there, so the form is checked here.
      EXPECT_EQ(q.shown_answer, written_form(q.shown_answer));
      break;
    case Answer::abbreviation:
    case Answer::abbreviation_capitalised: {
      ASSERT_FALSE(a.empty());
      // The variants may stand in any order, so the first one is brought to capitals whichever
      // casing it has: "uefa" gives "UEFA", and from that written_form makes "Uefa".
      const std::string capitals = bank_test::upper(a[0]);
      expect_casings(a, written_form(capitals), 1);
      // Both kinds accept the same three casings and differ only in the one shown after the
      // question.
      EXPECT_EQ(q.shown_answer, row.answer == Answer::abbreviation ? capitals : written_form(capitals));
      break;
    }
    case Answer::alternatives: {
      // Three casings for each of two answers. The iterator ranges below rely on there being
      // exactly six.
      ASSERT_EQ(a.size(), 6u);
      const auto slash = q.shown_answer.find('/');
      ASSERT_NE(slash, std::string_view::npos) << shown(q.shown_answer);
      const std::string_view first = q.shown_answer.substr(0, slash);
      const std::string_view second = q.shown_answer.substr(slash + 1);
      // The order is free within each group of three, but the group of the answer before the slash
      // must come first.
      expect_casings({a.begin(), a.begin() + 3}, first, 1);
      expect_casings({a.begin() + 3, a.end()}, second, 1);
      EXPECT_EQ(first, written_form(first));
      EXPECT_EQ(second, written_form(second));
      EXPECT_NE(second.find('-'), std::string_view::npos) << shown(second);
      break;
    }
  }
  // Runs over each accepted variant and not just the shown answer, so that a base form cannot slip
  // in among the inflected ones. For alternatives both answers must carry the ending.
  if (!row.endings.empty()) {
    for (const std::string_view v : a) EXPECT_TRUE(ends_with_any(v, row.endings)) << shown(v);
  }
}

// The row at index i describes question i + 1, because EveryRowHasItsShape pairs them by position.
// A question moved in the bank needs its row moved here. Hints are compared as code page 437
// bytes, hence the _cp on the one with an ö.
std::vector<TypedRow> urheilu_shapes() {
  return {
      {1, "Vastaa numeroin.", Answer::count},
      {1, std::nullopt, Answer::word},
      {1, std::nullopt, Answer::abbreviation},
      {1, "Vastaa pelkin numeroin", Answer::count},
      {1, std::nullopt, Answer::year},
      {1, "Myös etunimi"_cp, Answer::two_words},
      {1, std::nullopt, Answer::word, k_ablative},
      {1, std::nullopt, Answer::word},
      {2, std::nullopt, Answer::word},
      {1, "Vastaa numeroin.", Answer::span},
  };
}

// Starts from the single-player rows and changes only what the two-player bank has otherwise: the
// hints of questions 1 and 10, the shown form of question 3 and the line count of question 8. The
// same questions are listed for "kysymys" in the DuelBank cases, so a change to one list usually
// concerns the other. Question 6 differs there in its wording alone, which no row describes.
std::vector<TypedRow> kysymys_shapes() {
  std::vector<TypedRow> rows = urheilu_shapes();
  rows[0].hint = "Vastaa numeroin";
  rows[2].answer = Answer::abbreviation_capitalised;
  rows[7].lines = 2;
  rows[9].hint = "Vastaa numeroin";
  return rows;
}

// Serves both the single-player and the two-player bank, so the two must agree in every shape
// listed here.
std::vector<TypedRow> maantieto_shapes() {
  return {
      {1, std::nullopt, Answer::word},
      {1, std::nullopt, Answer::word},
      {1, std::nullopt, Answer::word, k_inessive},
      {1, std::nullopt, Answer::word},
      {1, std::nullopt, Answer::two_words},
      {1, std::nullopt, Answer::word},
      {1, std::nullopt, Answer::word},
      {1, std::nullopt, Answer::word},
      {1, std::nullopt, Answer::word, k_genitive},
      {1, std::nullopt, Answer::alternatives, k_allative},
  };
}

// The label becomes part of the test's name, so it must be unique among the cases and hold only
// letters, digits and underscores.
struct TypedBankCase {
  std::string_view label;
  const TopicBank& (*bank)();
  std::vector<TypedRow> (*shapes)();
};

// GoogleTest finds this by argument-dependent lookup and prints the label, where it would
// otherwise print the bytes of the struct.
void PrintTo(const TypedBankCase& c, std::ostream* os) { *os << c.label; }

class TypedBankShape : public testing::TestWithParam<TypedBankCase> {};

TEST_P(TypedBankShape, EveryRowHasItsShape) {
  const TopicBank& bank = GetParam().bank();
  const std::vector<TypedRow> rows = GetParam().shapes();
  EXPECT_EQ(bank.kind, QuestionKind::typed);
  // The number of rows drives the loop, so a shape table must not be longer than its bank.
  // Questions beyond its last row would go unchecked here.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The helpers report failures from their own lines. The trace adds which question was being
    // checked, counted from 1.
    SCOPED_TRACE("question " + std::to_string(i + 1));
    expect_typed_shape(bank.questions[i], rows[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(Banks, TypedBankShape,
                         testing::Values(TypedBankCase{"kysf30_urheilu", bank_urheilu, urheilu_shapes},
                                         TypedBankCase{"kysymys", duel_bank_urheilu, kysymys_shapes},
                                         TypedBankCase{"kysf30_maantieto", bank_maantieto, maantieto_shapes},
                                         TypedBankCase{"vastaus", duel_bank_maantieto, maantieto_shapes}),
                         [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------
// Shapes of the choice rows.

enum class Options {
  surnames,            // one capitalised word each
  person_names,        // a first name and a surname each
  names,               // banks, companies, actors: capitalised
  years,               // four digits
  commands,            // three capital letters
  versions,            // digits with a point
  expansions,          // the initials spell the abbreviation that the question asks about
  approximate_counts,  // "n.", a number, "milj."
  descriptions,        // capitalised
  // Capitalised and ending in n.
  genitive,
  // Capitalised, with an ending that is_illative accepts.
  illative,
  // Capitalised and ending in -ssa or -lla, or in their forms with ä.
  locative,
};

// What is expected of one choice question. Leaving out odd_one_out is a demand as well: the
// question must then not contain " EI ".
struct ChoiceRow {
  std::size_t lines;
  Options options;
  char right_option;
  bool odd_one_out = false;
};

std::string initials(std::string_view s) {
  std::string out;
  // Takes the first byte of each word; words() yields no empty ones, so front() has something to
  // read. A hyphenated word gives one initial.
  for (const std::string_view w : words(s)) out += w.front();
  return out;
}

// The abbreviation at the end of a question such as "Mitä tarkoittaa DOS?".
std::string_view asked_abbreviation(std::string_view line) {
  // The line must hold at least one word for back(). The result is a view into the line, so the
  // caller's text has to outlive it.
  std::string_view last = words(line).back();
  if (last.ends_with('?')) last.remove_suffix(1);
  return last;
}

bool is_illative(std::string_view s) {
  // A long vowel and n ("emolevyyn"), or -seen after a stem ending in e ("virtalähteeseen").
  if (s.size() < 3 || s.back() != 'n') return false;
  // In "emolevyyn" the two bytes before the n are y and y, so it passes. The length check above
  // keeps the index of the third byte from the end in range.
  return s[s.size() - 2] == s[s.size() - 3] || s.ends_with("seen");
}

void expect_option_form(std::string_view option, Options form, std::string_view line) {
  SCOPED_TRACE(shown(option));
  // True when upper_char leaves the first character as it is. A digit or a sign also passes, since
  // it has no capital form; the kinds that need letters check for them separately.
  const bool capitalised = !option.empty() && option.front() == bank_test::upper_char(option.front());
  switch (form) {
    case Options::surnames:
      EXPECT_EQ(words(option).size(), 1u);
      // written_form also lowers the letters inside a word, so a name in capitals throughout fails
      // here.
      EXPECT_EQ(option, written_form(option));
      break;
    case Options::person_names:
      EXPECT_EQ(words(option).size(), 2u);
      EXPECT_EQ(option, written_form(option));
      break;
    case Options::names:
    case Options::descriptions:
      EXPECT_TRUE(capitalised);
      break;
    case Options::years:
      EXPECT_TRUE(all_digits(option));
      EXPECT_EQ(option.size(), 4u);
      break;
    case Options::commands:
      EXPECT_EQ(option.size(), 3u);
      EXPECT_EQ(option, bank_test::upper(option));
      // Digits survive upper() unchanged, so the comparison above would let them through.
      EXPECT_TRUE(std::all_of(option.begin(), option.end(), is_letter));
      break;
    case Options::versions: {
      const auto point = option.find('.');
      // The two cuts below need the position of a real point, so the check stops here without one.
      ASSERT_NE(point, std::string_view::npos);
      EXPECT_TRUE(all_digits(option.substr(0, point)));
      // Everything behind the first point must be digits, which also rules out a second point:
      // "6.22" passes as "6" and "22", "3.1.1" does not.
      EXPECT_TRUE(all_digits(option.substr(point + 1)));
      break;
    }
    case Options::expansions:
      // Compared with case: "Disk Operating System" gives "DOS", which must be the last word of
      // the question less its question mark.
      EXPECT_EQ(initials(option), asked_abbreviation(line));
      EXPECT_EQ(option, written_form(option));
      break;
    case Options::approximate_counts:
      EXPECT_TRUE(option.starts_with("n."));
      EXPECT_TRUE(option.ends_with(" milj."));
      // Takes off the 2 characters of "n." and the 6 of " milj.". For "n.50 milj." that is 10 - 2
      // - 6 = 2 characters from index 2, "50". A blank between "n." and the number would fail.
      EXPECT_TRUE(all_digits(option.substr(2, option.size() - 2 - 6)));
      break;
    case Options::genitive:
      EXPECT_TRUE(capitalised);
      EXPECT_TRUE(option.ends_with('n'));
      break;
    case Options::illative:
      EXPECT_TRUE(capitalised);
      EXPECT_TRUE(is_illative(option));
      break;
    case Options::locative:
      EXPECT_TRUE(capitalised);
      // The ä forms are given as \x84, as in the banks. ends_with_any would lower a capital ending
      // before it compares.
      EXPECT_TRUE(ends_with_any(option, {"ssa", "ss\x84", "lla", "ll\x84"}));
      break;
  }
}

void expect_choice_shape(const Question& q, const ChoiceRow& row) {
  EXPECT_EQ(q.kind, QuestionKind::choice);
  // An ASSERT, so that a question with the wrong number of lines is not judged further as if its
  // text were whole.
  ASSERT_EQ(q.lines.size(), row.lines);
  EXPECT_EQ(q.right_option, row.right_option);
  // The lines are joined with a blank so that a word next to the line break still has blanks
  // around it when " EI " is searched for.
  const std::string text = join(q.lines, " ");
  // The odd one out is asked with its negation in capitals, and only then.
  EXPECT_EQ(text.find(" EI ") != std::string::npos, row.odd_one_out) << shown(text);
  // The question's text goes along for the expansions, whose abbreviation is read from its end.
  // The other forms do not use it.
  for (const std::string_view option : q.options) expect_option_form(option, row.options, text);
}

// One row for each question, read from left to right and then down. Both banks of the topic are
// held against this table, so they must agree in line counts and right options. Questions 4 and 6
// are the odd-one-out questions.
const std::vector<ChoiceRow> k_yleistieto_shapes = {
    {1, Options::surnames, 'c'},     {1, Options::person_names, 'b'}, {1, Options::names, 'b'},
    {1, Options::names, 'c', true},  {1, Options::names, 'a'},        {1, Options::names, 'c', true},
    {1, Options::person_names, 'a'}, {1, Options::years, 'c'},        {1, Options::genitive, 'a'},
    {1, Options::locative, 'b'},
};

// Laid out like the table above and shared by both banks of its topic too. Questions 6 and 9 take
// two lines, questions 1 and 5 ask for an abbreviation, and question 10 asks for the odd one out.
const std::vector<ChoiceRow> k_tietotekniikka_shapes = {
    {1, Options::expansions, 'b'},   {1, Options::years, 'a'},        {1, Options::commands, 'b'},
    {1, Options::versions, 'a'},     {1, Options::expansions, 'c'},   {2, Options::approximate_counts, 'b'},
    {1, Options::descriptions, 'c'}, {1, Options::descriptions, 'a'}, {2, Options::illative, 'a'},
    {1, Options::names, 'b', true},
};

struct ChoiceBankCase {
  std::string_view label;
  const TopicBank& (*bank)();
  // A pointer to one of the tables above, so that two cases can share it. The table is read only
  // when the test body runs.
  const std::vector<ChoiceRow>* shapes;
};

void PrintTo(const ChoiceBankCase& c, std::ostream* os) { *os << c.label; }

class ChoiceBankShape : public testing::TestWithParam<ChoiceBankCase> {};

TEST_P(ChoiceBankShape, EveryRowHasItsShape) {
  const TopicBank& bank = GetParam().bank();
  const std::vector<ChoiceRow>& rows = *GetParam().shapes;
  EXPECT_EQ(bank.kind, QuestionKind::choice);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("question " + std::to_string(i + 1));
    expect_choice_shape(bank.questions[i], rows[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(Banks, ChoiceBankShape,
                         testing::Values(ChoiceBankCase{"kysf30_yleistieto", bank_yleistieto, &k_yleistieto_shapes},
                                         ChoiceBankCase{"pcx", duel_bank_yleistieto, &k_yleistieto_shapes},
                                         ChoiceBankCase{"kysf30_tietotekniikka", bank_tietotekniikka,
                                                        &k_tietotekniikka_shapes},
                                         ChoiceBankCase{"sound", duel_bank_tietotekniikka, &k_tietotekniikka_shapes}),
                         [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------
// Rules that hold for every question of every bank.

TEST(QuestionBanks, EveryTextFitsItsColumnsAndHoldsOnlyQuizCharacters) {
  // Covers single-player and two-player banks alike. The label tells in a failure which of the two
  // it was.
  for (const auto& [label, bank_of] : all_banks()) {
    const TopicBank& bank = bank_of();
    for (std::size_t n = 0; n < bank.questions.size(); ++n) {
      SCOPED_TRACE(std::string(label) + " question " + std::to_string(n + 1));
      const Question& q = bank.questions[n];
      EXPECT_EQ(q.kind, bank.kind);
      ASSERT_GE(q.lines.size(), 1u);
      ASSERT_LE(q.lines.size(), 2u);
      // Collects the question's texts as the checks below go along, so that the rules on blanks
      // and characters at the end are applied to all of them in one place.
      std::vector<std::string_view> texts(q.lines.begin(), q.lines.end());
      for (const std::string_view line : q.lines) {
        EXPECT_FALSE(line.empty());
        // A code page 437 character is one byte, so size() is also the number of columns. With
        // UTF-8 each ä would count as two.
        EXPECT_LE(line.size(), k_line_columns) << shown(line);
      }
      if (q.kind == QuestionKind::typed) {
        if (q.hint) {
          EXPECT_LE(q.hint->size(), k_line_columns);
          texts.push_back(*q.hint);
        }
        EXPECT_FALSE(q.shown_answer.empty());
        EXPECT_LE(q.shown_answer.size(), k_shown_answer_columns) << shown(q.shown_answer);
        texts.push_back(q.shown_answer);
        texts.insert(texts.end(), q.accepted.begin(), q.accepted.end());
        // The fields of the other kind must stay empty, so that a question cannot carry options or
        // answers that its kind does not use.
        EXPECT_EQ(q.options, (std::array<std::string_view, 3>{}));
        EXPECT_EQ(q.right_option, 0);
      } else {
        EXPECT_FALSE(q.hint.has_value());
        EXPECT_TRUE(q.accepted.empty());
        EXPECT_TRUE(q.shown_answer.empty());
        // The string_view leaves out the terminating zero of "abc", so a right_option of 0, as
        // typed questions have it, is not found and fails.
        EXPECT_NE(std::string_view("abc").find(q.right_option), std::string_view::npos);
        for (const std::string_view option : q.options) {
          EXPECT_FALSE(option.empty());
          EXPECT_LE(option.size(), k_option_columns) << shown(option);
        }
        // A set drops equal options, so a size of 3 means that all three differ.
        EXPECT_EQ(std::set<std::string_view>(q.options.begin(), q.options.end()).size(), 3u);
        texts.insert(texts.end(), q.options.begin(), q.options.end());
      }
      for (const std::string_view text : texts) {
        EXPECT_FALSE(has_blank_at_an_end(text)) << "\"" << shown(text) << "\"";
        EXPECT_TRUE(holds_only_quiz_characters(text)) << shown(text);
      }
    }
  }
}

// Each variant must be something a player can type at the answer prompt and have judged as
// it stands: the line input skips leading blanks, drops trailing ones, ends an item at a
// comma, and "0" leaves the game.
TEST(QuestionBanks, EveryAcceptedVariantCanBeTypedAtThePrompt) {
  for (const auto& [label, bank_of] : all_banks()) {
    const TopicBank& bank = bank_of();
    for (std::size_t n = 0; n < bank.questions.size(); ++n) {
      const Question& q = bank.questions[n];
      if (q.kind != QuestionKind::typed) continue;
      SCOPED_TRACE(std::string(label) + " question " + std::to_string(n + 1));
      ASSERT_GE(q.accepted.size(), 1u);
      // Six is the most that a shape allows: two alternatives in three casings each.
      ASSERT_LE(q.accepted.size(), 6u);
      // The set would be smaller than the list if a variant were listed twice.
      EXPECT_EQ(std::set<std::string_view>(q.accepted.begin(), q.accepted.end()).size(), q.accepted.size());
      for (const std::string_view v : q.accepted) {
        SCOPED_TRACE(shown(v));
        EXPECT_FALSE(v.empty());
        EXPECT_FALSE(has_blank_at_an_end(v));
        EXPECT_EQ(v.find(','), std::string_view::npos);
        // The loop below also puts the variant between quotes, and one inside it would stand in
        // the way of reading it back whole.
        EXPECT_EQ(v.find('"'), std::string_view::npos);
        EXPECT_NE(v, "0");
        // The same variant bare, with blanks around it and in quotes. line_item must give back
        // exactly the variant from each, because the answer is then compared byte for byte.
        for (const std::string& typed : {std::string(v), "   " + std::string(v) + "  ", "\"" + std::string(v) + "\""}) {
          const LineItem item = line_item(typed);
          EXPECT_FALSE(item.refused) << typed;
          EXPECT_EQ(item.item, v) << typed;
        }
      }
    }
  }
}

TEST(QuestionBanks, NoTextRepeatsAWordSaveTheOneOldSlip) {
  for (const auto& [label, bank_of] : all_banks()) {
    const TopicBank& bank = bank_of();
    for (std::size_t n = 0; n < bank.questions.size(); ++n) {
      // The single-player Yleistieto question 5 has always read "on on".
      if (&bank == &bank_yleistieto() && n == 4) continue;
      // The words are views into the joined text, which must outlive them.
      const std::string text = join(bank.questions[n].lines, " ");
      const std::vector<std::string_view> w = words(text);
      // Starting at 1 leaves a text of one word with nothing to compare. As the lines are joined,
      // a word repeated across the line break is found too.
      for (std::size_t i = 1; i < w.size(); ++i) {
        // Lowered, so that "On on" counts as a repeat. A sign attached to one of the words makes
        // them differ.
        EXPECT_NE(bank_test::lower(w[i - 1]), bank_test::lower(w[i])) << label << " question " << n + 1;
      }
    }
  }
}

// Where a title and its underline must stand, with columns counted from 1 and lengths in
// characters.
struct TitleCase {
  const TopicBank& (*bank)();
  std::string_view code;
  std::string_view name;
  QuestionKind kind;
  std::string_view title;
  int title_col;
  std::size_t underline_length;
  int underline_col;
};

TEST(QuestionBanks, TitleAndUnderlineStandWhereTheTopicPutsThem) {
  const TitleCase cases[] = {
      {bank_urheilu, "urh", "Urheilu", QuestionKind::typed, "U R H E I L U", 28, 15, 27},
      {bank_yleistieto, "yle", "Yleistieto", QuestionKind::choice, "Y L E I S T I E T O", 25, 21, 24},
      {bank_tietotekniikka, "atk", "Tietotekniikka", QuestionKind::choice, "T I E T O T E K N I I K K A", 22, 29, 21},
      {bank_maantieto, "maa", "Maantieto", QuestionKind::typed, "M A A N T I E T O", 26, 19, 25},
      {duel_bank_urheilu, "urh", "Urheilu", QuestionKind::typed, "U R H E I L U", 28, 15, 27},
      {duel_bank_yleistieto, "yle", "Yleistieto", QuestionKind::choice, "Y L E I S T I E T O", 25, 21, 24},
      {duel_bank_tietotekniikka, "atk", "Tietotekniikka", QuestionKind::choice, "T I E T O T E K N I I K K A", 22, 29,
       21},
      {duel_bank_maantieto, "maa", "Maantieto", QuestionKind::typed, "M A A N T I E T O", 26, 19, 25},
  };
  for (const TitleCase& c : cases) {
    const TopicBank& bank = c.bank();
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(bank.code, c.code);
    EXPECT_EQ(bank.name, c.name);
    EXPECT_EQ(bank.kind, c.kind);
    // The bank's title carries its own indent: column 28 means 27 blanks in front of the text.
    EXPECT_EQ(bank.title, std::string(static_cast<std::size_t>(c.title_col - 1), ' ') + std::string(c.title));
    EXPECT_EQ(bank.underline, std::string(static_cast<std::size_t>(c.underline_col - 1), ' ') +
                                  std::string(c.underline_length, '\xC4'));
  }
}

// ---------------------------------------------------------------------------------------
// The banks the programs carry are their topics' files in quiz/topics/ as the pack reader
// reads them, field for field and variant for variant in their order; and each file is what
// --export-pack writes of its banks, byte for byte, so that the files stay in the one form a
// pack author starts from.

void expect_same_bank(const TopicBank& table, const TopicBank& file) {
  // The topic's code is not compared here; the title test above checks it for each bank.
  EXPECT_EQ(table.name, file.name);
  EXPECT_EQ(table.kind, file.kind);
  EXPECT_EQ(table.title, file.title);
  EXPECT_EQ(table.underline, file.underline);
  for (std::size_t n = 0; n < table.questions.size(); ++n) {
    SCOPED_TRACE("question " + std::to_string(n + 1));
    bank_test::expect_same_question(table.questions[n], file.questions[n]);
  }
}

TEST(QuestionBanks, EachIsItsTopicFileExactly) {
  struct Row {
    // The bank argument of the topic table as text. It names the topic's file as well as the two
    // bank functions, so the three must keep the same name.
    std::string_view bank;
    // A digit as a character. Subtracting '0' gives the number that the pack holds: '3' becomes 3.
    char key;
    const TopicBank& (*single)();
    const TopicBank& (*duel)();
  };
  const Row rows[] = {
#define KY_TOPIC(key, menu_row, code, name, bank, program) {#bank, key, bank_##bank, duel_bank_##bank},
#include "quiz/topics.def"
#undef KY_TOPIC
  };
  for (const Row& row : rows) {
    const std::string file = std::string(KY_SOURCE_DIR) + "/quiz/topics/" + std::string(row.bank) + ".toml";
    SCOPED_TRACE("quiz/topics/" + std::string(row.bank) + ".toml");
    // Opened as binary so that no line ending is translated, since the text is compared byte for
    // byte at the end.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that could not be opened leaves the stream in a failed state. The ASSERT stands in
    // the test body itself, so it ends the whole test and the topics after this one are not tried.
    ASSERT_TRUE(in) << "cannot read it";
    const PackReading r = read_pack(text.str());
    // The pack is read through this optional from here on, so the test stops without one and
    // prints the faults that the reader listed.
    ASSERT_TRUE(r.pack) << describe_faults(file, r.faults);
    EXPECT_EQ(r.pack->menu_key, row.key - '0');
    {
      SCOPED_TRACE("single-player");
      expect_same_bank(row.single(), r.pack->single);
    }
    {
      SCOPED_TRACE("two-player");
      expect_same_bank(row.duel(), r.pack->duel);
    }
    // Exports the banks built into the program and not the pack just read, and compares with the
    // raw file. A change of layout alone, which leaves the fields equal, still fails here.
    EXPECT_EQ(export_pack(row.key - '0', row.single(), row.duel()), text.str());
  }
}

TEST(QuestionBanks, AnswersCountOnlyInTheFormsTheyList) {
  // Question 10, whose answer is a span. Index and question number differ by one throughout this
  // test.
  const Question& span = bank_urheilu().questions[9];
  for (const char* answer : {"14", "15", "16"}) EXPECT_TRUE(accepts(span, answer)) << answer;
  // The span as it is shown, its neighbours on both sides, and spellings that a comparison by
  // number would have let through.
  for (const char* answer : {"14-16", "13", "17", " 15", "15.0"}) {
    EXPECT_FALSE(accepts(span, answer)) << answer;
  }
  const Question& gibraltar = bank_maantieto().questions[9];
  // Base forms, the shown pair as a whole, a wrong casing inside a hyphenated name, and the name
  // without its hyphen. None is among the listed variants.
  for (const char* answer : {"Englanti", "Iso-Britannia", "englanti", "Englannille/Isolle-Britannialle",
                             "Isolle-britannialle", "Isolle Britannialle"}) {
    EXPECT_FALSE(accepts(gibraltar, answer)) << answer;
  }
  const Question& montevideo = bank_maantieto().questions[0];
  for (const char* answer : {"MonteVideo", "montevideO", "Montevideo."}) {
    EXPECT_FALSE(accepts(montevideo, answer)) << answer;
  }
  // An answer asked in a case is not right in its base form.
  EXPECT_FALSE(accepts(bank_urheilu().questions[6], "Tampere"));
  EXPECT_FALSE(accepts(bank_maantieto().questions[2], "Aasia"));
  EXPECT_FALSE(accepts(bank_maantieto().questions[8], "Kenia"));
  const Question& uefa = duel_bank_urheilu().questions[2];
  // The three listed casings count whichever of them the bank shows; a fourth one does not, as the
  // line after checks.
  for (const char* answer : {"UEFA", "uefa", "Uefa"}) EXPECT_TRUE(accepts(uefa, answer)) << answer;
  EXPECT_FALSE(accepts(uefa, "UeFa"));
}

// ---------------------------------------------------------------------------------------
// The lookup by topic code.

// The programs look a topic up by its code in the topic table; its bank comes with it.
const TopicBank* find_bank(std::string_view code) {
  // find_topic gives a null pointer for a code that it does not know, and that is passed on as no
  // bank.
  const Topic* topic = find_topic(built_in_topics(), code);
  return topic == nullptr ? nullptr : topic->bank;
}

TEST(BankLookup, FindsEachTopicCodeAndNothingElse) {
  // Compares addresses, so the lookup must return the very bank object and not an equal copy.
  EXPECT_EQ(find_bank("urh"), &bank_urheilu());
  EXPECT_EQ(find_bank("maa"), &bank_maantieto());
  EXPECT_EQ(find_bank("atk"), &bank_tietotekniikka());
  EXPECT_EQ(find_bank("yle"), &bank_yleistieto());
  using namespace std::string_view_literals;
  // The sv literals keep the length of the text: "atk\0"sv has four characters and must not be
  // found. Made from a plain const char*, it would end at the zero and match "atk".
  for (const std::string_view code :
       {""sv, "URH"sv, "Maa"sv, "urh "sv, " maa"sv, "at"sv, "yleis"sv, "kys"sv, "0"sv, "atk\0"sv, "Urheilu"sv}) {
    EXPECT_EQ(find_bank(code), nullptr) << "\"" << code << "\"";
  }
}

// ---------------------------------------------------------------------------------------
// The two-player banks against the single-player ones.

std::set<std::string> differing_fields(const Question& a, const Question& b) {
  // Names the fields by text so that a test can state exactly which may differ. A field added to
  // Question needs a line here, and one in expect_same_question, or differences in it go
  // unnoticed.
  std::set<std::string> out;
  if (a.kind != b.kind) out.insert("kind");
  if (a.lines != b.lines) out.insert("lines");
  if (a.hint != b.hint) out.insert("hint");
  if (a.options != b.options) out.insert("options");
  if (a.right_option != b.right_option) out.insert("right_option");
  if (a.accepted != b.accepted) out.insert("accepted");
  if (a.shown_answer != b.shown_answer) out.insert("shown_answer");
  return out;
}

std::string replace_once(std::string_view s, std::string_view from, std::string_view to) {
  std::string out(s);
  // Only the first occurrence is replaced. If there is none the text comes back unchanged, so
  // callers check first that it is there or rely on the comparison that follows.
  const auto at = out.find(from);
  if (at != std::string::npos) out.replace(at, from.size(), to);
  return out;
}

std::string without(std::string_view s, std::string_view chars) {
  std::string out;
  for (const char c : s) {
    if (chars.find(c) == std::string_view::npos) out += c;
  }
  return out;
}

// The one position where two texts of equally many words differ, or nothing.
std::optional<std::size_t> single_word_difference(std::string_view a, std::string_view b) {
  const auto wa = words(a);
  const auto wb = words(b);
  // Nothing is returned for different word counts, for equal texts and for two or more
  // differences. "a b c" against "a x c" gives 1.
  if (wa.size() != wb.size()) return std::nullopt;
  std::optional<std::size_t> at;
  for (std::size_t i = 0; i < wa.size(); ++i) {
    if (wa[i] == wb[i]) continue;
    if (at) return std::nullopt;
    at = i;
  }
  return at;
}

bool one_letter_fewer(std::string_view longer, std::string_view shorter) {
  // Checked first, so that the loop only has to try leaving out one byte at a time: "kissa" gives
  // "kisa" once an s is dropped. In code page 437 a byte is a letter.
  if (longer.size() != shorter.size() + 1) return false;
  for (std::size_t i = 0; i < longer.size(); ++i) {
    if (std::string(longer.substr(0, i)) + std::string(longer.substr(i + 1)) == shorter) return true;
  }
  return false;
}

// How one question of a two-player bank differs from the single-player one: the fields that
// differ, and what the difference must be.
struct Difference {
  // The exact set, not an upper limit: a field that no longer differs fails the test as well.
  std::set<std::string> fields;
  void (*check)(const Question& single, const Question& duel);
};

void hint_loses_its_full_stop(const Question& single, const Question& duel) {
  // Both hints are dereferenced below, so both must be present.
  ASSERT_TRUE(single.hint && duel.hint);
  EXPECT_EQ(*single.hint, std::string(*duel.hint) + ".");
}

void abbreviation_shown_capitalised(const Question& single, const Question& duel) {
  // Spelled out here because comparing the two fields would only show that they differ, not which
  // bank has which form.
  EXPECT_EQ(single.shown_answer, "UEFA");
  EXPECT_EQ(duel.shown_answer, "Uefa");
  EXPECT_TRUE(accepts(single, single.shown_answer));
  EXPECT_TRUE(accepts(duel, duel.shown_answer));
}

void hyphen_of_the_series_name_moves(const Question& single_q, const Question& duel_q) {
  const std::string_view single = single_q.lines.at(0);
  const std::string_view duel = duel_q.lines.at(0);
  ASSERT_NE(single.find("1. "), std::string_view::npos);
  // The blank behind the ordinal also differs between the two banks. It is removed first, so that
  // the checks below see only the hyphen.
  const std::string closed = replace_once(single, "1. ", "1.");
  EXPECT_EQ(duel.find("1. "), std::string_view::npos);
  EXPECT_NE(duel.find("1."), std::string_view::npos);
  // The same letters in the same order, one hyphen each, standing elsewhere.
  EXPECT_EQ(without(closed, " -"), without(duel, " -"));
  EXPECT_EQ(std::count(closed.begin(), closed.end(), '-'), 1);
  EXPECT_EQ(std::count(duel.begin(), duel.end(), '-'), 1);
  EXPECT_NE(closed.find('-'), duel.find('-'));
}

void two_lines_and_no_blank_after_the_ordinal(const Question& single, const Question& duel) {
  ASSERT_EQ(single.lines.size(), 1u);
  ASSERT_EQ(duel.lines.size(), 2u);
  EXPECT_NE(single.lines[0].find("1. "), std::string_view::npos);
  // The two lines joined with a blank must give the single line again, so the break may replace a
  // blank but not change a word.
  EXPECT_EQ(replace_once(single.lines[0], "1. ", "1."), join(duel.lines, " "));
}

void comma_before_kun(const Question& single_q, const Question& duel_q) {
  const std::string_view single = single_q.lines.at(0);
  const std::string_view duel = duel_q.lines.at(0);
  EXPECT_NE(single.find(" kun "), std::string_view::npos);
  // Makes sure that the comma is really the difference, and that replacing " kun " below does not
  // add a second one.
  EXPECT_EQ(single.find(", kun"), std::string_view::npos);
  EXPECT_EQ(replace_once(single, " kun ", ", kun "), duel);
}

void doubled_word_once(const Question& single_q, const Question& duel_q) {
  auto w = words(single_q.lines.at(0));
  std::size_t doubled = 0;
  for (std::size_t i = 1; i < w.size(); ++i) {
    if (w[i] == w[i - 1]) {
      ++doubled;
      w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
      // Stops at the first pair, so just one word is removed. A second doubled word would stay in
      // and fail the comparison with the two-player text.
      break;
    }
  }
  EXPECT_EQ(doubled, 1u);
  EXPECT_EQ(join(w, " "), duel_q.lines.at(0));
}

void one_verb_changes(const Question& single_q, const Question& duel_q) {
  const std::string_view single = single_q.lines.at(0);
  const std::string_view duel = duel_q.lines.at(0);
  // Only the number of changed words is checked: exactly one, at the same place in both texts.
  // Which word it is does not matter here.
  EXPECT_TRUE(single_word_difference(single, duel).has_value()) << shown(single) << " / " << shown(duel);
}

void no_blank_after_the_ordinal_and_a_letter_fewer(const Question& single_q, const Question& duel_q) {
  const std::string_view single = single_q.lines.at(0);
  const std::string_view duel = duel_q.lines.at(0);
  ASSERT_NE(single.find("1. "), std::string_view::npos);
  // Closing the blank joins the ordinal to the next word, so the text has one word fewer. Without
  // this the word counts would differ and single_word_difference would give nothing.
  const std::string closed = replace_once(single, "1. ", "1.");
  const auto at = single_word_difference(closed, duel);
  ASSERT_TRUE(at.has_value()) << shown(closed) << " / " << shown(duel);
  // The position holds for both texts because their word counts are equal. The single-player word
  // is the longer one.
  EXPECT_TRUE(one_letter_fewer(words(closed)[*at], words(duel)[*at]));
}

void question_mark_without_the_wink(const Question& single_q, const Question& duel_q) {
  const std::string_view single = single_q.lines.at(0);
  const std::string_view duel = duel_q.lines.at(0);
  EXPECT_TRUE(single.ends_with("? ;-)")) << single;
  EXPECT_TRUE(duel.ends_with('?')) << duel;
  // Adding the ending to the two-player text must give the single-player one, so the rest of the
  // question is held equal too.
  EXPECT_EQ(std::string(duel) + " ;-)", single);
}

// A program's two banks and the questions in which they may differ. A question without an entry
// must be the same in both.
struct DuelCase {
  std::string_view program;
  const TopicBank& (*single)();
  const TopicBank& (*duel)();
  std::map<std::size_t, Difference> differences;  // by question number
};

void PrintTo(const DuelCase& c, std::ostream* os) { *os << c.program; }

class DuelBank : public testing::TestWithParam<DuelCase> {};

TEST_P(DuelBank, DiffersFromTheSinglePlayerBankOnlyWhereItsProgramDoes) {
  const TopicBank& single = GetParam().single();
  const TopicBank& duel = GetParam().duel();
  // Two separate objects, even where the contents are equal. Otherwise the comparisons below would
  // hold a bank against itself.
  EXPECT_NE(&single, &duel);
  EXPECT_EQ(duel.code, single.code);
  EXPECT_EQ(duel.name, single.name);
  EXPECT_EQ(duel.kind, single.kind);
  EXPECT_EQ(duel.title, single.title);
  EXPECT_EQ(duel.underline, single.underline);
  // Counts from 1 because the differences are keyed by question number; the banks are indexed from
  // 0, hence n - 1.
  for (std::size_t n = 1; n <= 10; ++n) {
    SCOPED_TRACE("question " + std::to_string(n));
    const Question& single_q = single.questions[n - 1];
    const Question& duel_q = duel.questions[n - 1];
    const auto it = GetParam().differences.find(n);
    if (it == GetParam().differences.end()) {
      // Compared with an empty set and not just tested, so that a failure prints the names of the
      // fields that differ.
      EXPECT_EQ(differing_fields(single_q, duel_q), std::set<std::string>{});
      continue;
    }
    // First which fields differ, then what the difference is. The check alone would miss a change
    // in a field that it does not look at.
    EXPECT_EQ(differing_fields(single_q, duel_q), it->second.fields);
    it->second.check(single_q, duel_q);
  }
}

// An empty map, as for "sound" and "vastaus", demands that all ten questions are equal. To let a
// two-player text differ, add its number, the differing fields and a check for them here.
INSTANTIATE_TEST_SUITE_P(Programs, DuelBank,
                         testing::Values(DuelCase{"sound", bank_tietotekniikka, duel_bank_tietotekniikka, {}},
                                         DuelCase{"vastaus", bank_maantieto, duel_bank_maantieto, {}},
                                         DuelCase{"kysymys",
                                                  bank_urheilu,
                                                  duel_bank_urheilu,
                                                  {{1, {{"hint"}, hint_loses_its_full_stop}},
                                                   {3, {{"shown_answer"}, abbreviation_shown_capitalised}},
                                                   {6, {{"lines"}, hyphen_of_the_series_name_moves}},
                                                   {8, {{"lines"}, two_lines_and_no_blank_after_the_ordinal}},
                                                   {10, {{"hint"}, hint_loses_its_full_stop}}}},
                                         DuelCase{"pcx",
                                                  bank_yleistieto,
                                                  duel_bank_yleistieto,
                                                  {{3, {{"lines"}, comma_before_kun}},
                                                   {5, {{"lines"}, doubled_word_once}},
                                                   {7, {{"lines"}, one_verb_changes}},
                                                   {8, {{"lines"}, no_blank_after_the_ordinal_and_a_letter_fewer}},
                                                   {10, {{"lines"}, question_mark_without_the_wink}}}}),
                         [](const auto& info) { return std::string(info.param.program); });

}  // namespace
}  // namespace ky
