// Question packs: the reader against packs written as a pack author writes them, its fault
// list against a table of small bad packs, every built-in topic written as a pack and read
// back, and the checker's limits against the screens that print the texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.hpp"
#include "pack/pack.hpp"
#include "pack/wording.hpp"
#include "quiz/banks.hpp"
#include "quiz/duel_banks.hpp"
#include "tests/game_fixture.hpp"
#include "tests/quiz_bank_list.hpp"

namespace ky {
namespace {

// Bank texts are held in code page 437 while the literals in this source are UTF-8, so a text that
// may hold ä, ö or a line-drawing character goes through here before it is compared. Pure ASCII
// texts, such as "Maanosat", have the same bytes in both and are compared directly below.
std::string utf8(std::string_view cp437) { return utf8_from_cp437(cp437); }

// Keeps order and duplicates, so a comparison with an expected list also fails when an accepted
// form comes twice or in another place.
std::vector<std::string> utf8_list(const std::vector<std::string_view>& cp437) {
  std::vector<std::string> out;
  for (const std::string_view s : cp437) out.push_back(utf8(s));
  return out;
}

// A good pack's head, and a question that a test can spoil.
constexpr std::string_view k_head =
    "menu_key = 1\n"
    "name = \"Maanosat\"\n"
    "title = \"M A A N O S A T\"\n"
    "kind = \"typed\"\n";
constexpr std::string_view k_typed_question =
    "[[questions]]\n"
    "lines = [\"Missä maanosassa Kiina on?\"]\n"
    "accepted = [\"Aasiassa\"]\n";

// The count is of pieces, not of questions: first_question may itself hold several [[questions]],
// and the caller then lowers the count to keep ten in all, as 9 does for a piece of two questions
// (2 + 8) and 7 for a piece of four (4 + 6). The filler questions are all the same text, which the
// reader answers with warnings and not with faults, so tests that look at warnings build their
// packs in another way.
std::string typed_pack(std::string_view first_question = k_typed_question, int count = 10) {
  std::string out(k_head);
  // The newline in front gives a blank line before each question. Adding or dropping one here
  // moves the line of nearly every fault expected below.
  for (int i = 0; i < count; ++i) out += "\n" + std::string(i == 0 ? first_question : k_typed_question);
  return out;
}

// Four lines where the typed question has three, so the line arithmetic of typed packs does not
// carry over to choice packs.
constexpr std::string_view k_choice_question =
    "[[questions]]\n"
    "lines = [\"Mikä on LCD?\"]\n"
    "options = [\"Näyttö\", \"CD-ROM asema\", \"Tietokone\"]\n"
    "right_option = \"a\"\n";

std::string choice_pack(std::string_view first_question = k_choice_question) {
  std::string out =
      "menu_key = 3\nname = \"Laitteet\"\ntitle = \"L A I T T E E T\"\ntitle_column = 30\nkind = \"choice\"\n";
  // As in typed_pack, the caller's question comes first and nine good ones fill the pack up to
  // ten, so that a fault in the first is not joined by one about the number of questions.
  for (int i = 0; i < 10; ++i) out += "\n" + std::string(i == 0 ? first_question : k_choice_question);
  return out;
}

// Repeats a whole string and not a char, so a character of several bytes such as "€", or a base
// letter with its marks, can be multiplied; times then counts characters as the checker's columns
// do, not bytes.
std::string repeat(std::string_view s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

// A good pack gives an empty string, so a comparison with "" asserts that nothing at all was
// found. Warnings are not part of the result; a test that wants them reads r.warnings itself.
std::string faults_of(const std::string& text) { return describe_faults("p.toml", read_pack(text).faults); }

// One question carries both wordings, so this shows what the two-player bank takes over from the
// question and what its own table replaces: the lines and accepted answers are inherited, the hint
// and the shown answer are overridden. The other nine questions have no such table.
TEST(Pack, ATypedPackGivesBothBanks) {
  const PackReading r = read_pack(typed_pack(
      "[[questions]]\n"
      "lines = [\"Missä maanosassa Kiina on?\", \"Entä Intia?\"]\n"
      "hint = \"Yksi sana\"\n"
      "accepted = [\"Aasiassa\", \"Itä-Aasiassa\"]\n"
      "[questions.two_player]\n"
      "hint = \"\"\n"
      "shown_answer = \"Aasiassa/Itä-Aasiassa\"\n"));
  // An ASSERT and not an EXPECT, since the lines below dereference r.pack. The streamed fault list
  // says why the reader refused the text, which a bare "false" would not.
  ASSERT_TRUE(r.pack) << describe_faults("p.toml", r.faults);
  const Pack& p = *r.pack;
  EXPECT_EQ(p.menu_key, 1);
  EXPECT_EQ(p.single.name, "Maanosat");
  EXPECT_EQ(p.single.kind, QuestionKind::typed);
  // The title stands where the game's own titles stand, its underline a column wider on each side.
  EXPECT_EQ(p.single.title, std::string(26, ' ') + "M A A N O S A T");
  // 25 blanks and 17 dashes are columns 26 to 42, one more on each side than the title's 15
  // characters in columns 27 to 41. The pack gives neither title_column nor title_centre, so the
  // title is centred by default, here around column 34.
  EXPECT_EQ(utf8(p.single.underline), std::string(25, ' ') + "─────────────────");
  EXPECT_EQ(p.duel.title, p.single.title);

  const Question& q = p.single.questions[0];
  EXPECT_EQ(utf8_list(q.lines), (std::vector<std::string>{"Missä maanosassa Kiina on?", "Entä Intia?"}));
  EXPECT_EQ(q.hint, std::optional<std::string_view>("Yksi sana"));
  // Each written form, all lower case and all upper case, the Finnish letters too.
  EXPECT_EQ(utf8_list(q.accepted), (std::vector<std::string>{"Aasiassa", "aasiassa", "AASIASSA", "Itä-Aasiassa",
                                                             "itä-aasiassa", "ITÄ-AASIASSA"}));
  // The single-player bank has no shown_answer of its own here, so it falls back to the first
  // accepted answer as written. The value in the two_player table must not leak into this bank.
  EXPECT_EQ(q.shown_answer, "Aasiassa");
  const Question& duel = p.duel.questions[0];
  EXPECT_EQ(duel.lines, q.lines);
  // An empty hint in the two_player table takes the hint away, while leaving the field out would
  // keep the question's "Yksi sana". The result is an absent hint, not a hint of no characters.
  EXPECT_FALSE(duel.hint);
  // Accepted answers joined by "/" are allowed as a shown answer; the text itself need not be
  // something a player could type to be right.
  EXPECT_EQ(utf8(duel.shown_answer), "Aasiassa/Itä-Aasiassa");
  // Both games judge by the same list: the two-player table changed what is shown, not what counts
  // as right.
  EXPECT_EQ(duel.accepted, q.accepted);
  // A filler question without any option gets the three forms of its one answer, so the variants
  // do not depend on the fields that the first question sets.
  EXPECT_EQ(utf8_list(p.single.questions[1].accepted),
            (std::vector<std::string>{"Aasiassa", "aasiassa", "AASIASSA"}));
}

// Two ways in which the three case forms of an answer do not appear: numbers, whose lower and
// upper case are the number itself and must not be listed three times, and exact_case, which
// switches the forms off.
TEST(Pack, ExactCaseAcceptsOnlyTheWrittenFormsAndSpansAreShownAsTheGameShowsThem) {
  const PackReading r = read_pack(typed_pack(
      "[[questions]]\n"
      "lines = ['Kuinka monta sulkaa on aidossa sulkapallossa?']\n"
      "accepted = [\"14\", \"15\", \"16\"]\n"
      "shown_answer = \"14-16\"\n"
      "[[questions]]\n"
      "lines = [\"Mikä on Euroopan jalkapalloliiton lyhenne?\"]\n"
      "accepted = [\"UEFA\", \"Uefa\"]\n"
      "exact_case = true\n",
      9));
  ASSERT_TRUE(r.pack) << describe_faults("p.toml", r.faults);
  // Three entries and not nine: a variant equal to a form already in the list is dropped.
  EXPECT_EQ(utf8_list(r.pack->single.questions[0].accepted), (std::vector<std::string>{"14", "15", "16"}));
  // "14-16" is not an accepted answer. It passes as a span because its ends, 14 and 16, are the
  // lowest and the highest of the accepted numbers.
  EXPECT_EQ(r.pack->single.questions[0].shown_answer, "14-16");
  // Without exact_case the list would also hold "uefa". Leaving it out is what makes a question
  // about correct spelling possible.
  EXPECT_EQ(utf8_list(r.pack->single.questions[1].accepted), (std::vector<std::string>{"UEFA", "Uefa"}));
}

// Options are kept apart from accepted answers: a choice question is judged by right_option, and
// its accepted list stays empty.
TEST(Pack, AChoicePack) {
  const PackReading r = read_pack(choice_pack());
  ASSERT_TRUE(r.pack) << describe_faults("p.toml", r.faults);
  const Question& q = r.pack->single.questions[0];
  EXPECT_EQ(r.pack->single.kind, QuestionKind::choice);
  EXPECT_EQ(q.kind, QuestionKind::choice);
  EXPECT_EQ(utf8(q.options[0]), "Näyttö");
  EXPECT_EQ(q.right_option, 'a');
  EXPECT_TRUE(q.accepted.empty());
  // title_column counts from 1, so column 30 means 29 blanks in front of the title.
  EXPECT_EQ(r.pack->single.title, std::string(29, ' ') + "L A I T T E E T");
  // The key a player presses is a capital, and so may the letter be.
  const PackReading capital = read_pack(choice_pack(
      "[[questions]]\nlines = [\"Mikä on LCD?\"]\noptions = [\"CD-ROM asema\", \"Näyttö\", \"Tietokone\"]\n"
      "right_option = \"B\"\n"));
  ASSERT_TRUE(capital.pack) << describe_faults("p.toml", capital.faults);
  // The letter is stored in lower case whatever the pack wrote, so code that reads right_option
  // has one form to compare with.
  EXPECT_EQ(capital.pack->single.questions[0].right_option, 'b');
}

// Each bad pack against the whole list of faults that --check-pack gives for it.
// What the reader adds to the parser's one fault: the rest of the file is not read.
const std::string k_more = " (the file is read no further than this, so more faults may follow it)\n";

// Each case compares the complete text, so a fault too many, one missing or one in another order
// fails as surely as a wrong word. Two kinds of result appear: where the parser stops, there is
// one fault with k_more behind it; where the text parses, the checker goes through the whole pack
// and lists its faults by their place in the file.
TEST(Pack, BadPacksAgainstTheirFaults) {
  // The field what says in words which slip the pack holds. It is printed when the comparison
  // fails, since the pack's text alone seldom shows what was meant to be wrong.
  struct Case {
    const char* what;
    std::string pack;
    std::string faults;
  };
  // Positions are 1-based and count characters. In "menu_key = 1" the value starts in column 12,
  // and substr(13) cuts off exactly that line with its newline so that another can take its place.
  // A question line printed from column 15 may have 64 characters, since 15 + 63 = 78; the case
  // with 65 would reach column 79. The literal "\x01" "b" is split because a hex escape in C++
  // goes on over every hex digit that follows, and b is one.
  const Case cases[] = {
      {"a text without its closing quote", "menu_key = 1\nname = \"Maanosat\n",
       "p.toml:2:8: the text that starts here has no closing quote: end it with \" on the same line" + k_more},
      // Finnish letters where the parser looks for blanks or a key's next character, in our words.
      {"a Finnish letter in a field's name", "nimiö = 1\n",
       "p.toml:1:5: a field's name holds only the letters a-z and A-Z, digits, \"_\" and \"-\", not \"ö\"" + k_more},
      // Words behind a number are a text without its quotes.
      {"a Finnish letter after a value", "menu_key = 1 ä\n",
       "p.toml:1:12: a text must stand between straight double quotes \": write \"1 ä\"" + k_more},
      {"a table header that no key starts", "[?questions]]\n",
       "p.toml:1:2: a name starts with a letter a-z or A-Z, a digit, \"_\" or \"-\", not \"?\"" + k_more},
      // Only a text that runs to the line's end lacks its closing quote.
      {"a control character inside a text", "name = \"a\x01" "b\"\n",
       "p.toml:1:10: a control character stands in the text here: remove it" + k_more},
      // A fault that no pack's author is expected to meet keeps the TOML library's own words.
      {"an inline table without its comma", "two_player = { hint = \"a\" lines = [\"b\"] }\n",
       "p.toml:1:27: not TOML: Error while parsing inline table: expected comma or closing '}', saw 'l'" + k_more},
      {"an empty file", "",
       "p.toml:1:1: \"menu_key\" is missing: the topic whose place the pack takes, 1-4\n"
       "p.toml:1:1: \"name\" is missing: the topic's name on the main menu\n"
       "p.toml:1:1: \"title\" is missing: the title of the question screens\n"
       "p.toml:1:1: \"kind\" is missing: \"typed\" or \"choice\"\n"
       "p.toml:1:1: \"questions\" is missing: ten [[questions]], or up to 500 to draw ten from\n"},
      {"a field of the wrong type and an unknown field", "menu_key = \"1\"\n" + typed_pack().substr(13) + "nmae = 2\n",
       "p.toml:1:12: \"menu_key\" must be a whole number from 1 to 4, the topic whose place the pack takes\n"
       "p.toml:45:1: question 10: there is no field \"nmae\"\n"},
      // Reported behind the last question, where the missing ones go.
      {"nine questions", typed_pack(k_typed_question, 9),
       "p.toml:38:1: the pack has 9 questions; a pack has 10 to 500: ten for a game (five for each player of a "
       "two-player game), or more to draw ten from at random for each game\n"},
      {"a menu key beyond 4 and a name too long for the menu",
       "menu_key = 5\nname = \"Suomen maakuntien pääkaupungit\"" + typed_pack().substr(k_head.find("\ntitle")),
       "p.toml:1:12: \"menu_key\" must be a whole number from 1 to 4, the topic whose place the pack takes\n"
       "p.toml:2:8: \"name\" has 30 characters; the main menu has room for at most 19: shorten it\n"},
      {"a question line past column 78",
       typed_pack("[[questions]]\nlines = [\"" + std::string(65, 'x') + "\"]\naccepted = [\"Aasiassa\"]\n"),
       "p.toml:7:10: question 1: \"lines\" 1 has 65 characters; the screen prints it from column 15 and it must "
       "end by column 78, so at most 64: split it over two lines\n"},
      {"too many lines for the question screen",
       typed_pack("[[questions]]\nlines = [\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\",\"i\",\"j\",\"k\"]\nhint = "
                  "\"h\"\nfoo = 1\naccepted = [\"x\"]\n[questions.two_player]\nlines = [\"a\",\"b\",\"c\",\"d\",\"e\","
                  "\"f\",\"g\",\"h\",\"i\",\"j\",\"k\",\"l\"]\n"),
       "p.toml:6:1: question 1: the question lines and the hint take 12 rows; the question screen has room for 11\n"
       "p.toml:9:1: question 1: there is no field \"foo\"\n"
       "p.toml:12:9: question 1, two-player wording: \"lines\" has 12 texts; a question has 1 to 11 lines\n"},
      {"characters outside code page 437",
       typed_pack("[[questions]]\nlines = [\"Paljonko on 5 €?\"]\naccepted = [\"Šiauliai\", 'Tab\tbed']\n"),
       "p.toml:7:25: question 1: \"lines\" 1: \"€\" is not in the game's character set (code page 437)\n"
       "p.toml:8:14: question 1: \"accepted\" 1: \"Š\" is not in the game's character set (code page 437)\n"
       "p.toml:8:29: question 1: \"accepted\" 2: a tab or line break cannot stand in a screen text: write blanks for a tab, and "
       "start a new text of the list for a new line\n"},
      {"a right letter outside a-c and a typed field in a choice question",
       choice_pack("[[questions]]\nlines = [\"Mikä on LCD?\"]\noptions = [\"Näyttö\", \"Asema\"]\nright_option = "
                   "\"d\"\naccepted = [\"a\"]\n"),
       "p.toml:9:11: question 1: \"options\" has 2 texts; a choice question has three options, a), b) and c)\n"
       "p.toml:10:16: question 1: \"right_option\" must be \"a\", \"b\" or \"c\"\n"
       "p.toml:11:12: question 1: \"accepted\" belongs to typed questions; this pack's kind is \"choice\"\n"},
      {"an answer to show that is not accepted",
       typed_pack("[[questions]]\nlines = [\"Missä on Kiina?\"]\naccepted = [\"Aasiassa\"]\nshown_answer = "
                  "\"Aasia\"\n[questions.two_player]\nshown_answer = \"Aasiassa/Kaukoidässä\"\n"),
       "p.toml:9:16: question 1: \"shown_answer\" \"Aasia\" is not among the accepted answers (nor accepted answers "
       "joined by \"/\", nor a span \"lowest-highest\" of accepted numbers)\n"
       "p.toml:11:16: question 1, two-player wording: \"shown_answer\" \"Aasiassa/Kaukoidässä\" is not among the "
       "accepted "
       "answers (nor accepted answers joined by \"/\", nor a span \"lowest-highest\" of accepted numbers)\n"},
      {"answers that cannot be typed as they stand",
       typed_pack("[[questions]]\nlines = [\"?\"]\naccepted = [\"0\", \"Oslo, Norja\"]\n[[questions]]\nlines = "
                  "[\"?\"]\naccepted = [\" Oslo\"]\n[[questions]]\nlines = [\"?\"]\naccepted = [\"\\\"Oslo\\\"\"]\n"
                  "[[questions]]\nlines = [\"?\"]\naccepted = [\"Oslo\", \"Oslo, Norja\"]\n",
                  7),
       "p.toml:8:13: question 1: \"accepted\" 1: \"0\" is how a player leaves the game, never an answer\n"
       "p.toml:11:13: question 2: \"accepted\" 1: the game drops blanks around a typed answer: write it without them\n"
       "p.toml:14:13: question 3: \"accepted\" 1: the game takes a typed answer that starts with \" as quoted: write it "
       "without the quote\n"
       "p.toml:17:21: question 4: \"accepted\" 2: the game ends a typed answer at a comma, so no one can type it: write "
       "it without the comma\n"},
      // The code page's glyphs for codes 1-31 are keys that edit or end the line.
      {"answers in glyphs that the keyboard gives as keys",
       typed_pack("[[questions]]\nlines = [\"?\"]\naccepted = [\"La♪\"]\n[[questions]]\nlines = [\"?\"]\naccepted = "
                  "[\"◘x\"]\n[[questions]]\nlines = [\"?\"]\naccepted = [\"a○b\"]\n[[questions]]\nlines = [\"?\"]\n"
                  "accepted = [\"ok\", \"☺\"]\n",
                  7),
       "p.toml:8:13: question 1: \"accepted\" 1: \"♪\" cannot be typed: its code 13 is the Enter key, which ends the "
       "line; write the answer without it\n"
       "p.toml:11:13: question 2: \"accepted\" 1: \"◘\" cannot be typed: its code 8 is the Backspace key, which takes "
       "back a letter; write the answer without it\n"
       "p.toml:14:13: question 3: \"accepted\" 1: \"○\" cannot be typed: its code 9 is the Tab key, which types a "
       "blank; write the answer without it\n"
       "p.toml:17:19: question 4: \"accepted\" 2: \"☺\" cannot be typed: its code 1 is a control key, which the line "
       "input passes over; write the answer without it\n"},
      {"a missing answer list", typed_pack("[[questions]]\nlines = [\"Missä on Kiina?\"]\n"),
       "p.toml:6:1: question 1: \"accepted\" is missing: a typed question lists the answers that count as right\n"},
      {"a hint in a choice pack",
       choice_pack("[[questions]]\nlines = [\"?\"]\nhint = \"a\"\noptions = [\"a\", \"b\", "
                   "\"c\"]\nright_option = \"b\"\n"),
       "p.toml:9:8: question 1: a hint belongs to typed questions; a choice question shows none\n"},
      // Each says how to place the title, by what placed it.
      {"a title that does not fit with its underline", "title_column = 70\n" + typed_pack(),
       "p.toml:1:16: \"title\" would stand from column 70 to column 84; with its underline, one column wider on each "
       "side, it must stand within columns 2-78: give \"title_column\" from 2 to 64\n"},
      {"a title centred too far left", "title_centre = 5\n" + typed_pack(),
       "p.toml:1:16: \"title\" would stand from column -2 to column 12; with its underline, one column wider on each "
       "side, it must stand within columns 2-78: give \"title_centre\" from 9 to 71\n"},
      {"a title too long for the game's centre", [] {
         // The lambda is called on the spot, so the case is built from a fresh good pack and the
         // title is its one difference.
         std::string t = typed_pack();
         // 70 characters fit between columns 2 and 78 when they start in column 2 to 9, as 9 + 69
         // = 78. The centre lies 34 columns behind the start, which gives the 36 to 43 in the
         // advice. Centred by default they would start in column 0, so the pack is refused but can
         // be mended without a shorter title.
         t.replace(t.find("M A A N O S A T"), 15, std::string(70, 'M'));
         return t;
       }(),
       "p.toml:3:9: \"title\" would stand from column 0 to column 69; with its underline, one column wider on each "
       "side, it must stand within columns 2-78: shorten it, or centre it with \"title_centre\" from 36 to 43\n"},
      {"a title too long for the screen", [] {
         std::string t = typed_pack();
         // Columns 2 to 78 hold 77 characters, so for 78 there is no centre that helps, and the
         // advice changes from placing the title to shortening it.
         t.replace(t.find("M A A N O S A T"), 15, std::string(78, 'M'));
         return t;
       }(),
       "p.toml:3:9: \"title\" would stand from column -4 to column 73; with its underline, one column wider on each "
       "side, it must stand within columns 2-78: shorten it to 77 characters\n"},
      // TOML puts a field written after the first [[questions]] into the last question.
      {"a field of the whole pack written under a question", typed_pack() + "title_column = 20\n",
       "p.toml:45:1: question 10: there is no field \"title_column\" in a question; the fields of the whole pack "
       "stand before the first [[questions]]\n"},
      // Escaped, a control character has no column of its own: the text's start is named.
      {"escaped control characters in texts", "name = \"Ka\\u001Bx\"\ntitle = \"\\u0000\"\nhint = \"a\\tb\"\n",
       "p.toml:1:1: \"menu_key\" is missing: the topic whose place the pack takes, 1-4\n"
       "p.toml:1:1: \"kind\" is missing: \"typed\" or \"choice\"\n"
       "p.toml:1:1: \"questions\" is missing: ten [[questions]], or up to 500 to draw ten from\n"
       "p.toml:1:8: \"name\": the control character U+001B cannot stand in a screen text\n"
       "p.toml:2:9: \"title\": the control character U+0000 cannot stand in a screen text\n"
       "p.toml:3:1: there is no field \"hint\"\n"},
      // A text of 1 MiB is shown by its start and its length.
      {"a long name of an unknown field", typed_pack() + repeat("x", 5000) + " = 1\n",
       "p.toml:45:1: question 10: there is no field \"" + repeat("x", 64) + "…\" (5000 characters in all)\n"},
      {"a long text without its quotes", "name = " + repeat("sana ", 200) + "\n",
       "p.toml:1:8: a text must stand between straight double quotes \": write \"" + repeat("sana ", 12) +
           "sana… (999 characters in all)\"" + k_more},
      {"a long field given twice", repeat("x", 1000) + " = 1\n" + repeat("x", 1000) + " = 2\n",
       "p.toml:2:1004: the field \"" + repeat("x", 64) + "…\" is given a second time here: a field stands once "
       "in the pack's head and once in each question, and each question starts with its own [[questions]]" + k_more},
  };
  // EXPECT and not ASSERT: a change of wording often touches several cases, and one run should
  // show them all. The pack is printed behind the expected text so that the line and column can be
  // counted in it.
  for (const Case& c : cases) EXPECT_EQ(faults_of(c.pack), c.faults) << c.what << "\n" << c.pack;
}

// The mistakes a teacher new to TOML makes, each against the one fault and its advice.
TEST(Pack, TeachersMistakesGetAdvice) {
  // One good pack is the base of most cases below; with() works on a copy, so no case sees the
  // slip of another.
  const std::string pack = typed_pack();
  const auto with = [&](std::string_view from, std::string_view to) {
    std::string out = pack;
    out.replace(out.find(from), from.size(), to);
    return out;
  };
  // The table has the same shape as that of the bad packs, but here a case stands for a single
  // mistake. The typographic characters show best why: each place gives a line of its own, with
  // the character to write instead.
  struct Case {
    const char* what;
    std::string pack;
    std::string faults;
  };
  const Case cases[] = {
      {"a text without its opening quote", with("\"Maanosat\"", "Maanosat\""),
       "p.toml:2:8: the text here has no opening quote: start it with a straight double quote \"" + k_more},
      {"a text without quotes", with("\"typed\"", "typed"),
       "p.toml:4:8: a text must stand between straight double quotes \": write \"typed\"" + k_more},
      {"typographic quotes from a word processor", with("\"Maanosat\"", "“Maanosat”"),
       "p.toml:2:8: a typographic quote “ stands here, as a word processor writes one: use straight double quotes \" "
       "around a text" +
           k_more},
      {"a typographic closing quote", with("\"Maanosat\"", "\"Maanosat”"),
       "p.toml:2:17: a typographic quote ” stands here, as a word processor writes one: use straight double quotes "
       "\" around a text" +
           k_more},
      {"a file saved as Latin-1", with("\"Missä", "\"Miss\xE4"),
       "p.toml:7:15: the file is not UTF-8 here (the byte 0xE4 is \"ä\" in Latin-1): save the file as UTF-8, the "
       "encoding a pack is read in\n"},
      {"typographic quotes inside a text", with("\"Missä maanosassa Kiina on?\"", "\"Missä on “Keskusvaltakunta”?\""),
       "p.toml:7:20: question 1: \"lines\" 1: \"“\" is a typographic quote, which the game's character set (code "
       "page 437) lacks: write a straight one, \\\" inside a text\n"
       "p.toml:7:37: question 1: \"lines\" 1: \"”\" is a typographic quote, which the game's character set (code "
       "page 437) lacks: write a straight one, \\\" inside a text\n"},
      // What else a word processor writes: the straight form for each.
      {"a word processor's apostrophe, ellipsis and dash",
       with("\"Missä maanosassa Kiina on?\"", "\"Missä on ’Keskusvaltakunta’ – Kiina…?\""),
       "p.toml:7:20: question 1: \"lines\" 1: \"’\" is a typographic apostrophe, which the game's character set (code "
       "page 437) lacks: write a straight one, '\n"
       "p.toml:7:37: question 1: \"lines\" 1: \"’\" is a typographic apostrophe, which the game's character set (code "
       "page 437) lacks: write a straight one, '\n"
       "p.toml:7:39: question 1: \"lines\" 1: \"–\" is a dash the game's character set (code page 437) lacks: write a "
       "hyphen, -\n"
       "p.toml:7:46: question 1: \"lines\" 1: \"…\", an ellipsis of one character, is not in the game's character set "
       "(code page 437): write three full stops, ...\n"},
      {"a list without its closing bracket", with("accepted = [\"Aasiassa\"]", "accepted = [\"Aasiassa\""),
       "p.toml:8:12: the list that starts here has no closing ]: end it with ] behind its last text" + k_more},
      {"a list without its closing bracket at the end of the file", pack.substr(0, pack.size() - 2),
       "p.toml:44:12: the list that starts here has no closing ]: end it with ] behind its last text" + k_more},
      {"a comma missing in a list", with("[\"Aasiassa\"]", "[\"Aasiassa\" \"Aasia\"]"),
       "p.toml:8:24: a comma is missing between two texts of the list" + k_more},
      {"a field twice in a question",
       with("accepted = [\"Aasiassa\"]", "accepted = [\"Aasiassa\"]\naccepted = [\"x\"]"),
       "p.toml:9:12: the field \"accepted\" is given a second time here: a field stands once in the pack's head and "
       "once in each question, and each question starts with its own [[questions]]" +
           k_more},
      // One fault for the kind; the questions are checked by what their fields show.
      {"a kind in capitals", with("\"typed\"", "\"Typed\""),
       "p.toml:4:8: \"kind\" must be \"typed\" (the player types the answer) or \"choice\" (a, b or c), written in "
       "lower case; the questions have \"accepted\" answers, so they were checked as typed ones\n"},
      {"a choice pack's kind in capitals",
       [] {
         std::string c = choice_pack();
         // The 8 characters replaced are the word with both its quotes. The capital makes the kind
         // unknown, yet the options in the questions still tell the checker how to go on, so the
         // kind is the one fault reported.
         c.replace(c.find("\"choice\""), 8, "\"Choice\"");
         return c;
       }(),
       "p.toml:5:8: \"kind\" must be \"typed\" (the player types the answer) or \"choice\" (a, b or c), written in "
       "lower case; the questions have \"options\", so they were checked as choice ones\n"},
      {"no kind", with("kind = \"typed\"\n", ""),
       "p.toml:1:1: \"kind\" is missing: \"typed\" or \"choice\"; the questions have \"accepted\" answers, so they "
       "were "
       "checked as typed ones\n"},
      {"no kind, and questions of both kinds",
       [] {
         std::string c = choice_pack();
         // 16 is the length of the whole line with its newline; leaving the newline would keep an
         // empty line where the field was.
         c.replace(c.find("kind = \"choice\"\n"), 16, "");
         // An eleventh question, of the other kind, at the end of a good choice pack. Eleven is
         // within 10 to 500, so the count adds no fault. With both kinds present nothing shows
         // which one was meant, and the checker leaves the answers alone instead of reporting half
         // the questions as wrong.
         return c + std::string(k_typed_question);
       }(),
       "p.toml:1:1: \"kind\" is missing: \"typed\" or \"choice\"; some questions have \"accepted\" answers and some "
       "\"options\", so their answers were not checked\n"},
      {"one question", typed_pack(k_typed_question, 1),
       "p.toml:6:1: the pack has 1 question; a pack has 10 to 500: ten for a game (five for each player of a "
       "two-player game), or more to draw ten from at random for each game\n"},
      {"501 questions", typed_pack(k_typed_question, 501),
       "p.toml:2006:1: the pack has 501 questions; a pack has 10 to 500: ten for a game (five for each player of a "
       "two-player game), or more to draw ten from at random for each game\n"},
      {"the title placed twice", "title_column = 20\ntitle_centre = 30\n" + pack,
       "p.toml:2:16: \"title_centre\" and \"title_column\" both place the title: keep one of them\n"},
  };
  // The same comparison as for the bad packs: the whole list, and every case even when an earlier
  // one has failed.
  for (const Case& c : cases) EXPECT_EQ(faults_of(c.pack), c.faults) << c.what << "\n" << c.pack;
}

// Likely slips, each against its warnings: the pack stays good and plays.
TEST(Pack, WarningsPointAtLikelySlipsAndLeaveThePackGood) {
  const auto typed = [](std::string_view question) {
    std::string out(k_head);
    out += "\n" + std::string(question);
    for (int i = 2; i <= 10; ++i) {
      out += "\n[[questions]]\nlines = [\"Missä maanosassa on maa " + std::to_string(i) +
             "?\"]\naccepted = [\"Aasiassa\"]\n";
    }
    return out;
  };
  const auto choice = [](std::string_view question) {
    std::string out =
        "menu_key = 4\nname = \"Kasvit\"\ntitle = \"K A S V I T\"\nkind = \"choice\"\n\n" + std::string(question);
    // The nine fillers share their options, which is no slip: the checker compares options within
    // one question, and questions by their lines.
    for (int i = 2; i <= 10; ++i) {
      out += "\n[[questions]]\nlines = [\"Mikä kukka on numero " + std::to_string(i) +
             "?\"]\noptions = [\"Ruusu\", \"Lilja\", \"Orvokki\"]\nright_option = \"a\"\n";
    }
    return out;
  };
  // The field warnings is the complete expected text; an empty one is a case of its own kind,
  // which shows that a pack close to a slip is left in peace.
  struct Case {
    const char* what;
    std::string pack;
    std::string warnings;
  };
  // Pairs of cases mark the borders of a warning. An answer in lower case is warned about, but not
  // under exact_case; a missing question mark is noticed after "Kuka" and "Onko", but not after
  // "Nimeä", which gives an order and does not ask. The appended questions in that case are
  // numbers 11 and 12, behind the ten built by the helper.
  const Case cases[] = {
      {"an answer all in lower case",
       typed("[[questions]]\nlines = [\"Missä sodassa Suomi taisteli 1939-1940?\"]\naccepted = [\"talvisodassa\"]\n"),
       "p.toml:8:13: warning: question 1: \"accepted\" 1: \"talvisodassa\" is all in lower case, so a player who types "
       "\"Talvisodassa\" is refused; write \"Talvisodassa\", which accepts \"Talvisodassa\", \"talvisodassa\" and "
       "\"TALVISODASSA\"\n"},
      // Of an answer of several words, the checker cannot know which take a capital: it says
      // which could, and where a form with a capital on each word is refused.
      {"a name of two words, all in lower case",
       typed("[[questions]]\nlines = [\"Missä Joensuu on?\"]\naccepted = [\"pohjois-karjalassa\"]\n"),
       "p.toml:8:13: warning: question 1: \"accepted\" 1: \"pohjois-karjalassa\" is all in lower case, so a player "
       "who types a capital in it is refused; write it with the capitals it is spelt with (which of its words "
       "\"pohjois\", \"karjalassa\" takes one, only you know): it then accepts that, all lower case and all upper "
       "case\n"},
      {"a name of two words with one capital",
       typed("[[questions]]\nlines = [\"Missä Joensuu on?\"]\naccepted = [\"Pohjois-karjalassa\"]\n"
             "\n[[questions]]\nlines = [\"Kuka oli presidentti 1937-1940?\"]\naccepted = [\"Kyösti kallio\", "
             "\"Kallio\"]\n"),
       "p.toml:8:13: warning: question 1: \"accepted\" 1: \"Pohjois-karjalassa\" is accepted as written, in all lower "
       "case and in all upper case, so a player who types \"Pohjois-Karjalassa\" is refused; if that is right too, "
       "add it to \"accepted\"\n"
       "p.toml:12:13: warning: question 2: \"accepted\" 1: \"Kyösti kallio\" is accepted as written, in all lower "
       "case and in all upper case, so a player who types \"Kyösti Kallio\" is refused; if that is right too, add "
       "it to \"accepted\"\n"},
      {"names with a capital on each word, or the other form listed",
       typed("[[questions]]\nlines = [\"Missä Brasilia on?\"]\naccepted = [\"Etelä-Amerikassa\"]\n"
             "\n[[questions]]\nlines = [\"Kuka oli presidentti 1937-1940?\"]\naccepted = [\"Kyösti Kallio\"]\n"
             "\n[[questions]]\nlines = [\"Kuka maalasi Auringonkukat?\"]\naccepted = [\"Vincent van Gogh\", "
             "\"Vincent Van Gogh\"]\n"
             "\n[[questions]]\nlines = [\"Mikä on Sri Lankan pääkaupunki?\"]\naccepted = [\"sri jayawardenepura\"]"
             "\nexact_case = true\n"),
       ""},
      {"the same answer twice, once in lower case",
       typed(
           "[[questions]]\nlines = [\"Kuka oli Suomen 1. presidentti?\"]\naccepted = [\"Ståhlberg\", \"ståhlberg\"]\n"),
       "p.toml:8:26: warning: question 1: \"accepted\" 2: \"ståhlberg\" is accepted already (each answer is accepted "
       "in "
       "all lower and all upper case too)\n"},
      {"the same question twice",
       typed("[[questions]]\nlines = [\"Missä maanosassa on maa 7?\"]\naccepted = [\"Aasiassa\"]\n"),
       "p.toml:31:9: warning: question 7: the same question as question 1\n"},
      {"a question without its question mark",
       typed("[[questions]]\nlines = [\"Kuka oli Suomen ensimmäinen presidentti\"]\naccepted = [\"Ståhlberg\"]\n") +
           "\n[[questions]]\nlines = [\"Onko Helsinki pääkaupunki\"]\naccepted = [\"Kyllä\"]\n"
           "\n[[questions]]\nlines = [\"Nimeä Suomen suurin järvi.\"]\naccepted = [\"Saimaa\"]\n",
       "p.toml:7:10: warning: question 1: the question has no question mark; it starts with \"Kuka\" as a question "
       "does\n"
       "p.toml:47:10: warning: question 11: the question has no question mark; it starts with \"Onko\" as a question "
       "does\n"},
      {"an empty question line",
       typed("[[questions]]\nlines = [\"Minä vuonna Suomi itsenäistyi?\", \"\"]\naccepted = [\"1917\"]\n"),
       "p.toml:7:44: warning: question 1: \"lines\" 2 is empty; the screen shows an empty row there\n"},
      {"options written with their letters, an empty one",
       choice("[[questions]]\nlines = [\"Mikä kukka on punainen?\"]\noptions = [\"a) Ruusu\", \"b) Lilja\", \"\"]\n"
              "right_option = \"a\"\n"),
       "p.toml:8:12: warning: question 1: \"options\" 1: \"a) Ruusu\" starts with a letter; the screen prints \"a)\" "
       "before the option itself, so write \"Ruusu\"\n"
       "p.toml:8:24: warning: question 1: \"options\" 2: \"b) Lilja\" starts with a letter; the screen prints \"b)\" "
       "before the option itself, so write \"Lilja\"\n"
       "p.toml:8:36: warning: question 1: \"options\" 3: the option is empty\n"},
      {"the same option twice",
       choice("[[questions]]\nlines = [\"Mikä kukka on valkoinen?\"]\noptions = [\"Ruusu\", \"Lilja\", \"ruusu\"]\n"
              "right_option = \"b\"\n"),
       "p.toml:8:30: warning: question 1: \"options\" 3: the same option as option 1\n"},
      {"two-player lines the same as the lines",
       typed("[[questions]]\nlines = [\"Missä maanosassa Kiina on?\"]\naccepted = [\"Aasiassa\"]\n"
             "[questions.two_player]\nlines = [\"Missä maanosassa Kiina on?\"]\n"),
       "p.toml:10:9: warning: question 1, two-player wording: the same lines as the question's own; a two-player "
       "wording is needed only where it differs, so leave these lines out\n"},
      // The mark of the wording a two-player wording was written for decides, not shared words.
      {"two-player lines marked for another question",
       typed("[[questions]]\nlines = [\"Kuka oli Suomen presidentti jatkosodan aikana?\"]\naccepted = [\"Ryti\"]\n"
             "[questions.two_player]\nwritten_for = \"0f3c2a9e\"\n"
             "lines = [\"Kuka oli Suomen presidentti talvisodan aikana?\"]\n"),
       "p.toml:10:15: warning: question 1, two-player wording: the question's lines or hint have changed since this "
       "two-player wording was written for them, so a two-player game shows the question's own: write its "
       "\"lines\" and \"hint\" for the new question and delete \"written_for\", or delete them all\n"},
      {"two-player lines marked for this question",
       typed("[[questions]]\nlines = [\"Kuka oli Suomen presidentti jatkosodan aikana?\"]\naccepted = [\"Ryti\"]\n"
             "[questions.two_player]\nwritten_for = \"" +
             [] {
               // The mark is taken from the code page 437 form of the line, the form in which a
               // read pack holds it. Marking the UTF-8 bytes would give another value for any line
               // with ä or ö.
               const std::string line = *cp437_from_utf8("Kuka oli Suomen presidentti jatkosodan aikana?");
               // The mark covers the lines and the hint together. This question has no hint, so
               // nullopt must be given for the mark to match. It is computed here and not written
               // out, so the case keeps testing the match if the way of marking changes.
               return wording_mark({line}, std::nullopt);
             }() +
             "\"\nlines = [\"Kenet muistamme vuosilta 1941-1944?\"]\n"),
       ""},
      // An edited question whose two-player wording was left from the question before.
      {"two-player lines left from another question",
       choice("[[questions]]\nlines = [\"Mikä on Ruotsin pääkaupunki?\"]\noptions = [\"Oslo\", \"Tukholma\", "
              "\"Kööpenhamina\"]\nright_option = \"b\"\n[questions.two_player]\nlines = [\"Mikä pankki syntyi silloin, "
              "kun KOP ja SYP yhdistyivät?\"]\n"),
       "p.toml:11:9: warning: question 1, two-player wording: these lines share no word with the question's own "
       "lines: in a two-player game they replace them, over this question's answers; write them for this question, "
       "or leave them out\n"},
  };
  for (const Case& c : cases) {
    // Read once and used twice: the same reading must hold a pack and its warnings, since a
    // warning, unlike a fault, does not take the pack away.
    const PackReading r = read_pack(c.pack);
    // EXPECT lets the warnings be compared even if the pack was refused; they are a separate list
    // and need no pack.
    EXPECT_TRUE(r.pack) << c.what << "\n" << describe_faults("p.toml", r.faults);
    EXPECT_EQ(describe_warnings("p.toml", r.warnings), c.warnings) << c.what << "\n" << c.pack;
  }
}

// Text pasted from a PDF or a word processor reads as the same text typed in an editor:
// a decomposed "ä" (a and a combining diaeresis) is "ä", a no-break space a blank.
TEST(Pack, PastedTextReadsAsTypedText) {
  // CC 88 is the combining diaeresis U+0308 behind a plain a, and C2 A0 is the no-break space
  // U+00A0. They are written as bytes because an editor that normalises text could silently turn
  // them into the very characters they should be told apart from. The string is not const because
  // it is spoilt further down.
  std::string pasted = typed_pack(
      "[[questions]]\nlines = [\"Missa\xCC\x88\xC2\xA0maanosassa Kiina on?\"]\n"
      "accepted = [\"Aasiassa\"]\n");
  const PackReading r = read_pack(pasted);
  ASSERT_TRUE(r.pack) << describe_faults("p.toml", r.faults);
  // The expected text is typed with a single ä and an ordinary blank, so equality shows that both
  // were brought to the usual form before the change to code page 437, which has no combining
  // marks.
  EXPECT_EQ(utf8(r.pack->single.questions[0].lines[0]), "Missä maanosassa Kiina on?");
  // The columns of later faults are the file's, as the editor counts them: the decomposed "ä"
  // takes two.
  pasted.replace(pasted.find("Kiina"), 5, "€");
  // The text starts in column 11: Miss takes 11 to 14, a and its diaeresis 15 and 16, the no-break
  // space 17, maanosassa 18 to 27 and a blank 28, which puts the euro sign in column 29. Counted
  // in the composed text it would be 28, one column off from what the author's editor shows.
  EXPECT_EQ(faults_of(pasted),
            "p.toml:7:29: question 1: \"lines\" 1: \"€\" is not in the game's character set (code page 437)\n");
  // "Kääntö" with each of its three letters decomposed.
  EXPECT_EQ(faults_of(typed_pack("[[questions]]\nlines = [\"Ka\xCC\x88" "a\xCC\x88" "nto\xCC\x88 €?\"]\n"
                                 "accepted = [\"A\"]\n")),
            "p.toml:7:21: question 1: \"lines\" 1: \"€\" is not in the game's character set (code page 437)\n");
}

// A text of 1 MiB may hold a fault in every character: a hundred are listed, each at its
// column, and the last line says how many more there are from there on.
TEST(Pack, AHundredFaultsAreListedAndTheRestCounted) {
  // 500 characters are also far over the length of a question line, yet the faults at the head of
  // the list are those of the characters, one for each euro sign.
  const PackReading r =
      read_pack(typed_pack("[[questions]]\nlines = [\"" + repeat("€", 500) + "\"]\naccepted = [\"A\"]\n"));
  // A hundred listed faults and one more entry that stands for the rest, so whoever goes through
  // the list must allow for a last entry that is a count.
  ASSERT_EQ(r.faults.size(), 101u);
  // Index 99 is the hundredth fault. The first euro sign stands in column 11, behind the opening
  // quote, so the hundredth is in column 110.
  EXPECT_EQ(r.faults[99].column, 11 + 99);
  // The summary stands at the first fault left out, column 111, and counts from there: 500 - 100 =
  // 400.
  EXPECT_EQ(describe_faults("p.toml", {r.faults[100]}), "p.toml:7:111: 400 more faults from here on, not listed\n");
}

// Bringing a run of combining marks to NFC takes time that grows with its square (half a
// million of them kept every program busy for minutes): more than 30 in a row are a fault at
// the first of them, in a comment too, before anything is composed.
TEST(Pack, ARunOfMoreThanThirtyCombiningMarksIsAFaultAtItsStart) {
  // U+0301, an accent above the letter, and U+0316 below, a mark under it. They belong to
  // different combining classes, and Unicode's canonical order puts marks below before marks
  // above, so a run with the acutes first also has to be reordered and not merely composed.
  const std::string acute = "\xCC\x81";
  const std::string below = "\xCC\x96";
  // 20 + 10 = 30 marks, the most that is allowed, and the run mixes both kinds: what counts is the
  // unbroken run, not how often one mark comes. It stands in a comment behind an otherwise good
  // pack, so the pack must be read as if it were not there.
  const PackReading thirty = read_pack(typed_pack() + "# A" + repeat(acute, 20) + repeat(below, 10) + "\n");
  EXPECT_TRUE(thirty.pack) << describe_faults("p.toml", thirty.faults);
  struct Case {
    const char* what;
    std::string text;
    std::string faults;
  };
  // In the comment, "# A" fills columns 1 to 3, so the run begins in column 4. In the long text,
  // the opening quote is column 8, each a and its accent take two columns up to 12, b is 13 and
  // the run starts in 14; the single accents before it are runs of one and pass. That text has no
  // menu_key, title or questions either, yet one fault comes back, since the run is refused before
  // the fields are looked at.
  const Case cases[] = {
      {"31 in a comment", typed_pack() + "# A" + repeat(acute, 21) + repeat(below, 10) + "\n",
       "p.toml:45:4: 31 combining marks (accents and the like) stand in a row here, where a letter carries a few; a "
       "text may hold 30 in a row at most: remove them\n"},
      {"half a million in a text, behind decomposed letters",
       "name = \"a" + acute + "a" + acute + "b" + repeat(acute + below, 250000) + "\"\n",
       "p.toml:1:14: 500000 combining marks (accents and the like) stand in a row here, where a letter carries a "
       "few; a text may hold 30 in a row at most: remove them\n"},
  };
  // Only the name of the case is added on failure: one text has half a million marks, about a
  // megabyte, and would drown the message.
  for (const Case& c : cases) EXPECT_EQ(faults_of(c.text), c.faults) << c.what;
}

// A pack of more than ten questions is a pool: each game draws ten of them, the same ten in
// both wordings; a seed gives the same draws in the same order, and a pack of ten plays in order.
TEST(Pack, APoolDrawsTenQuestionsAndASeedRepeatsTheDraws) {
  // Sixty questions, six times what a game needs, each with its number in both wordings, so that a
  // drawn question can be recognised and its two wordings can be matched.
  std::string text(k_head);
  for (int i = 1; i <= 60; ++i) {
    text += "\n[[questions]]\nlines = [\"Kysymys " + std::to_string(i) + "?\"]\naccepted = [\"Vastaus\"]\n" +
            "[questions.two_player]\nlines = [\"Kaksinpelin kysymys " + std::to_string(i) + "?\"]\n";
  }
  const PackReading r = read_pack(text);
  ASSERT_TRUE(r.pack) << describe_faults("p.toml", r.faults);
  // A reference, not a copy: draw_questions writes the drawn ten into this pack's two banks, and
  // the checks below read them there. The reading is const, but the pack it points to may still be
  // changed.
  Pack& pack = *r.pack;
  ASSERT_EQ(pack.pool.size(), 60u);
  EXPECT_EQ(utf8(pack.single.questions[9].lines[0]), "Kysymys 10?");  // the first ten until a draw
  // Plays the part of a game's start: draws ten into the banks, checks place by place that both
  // banks got the same question, and returns the single-player lines in the order drawn.
  const auto drawn = [&](QuestionDraw& draw) {
    draw_questions(pack, draw);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < k_questions; ++i) {
      const std::string single = utf8(pack.single.questions[i].lines[0]);
      // The single-player text starts with a capital K and the two-player one has the same word in
      // lower case, so substr(1) drops the capital: "Kysymys 7?" becomes "Kaksinpelin kysymys 7?".
      // Cutting one byte is right because K is a single byte.
      EXPECT_EQ("Kaksinpelin k" + single.substr(1), utf8(pack.duel.questions[i].lines[0]));
      out.push_back(single);
    }
    return out;
  };
  // Two draws with one seed and one with another. Each object keeps its state from call to call,
  // so the order of the calls below is part of the test.
  QuestionDraw seven(7);
  QuestionDraw seven_again(7);
  QuestionDraw eight(8);
  const std::vector<std::string> first = drawn(seven);
  // The banks already hold the ten from the first draw when this one is made, so equality also
  // shows that a draw starts from the whole pool and not from what the last draw left. The order
  // is compared as well.
  EXPECT_EQ(drawn(seven_again), first);
  EXPECT_NE(drawn(eight), first);
  EXPECT_NE(drawn(seven), first);  // the next game of the same run draws anew
  // Sorted in a copy, because std::unique finds equal neighbours only and first is still needed in
  // the order drawn.
  std::vector<std::string> sorted = first;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << "a question drawn twice";
  // Every question comes up over enough games: one misses all 300 with a chance below e^-50.
  std::set<std::string> seen;
  // A game of ten out of sixty passes over a given question with probability 5/6. For 300 games
  // that is (5/6)^300, about e^-54.7, and for any of the sixty at most sixty times as much, still
  // below e^-50. With a fixed seed the result is the same in every run anyway.
  for (int game = 0; game < 300; ++game) {
    const std::vector<std::string> ten = drawn(eight);
    seen.insert(ten.begin(), ten.end());
  }
  // All sixty must have come up, the last as well as the first. A draw whose range stopped one
  // short would leave one out and give 59 here.
  EXPECT_EQ(seen.size(), 60u) << "a question of the pool never drawn";

  const PackReading ten = read_pack(typed_pack());
  ASSERT_TRUE(ten.pack);
  // A pack of exactly ten has nothing to choose from, so the questions must stand in the banks in
  // the author's order even though a draw was asked for.
  draw_questions(*ten.pack, seven);
  for (std::size_t i = 0; i < k_questions; ++i) EXPECT_EQ(ten.pack->single.questions[i].lines, ten.pack->pool[i].lines);
}

// The packs' places: one set is the launcher's command line or the page's address; each file
// the player opens in the page is a later set, which takes its topic's place.
TEST(Pack, APlaceGoesToTheLatestSetAndTwoPacksOfItForOnePlaceAreAFault) {
  // The expected placed list holds indexes into packs, in their order, and leaves out packs whose
  // place went to a later set. In a PackPlace the three values are a name for messages, the menu
  // key and the number of the set.
  struct Case {
    const char* what;
    std::vector<PackPlace> packs;
    std::vector<std::size_t> placed;
    std::vector<std::string> faults;
  };
  // Sets are compared for each topic on its own: in "the latest opening" d stays placed with set
  // 1, although c has set 2, because no other pack wants topic 3. Packs that lose to a later set
  // cannot clash either, so a and b under c give no fault. Of three packs in one set, the faults
  // name the first with each of the others, not every pair. Key 0 takes no place, so two of them
  // neither clash nor replace each other.
  const std::vector<Case> cases = {
      {"topics of their own", {{"a", 1, 0}, {"b", 2, 0}, {"c", 3, 0}}, {0, 1, 2}, {}},
      {"one topic twice", {{"a", 1, 0}, {"b", 2, 0}, {"c", 1, 0}}, {0, 1, 2}, {"a and c both take the place of topic 1"}},
      {"three times", {{"a", 4, 0}, {"b", 4, 0}, {"c", 4, 0}}, {0, 1, 2},
       {"a and b both take the place of topic 4", "a and c both take the place of topic 4"}},
      {"an opened file over the address's pack", {{"a", 1, 0}, {"b", 2, 0}, {"c", 1, 1}}, {1, 2}, {}},
      {"whatever the order", {{"c", 1, 1}, {"a", 1, 0}}, {0}, {}},
      {"over two of the address's", {{"a", 1, 0}, {"b", 1, 0}, {"c", 1, 1}}, {2}, {}},
      {"the latest opening", {{"a", 1, 0}, {"b", 1, 1}, {"c", 1, 2}, {"d", 3, 1}}, {2, 3}, {}},
      {"two opened at once", {{"a", 1, 0}, {"b", 1, 1}, {"c", 1, 1}}, {1, 2}, {"b and c both take the place of topic 1"}},
      {"a key that names no topic is no place", {{"a", 0, 0}, {"b", 0, 1}}, {0, 1}, {}},
  };
  for (const Case& c : cases) {
    // Every pack keeps its entry in placed even when there is a fault; whether to go on with a
    // clash is left to the caller.
    const PackPlacing placing = place_packs(built_in_topics(), c.packs);
    EXPECT_EQ(placing.placed, c.placed) << c.what;
    EXPECT_EQ(placing.faults, c.faults) << c.what;
  }
}

// Ties the writer and the reader together: whatever export_pack leaves out, because it is a
// default, the reader must fill in with the same value. A built-in topic that uses something the
// format cannot express fails here.
TEST(Pack, EveryBuiltInTopicWrittenAsAPackReadsBackToItsBanks) {
  for (const bank_test::TopicBanks& t : bank_test::k_topic_banks) {
    // The text is kept in a variable so that it can be printed behind the faults; their lines and
    // columns refer to it.
    const std::string text = export_pack(t.menu_key, t.single(), t.duel());
    const PackReading r = read_pack(text);
    ASSERT_TRUE(r.pack) << describe_faults("export", r.faults) << text;
    EXPECT_EQ(r.pack->menu_key, t.menu_key);
    // Pairs of pointers, because a braced list copies its elements and copying two whole banks for
    // each comparison would serve nothing. Both banks pass through the same checks, the one read
    // back on the left and the built-in one on the right.
    for (const auto& [read, built_in] : {std::pair{&r.pack->single, &t.single()},
                                         std::pair{&r.pack->duel, &t.duel()}}) {
      // Names the bank, and further down the question, in each failure message. Without these
      // traces a difference would show its two values but not where in the topics it was found.
      SCOPED_TRACE(std::string(built_in->name));
      EXPECT_EQ(read->name, built_in->name);
      EXPECT_EQ(read->kind, built_in->kind);
      EXPECT_EQ(read->title, built_in->title);
      EXPECT_EQ(read->underline, built_in->underline);
      for (std::size_t n = 0; n < 10; ++n) {
        const Question& a = read->questions[n];
        const Question& b = built_in->questions[n];
        SCOPED_TRACE(n + 1);
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.lines, b.lines);
        EXPECT_EQ(a.hint, b.hint);
        EXPECT_EQ(a.options, b.options);
        EXPECT_EQ(a.right_option, b.right_option);
        // The same variants count; their order does not matter to the game.
        std::vector<std::string_view> got = a.accepted;
        std::vector<std::string_view> want = b.accepted;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        // Compared exactly, unlike the accepted forms: the shown answer is printed to the player,
        // so another variant of the same answer would be a visible change.
        EXPECT_EQ(a.shown_answer, b.shown_answer);
      }
    }
  }
}

// The page's two-player programs carry no TOML reader: they take each pack in the checked form
// the main program made of it, which must give them the same two-player game, pool and all.
TEST(Pack, TheCheckedFormGivesTheSameTwoPlayerGameAndASpoiltOneIsNoPack) {
  // Twelve questions, more than the ten of a game, so the form has to carry the last two, which
  // stand in the pool but not in the bank. Each has a hint and a joined shown answer, and the
  // two-player table replaces the lines only.
  std::string pool(k_head);
  for (int i = 1; i <= 12; ++i) {
    pool += "\n[[questions]]\nlines = [\"Kysymys " + std::to_string(i) + "?\", \"Toinen rivi\"]\nhint = \"Vihje\"\n" +
            "accepted = [\"Vastaus\", \"Toinen\"]\nshown_answer = \"Vastaus/Toinen\"\n" +
            "[questions.two_player]\nlines = [\"Kaksinpelin kysymys " + std::to_string(i) + "?\"]\n";
  }
  // Between them these have a pool larger than a game, a choice pack without any two-player
  // wording, and a typed and a choice topic exported with the wordings of their two-player banks.
  const std::string texts[] = {
      pool,
      choice_pack(),
      export_pack(1, bank_maantieto(), duel_bank_maantieto()),
      export_pack(3, bank_tietotekniikka(), duel_bank_tietotekniikka()),
  };
  for (const std::string& text : texts) {
    const PackReading r = read_pack(text);
    ASSERT_TRUE(r.pack) << describe_faults("p.toml", r.faults);
    const Pack& pack = *r.pack;
    SCOPED_TRACE(utf8(pack.single.name));
    const std::string form = checked_form(pack);
    const std::unique_ptr<Pack> back = read_checked_form(form);
    // Needed before the comparisons: a form that cannot be read gives a null pointer.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->menu_key, pack.menu_key);
    EXPECT_EQ(back->duel.name, pack.duel.name);
    EXPECT_EQ(back->duel.kind, pack.duel.kind);
    EXPECT_EQ(back->duel.title, pack.duel.title);
    EXPECT_EQ(back->duel.underline, pack.duel.underline);
    // The sizes are asserted first, because the loop indexes both pools with the bounds of one.
    ASSERT_EQ(back->duel_pool.size(), pack.duel_pool.size());
    ASSERT_EQ(back->pool.size(), pack.pool.size());
    for (std::size_t n = 0; n < pack.duel_pool.size(); ++n) {
      const Question& a = back->duel_pool[n];
      const Question& b = pack.duel_pool[n];
      SCOPED_TRACE(n + 1);
      bank_test::expect_same_question(a, b);
      // The pool may be longer than the bank, which holds the first ten until a draw is made, so
      // the bank is compared for those alone; with twelve questions, numbers 11 and 12 have no
      // place in it.
      if (n < k_questions) {
        EXPECT_EQ(back->duel.questions[n].lines, b.lines);
      }
    }
    // The same form again: what a two-player program hands on is what it was given.
    EXPECT_EQ(checked_form(*back), form);
    // A form cut short, or with a byte too many, is no pack.
    for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, form.size() / 2, form.size() - 1}) {
      EXPECT_FALSE(read_checked_form(form.substr(0, cut))) << cut;
    }
    // Reading must use up the form to its end. If a longer one were accepted, two forms run
    // together would pass for the first of them.
    EXPECT_FALSE(read_checked_form(form + "x"));
  }
}

// The exported text is checked as text, since its comments and its choice of fields are meant for
// a person and are lost once it has been read. The later parts then edit it as an author would and
// read the result.
TEST(Pack, ExportedTextIsWhatAnAuthorStartsFrom) {
  const std::string text = export_pack(2, bank_urheilu(), duel_bank_urheilu());
  // Written forms only, the shown answer where it is not the first of them, and the
  // two-player wording where it differs, under a comment that says it replaces the wording
  // above, so that an edit of the question does not leave it behind unseen.
  EXPECT_NE(text.find("\n[[questions]]  # 3\n"
                      "lines = [\"Mikä on Euroopan jalkapalloliiton lyhenne?\"]\n"
                      "accepted = [\"UEFA\", \"Uefa\"]\n"
                      "# Kaksinpelissä nämä korvaavat yllä olevat; muuta ne, kun muutat kysymystä.\n"
                      "# In a two-player game these replace the ones above: change them with the question.\n"
                      "[questions.two_player]\n"
                      "shown_answer = \"Uefa\"\n"),
            std::string::npos)
      << text;
  // Here the shown answer is written out because it is not the first accepted one; for a question
  // where it is, the field would say nothing new.
  EXPECT_NE(text.find("accepted = [\"14\", \"15\", \"16\"]\nshown_answer = \"14-16\"\n"), std::string::npos) << text;
  // Every field is named in the head's comments.
  for (const char* field :
       {"menu_key", "name", "title", "title_centre", "title_column", "kind", "[[questions]]", "lines", "hint",
        "accepted", "exact_case", "shown_answer", "options", "right_option", "[questions.two_player]",
        "written_for"}) {
    // The blank behind the name matters: without it, the comment on title_centre would count as
    // one on title. The newline and "# " in front tie the match to the start of a comment line.
    EXPECT_NE(text.find("\n# " + std::string(field) + " "), std::string::npos) << field;
  }
  // A two-player wording carries the mark of the question it was written for: the question
  // edited under it, however many words the two share, keeps its own wording in a two-player
  // game, and the checker says so.
  std::string edited = text;
  // The edit changes one digit of a year, so old and new line share nearly all their words. A
  // check by shared words would find nothing wrong; the mark does.
  const std::string f1 = "lines = [\"Kuka voitti 1. Formula 1 -maailmanmestaruutensa vuonna 1998?\"]";
  // Asserted before the replace below, which would throw if the line were not there.
  ASSERT_NE(edited.find(f1), std::string::npos);
  edited.replace(edited.find(f1), f1.size(), "lines = [\"Kuka voitti 1. Formula 1 -maailmanmestaruutensa vuonna 2000?\"]");
  const PackReading e = read_pack(edited);
  ASSERT_TRUE(e.pack) << describe_faults("p.toml", e.faults);
  // Question 6 is the edited one, and the position is that of its written_for value, the field
  // that no longer agrees with the lines above it.
  EXPECT_EQ(describe_warnings("p.toml", e.warnings),
            "p.toml:84:15: warning: question 6, two-player wording: the question's lines or hint have changed since "
            "this two-player wording was written for them, so a two-player game shows the question's own: write its "
            "\"lines\" and \"hint\" for the new question and delete \"written_for\", or delete them all\n");
  // The fallback itself: the two-player bank shows the edited line and drops the wording written
  // for 1998. Otherwise the two games would ask different things over one list of answers.
  EXPECT_EQ(e.pack->duel.questions[5].lines, e.pack->single.questions[5].lines);
  EXPECT_EQ(utf8(e.pack->duel.questions[5].lines[0]), "Kuka voitti 1. Formula 1 -maailmanmestaruutensa vuonna 2000?");
  const PackReading unedited = read_pack(text);
  ASSERT_TRUE(unedited.pack);
  // The control for the edit above: an export straight from the program carries marks that fit, so
  // an author who changes nothing meets no warnings.
  EXPECT_EQ(describe_warnings("p.toml", unedited.warnings), "");
  // The built-in two-player wording differs from the single-player line in spacing and hyphens.
  // That it comes through unchanged shows that a fitting mark keeps the separate wording in use.
  EXPECT_EQ(utf8(unedited.pack->duel.questions[5].lines[0]), "Kuka voitti 1.Formula-1 maailmanmestaruutensa vuonna 1998?");

  // A title that stands off the game's centre is placed by its centre, so that a new title
  // of another length is centred there too.
  std::string computing = export_pack(3, bank_tietotekniikka(), duel_bank_tietotekniikka());
  // Guards the rest of this part: it rests on the export placing the title by its centre. With a
  // title_column in its place, a shorter title would keep its start and stand off the centre.
  ASSERT_NE(computing.find("\ntitle_centre = 35\n"), std::string::npos);
  // The old title has 27 characters and the new one 21, both odd, so each has a true middle column
  // and the new one can be centred on 35 exactly: 35 - 10 = 25 for its start.
  computing.replace(computing.find("T I E T O T E K N I I K K A"), 27, "T I E T O K O N E E T");
  const PackReading r = read_pack(computing);
  ASSERT_TRUE(r.pack) << describe_faults("p.toml", r.faults);
  EXPECT_EQ(r.pack->single.title, std::string(24, ' ') + "T I E T O K O N E E T");  // columns 25-45 around 35
}

// The complete example that pack authors copy: the README's and the manual page's, the same.
std::string example_in(const std::string& document, std::string_view section, std::string_view open,
                       std::string_view close) {
  // Looks for the section first and for the opening mark behind it, so that an example elsewhere
  // in the document is not taken by mistake.
  const std::size_t at = document.find(section);
  // If the section is missing, the search begins at the end of the document and finds nothing,
  // which leads to the empty result below. Searching from the start instead would return the first
  // example of some other section.
  const std::size_t start = document.find(open, at == std::string::npos ? document.size() : at);
  // An empty text is not a pack, so in the callers a missing section shows up as a failed reading
  // and not as a crash.
  if (start == std::string::npos) return {};
  // Searched from behind the opening mark. For Markdown this is needed: the closing fence is also
  // the beginning of the opening one, so a search from start would find the opening fence itself.
  const std::size_t end = document.find(close, start + open.size());
  return document.substr(start + open.size(), end - start - open.size());
}

// Reads the documents from the source tree, so an edit of the README or the manual page that
// spoils an example, or changes it in one place alone, fails the tests.
TEST(Pack, TheExampleOfTheReadmeAndTheManualPageIsAGoodPack) {
  const std::string readme = example_in(test::read_bytes(std::string(KY_SOURCE_DIR) + "/README.md"),
                                        "## Own questions", "```toml\n", "```");
  const PackReading r = read_pack(readme);
  ASSERT_TRUE(r.pack) << describe_faults("README.md", r.faults) << readme;
  const Question& q = r.pack->single.questions[0];
  EXPECT_EQ(utf8(q.lines[0]), "Missä maanosassa Kiina on?");
  EXPECT_EQ(utf8_list(q.accepted), (std::vector<std::string>{"Aasiassa", "aasiassa", "AASIASSA"}));

  // The manual page sets the example between .nf and .fi, the roff requests that turn line filling
  // off and on again, so its line breaks are the example's own.
  std::string manual = example_in(test::read_bytes(std::string(KY_SOURCE_DIR) + "/dist/kysymora.6.in"),
                                  "\nA complete pack:", ".nf\n", ".fi\n");
  // Undoes the roff escapes that the manual page needs for ä, ö, the hyphen, the apostrophe and
  // the backslash. The backslash comes last: produced earlier, it could form a new escape with the
  // characters behind it and be replaced a second time.
  for (const auto& [escape, text] : {std::pair{"\\[:a]", "ä"}, std::pair{"\\[:o]", "ö"}, std::pair{"\\-", "-"},
                                     std::pair{"\\(aq", "'"}, std::pair{"\\e", "\\"}}) {
    // Searches from the start after each replacement. This ends because every escape is longer
    // than what takes its place, so the text shrinks with each step.
    for (std::size_t at; (at = manual.find(escape)) != std::string::npos;) manual.replace(at, std::strlen(escape), text);
  }
  // Compared as whole texts, so that comments and blank lines inside the example must agree too,
  // not just the pack that it gives.
  EXPECT_EQ(manual, readme);

  // The complete choice pack, the same in both.
  const std::string readme_choice = example_in(test::read_bytes(std::string(KY_SOURCE_DIR) + "/README.md"),
                                               "A complete pack with a, b and c", "```toml\n", "```");
  const PackReading choice = read_pack(readme_choice);
  ASSERT_TRUE(choice.pack) << describe_faults("README.md", choice.faults) << readme_choice;
  EXPECT_EQ(choice.pack->single.kind, QuestionKind::choice);
  // An example that authors copy should not greet them with a warning, so this one is held to more
  // than being a good pack.
  EXPECT_EQ(describe_warnings("README.md", choice.warnings), "");
  std::string manual_choice = example_in(test::read_bytes(std::string(KY_SOURCE_DIR) + "/dist/kysymora.6.in"),
                                         "A complete choice pack", ".nf\n", ".fi\n");
  for (const auto& [escape, text] : {std::pair{"\\[:a]", "ä"}, std::pair{"\\[:o]", "ö"}, std::pair{"\\-", "-"},
                                     std::pair{"\\(aq", "'"}, std::pair{"\\e", "\\"}}) {
    // The same unescaping as for the typed example, applied to the second text.
    for (std::size_t at; (at = manual_choice.find(escape)) != std::string::npos;) {
      manual_choice.replace(at, std::strlen(escape), text);
    }
  }
  EXPECT_EQ(manual_choice, readme_choice);
}

// Faults of the file as such, found before there is any text to point into. They have no line and
// column, so the description is the file's name, a colon and the message.
TEST(Pack, FilesThatAreNoPack) {
  test::TempDir dir;
  const auto big = dir.path() / "big.toml";
  // One byte over the limit, and nothing but "#", which TOML takes as a single comment. A reader
  // that let it through would complain about missing fields, so the message tells the two apart.
  test::write_bytes(big, std::string(k_largest_pack + 1, '#'));
  const auto loop = dir.path() / "loop.toml";
  // The link's target is its own name without a directory, which is resolved beside the link and
  // so leads back to it. Opening it fails with a loop and not with a missing file, and the message
  // keeps these apart.
  std::filesystem::create_symlink(loop.filename(), loop);
  for (const auto& [file, fault] : {std::pair{dir.path() / "missing.toml", "there is no such file"},
                                    std::pair{dir.path(), "not a file but a directory or device"},
                                    std::pair{loop, "a link that leads round in a loop, never to a file"},
                                    std::pair{big, "larger than a pack can be (1 MiB)"}}) {
    const PackReading r = read_pack_file(file);
    EXPECT_FALSE(r.pack);
    EXPECT_EQ(describe_faults("f", r.faults), "f: " + std::string(fault) + "\n");
  }
  const auto good = dir.path() / "good.toml";
  test::write_bytes(good, typed_pack());
  // The counterpart to the refusals: an ordinary file in the same directory is read, so they are
  // due to the files and not to the place.
  EXPECT_TRUE(read_pack_file(good).pack);
}

// The parser descends into dotted keys, headers and nested values by recursion: a text far
// deeper than a pack is refused before it reaches it, at the place where it goes too deep,
// while dots, brackets and braces inside strings and comments count for nothing.
TEST(Pack, TextsNestedBeyondAnyPackAreRefusedBeforeTheParser) {
  // The whole message is the same for every kind of nesting; only the position tells where the
  // limit was passed.
  const std::string deep_fault = "tables, lists and the parts of dotted keys nest more than 64 deep here; a pack needs five";
  std::string parts;
  // Gives "a.a.a…" with part n in column 2n - 1 and the dot behind it in column 2n. The 64th dot,
  // in column 128, is the one that opens a 65th part, hence the position 1:128; a "[" in front
  // moves it to 129.
  for (int i = 0; i < 140000; ++i) parts += i == 0 ? "a" : ".a";
  const struct {
    // The positions show what counts as a level. In nested lists the key is the first, so the 64th
    // bracket is one too many: 4 + 64 = 68. With inline tables, each brace and each of the eight
    // dots behind it adds one: 1 + 7 × 9 + 1 = 65 at the eighth brace, in column 152. The last
    // case has 60 parts in its header and 5 in its key, neither too deep alone, so the depth of a
    // header has to be carried over to the keys under it.
    const char* what;
    std::string text;
    std::string at;  // the fault's line and column
  } deep[] = {
      {"a dotted key of 140,000 parts", parts + " = 1\n", "1:128"},
      {"a table header of 140,000 parts", "menu_key = 1\n[" + parts + "]\n", "2:129"},
      {"an array of tables under a quoted dotted header", "[[\"q\"" + repeat(".'q'", 100) + "]]\n", "1:258"},
      {"dotted keys in nested inline tables", "a = " + repeat("{b.b.b.b.b.b.b.b.b = ", 8) + "1" + std::string(8, '}') + "\n", "1:152"},
      {"lists in lists", "a = " + std::string(300, '[') + std::string(300, ']') + "\n", "1:68"},
      {"a key under a deep header", "[" + parts.substr(0, 119) + "]\n" + parts.substr(0, 9) + " = 1\n", "2:6"},
  };
  // The texts are not printed on failure, as some run to 280,000 characters; the name of the case
  // has to do.
  for (const auto& c : deep) {
    const std::vector<PackFault> faults = read_pack(c.text).faults;
    // One fault and no more: reading ends at the depth, so neither the parser nor the checks for
    // missing fields add theirs. It is an ASSERT because faults[0] is read next.
    ASSERT_EQ(faults.size(), 1u) << c.what;
    EXPECT_EQ(faults[0].message, deep_fault) << c.what;
    EXPECT_EQ(std::to_string(faults[0].line) + ":" + std::to_string(faults[0].column), c.at) << c.what;
  }
  // Dots, brackets and braces where they nest nothing: a good pack.
  const std::string dots(60, '.');
  // Puts the nesting characters into a comment and into each kind of TOML string: basic, literal
  // and both multi-line ones. The text with \" at its start checks that an escaped quote does not
  // end the string; otherwise the sixty braces behind it would count. The lengths stay within the
  // screen's limits, at most 64 characters for a line or a hint and 42 for a shown answer, so no
  // other fault can arise.
  const std::string shallow = typed_pack(
      "# " + std::string(200, '[') + parts.substr(0, 400) + "\n"
      "[[questions]]\n"
      "lines = [\"" + dots + "\", '" + std::string(60, '[') + "', \"\\\"" + std::string(60, '{') + "\"]\n"
      "hint = \"\"\"\n" + parts.substr(0, 60) + "\"\"\"\n"
      "accepted = [\'\'\'" + std::string(40, '.') + "\'\'\', \"3.14\"]\n"
      "[questions.two_player]\n"
      "lines = ['" + dots + "']\n");
  EXPECT_EQ(faults_of(shallow), "");
}

// The checker's limits are the question screens' own: a pack whose every text is as long as
// the checker lets it be, with as many rows as it lets a question have, plays with each text
// ending in column 78 and nothing scrolled, the single-player screen and the two-player one,
// which starts a row lower.
TEST(Pack, TextsAsLongAsTheCheckerAllowsEndInColumn78OnTheScreens) {
  // Hides the function of the same name within this test: here a single char is repeated, and the
  // count is of characters and columns alike.
  const auto repeat = [](char c, std::size_t n) { return std::string(n, c); };
  // 23 + 55 = 78 is the last column. The capital K in front makes the answer one that is written
  // with a capital, like a name.
  const std::string typed_answer = "K" + repeat('k', 55);  // 56 characters from column 23
  // The first accepted answer is also the one shown, so the limit for showing applies to this
  // text: 37 + 41 = 78.
  const std::string shown_answer = "V" + repeat('v', 41);  // 42 characters from column 37
  std::vector<std::string> lines;                          // 64 characters from column 15
  // Eleven lines of different letters, so that a row in the wrong place cannot pass for its
  // neighbour. Each has 63 letters and the question mark, and 15 + 63 = 78.
  for (char c = 'a'; c < 'a' + 11; ++c) lines.push_back(repeat(c, 63) + "?");
  // The two characters of "a)" fill columns 15 and 16, which leaves 62 for the option: 17 + 61 =
  // 78.
  const std::vector<std::string> options = {repeat('x', 62), repeat('y', 62), repeat('z', 62)};  // from column 17
  const auto toml_list = [](const std::vector<std::string>& texts) {
    std::string out = "[";
    // The list starts with "[", so a size above 1 means that a text has been added already and a
    // comma is due.
    for (const std::string& t : texts) out += (out.size() > 1 ? ", \"" : "\"") + t + "\"";
    return out + "]";
  };
  // Ten lines and one hint make the eleven rows that the question screen has room for; the choice
  // question below has no hint and takes all eleven lines.
  const std::vector<std::string> ten_lines(lines.begin(), lines.begin() + 10);
  std::string typed = "menu_key = 1\nname = \"" + repeat('N', 19) + "\"\ntitle = \"T\"\nkind = \"typed\"\n";
  // "Lyhyt" is the shown answer on purpose. The long answer has 56 characters, which fit where a
  // player types them but not behind the words that introduce a shown answer, where 42 is the
  // limit.
  typed += "[[questions]]\nlines = " + toml_list(ten_lines) + "\nhint = \"" + repeat('h', 64) + "\"\naccepted = [\"" +
           typed_answer + "\", \"Lyhyt\"]\nshown_answer = \"Lyhyt\"\n";
  // The second question is there to be answered wrongly, which brings its 42-character answer onto
  // the screen.
  typed += "[[questions]]\nlines = [\"Kysymys?\"]\naccepted = [\"" + shown_answer + "\"]\n";
  std::string choice = "menu_key = 3\nname = \"C\"\ntitle = \"C\"\nkind = \"choice\"\n";
  choice +=
      "[[questions]]\nlines = " + toml_list(lines) + "\noptions = " + toml_list(options) + "\nright_option = \"a\"\n";
  for (int n = 2; n <= 10; ++n) {
    // The typed pack has two questions by now and the choice pack one, so the typed one skips n =
    // 2 and both end with ten.
    if (n > 2) typed += "[[questions]]\nlines = [\"Kysymys?\"]\naccepted = [\"Vastaus\"]\n";
    choice += "[[questions]]\nlines = [\"Kysymys?\"]\noptions = [\"a\", \"b\", \"c\"]\nright_option = \"a\"\n";
  }
  // Reads each text again for the message, which costs nothing as long as the packs are good.
  ASSERT_TRUE(read_pack(typed).pack) << describe_faults("typed", read_pack(typed).faults);
  ASSERT_TRUE(read_pack(choice).pack) << describe_faults("choice", read_pack(choice).faults);
  // And one character or one row more is refused, each limit for itself.
  const auto one_more = [](std::string pack, const std::string& text, const std::string& more) {
    // Appends inside the quotes, right behind the text. Since the first occurrence is changed and
    // the pack was good before, a refusal is due to that one character.
    pack.replace(pack.find(text), text.size(), text + more);
    return pack;
  };
  // The texts with a limit of their own: a question line, a hint, a typed answer, a shown answer
  // and the name on the menu.
  for (const std::string& text : {lines[0], repeat('h', 64), typed_answer, shown_answer, repeat('N', 19)}) {
    EXPECT_FALSE(read_pack(one_more(typed, text, "x")).pack) << text;
  }
  EXPECT_FALSE(read_pack(one_more(choice, options[0], "x")).pack);
  // The appended characters close the last line's quotes and open a new text, so the question gets
  // a twelfth line of a single "?". Here the number of rows is passed, not a length.
  EXPECT_FALSE(read_pack(one_more(choice, lines[10], "\", \"?")).pack);

  test::GameDir game;
  game.set_settings("PC", "OFF");
  const std::filesystem::path typed_file = game.temp().path() / "typed.toml";
  const std::filesystem::path choice_file = game.temp().path() / "choice.toml";
  test::write_bytes(typed_file, typed);
  test::write_bytes(choice_file, choice);
  // Both packs go in together, one for topic 1 and one for topic 3, so a single run shows the
  // typed and the choice screens.
  game.options = {"--pack", typed_file.string(), "--pack", choice_file.string()};
  // The keys follow the packs' order: the long right answer is typed and photographed before Enter
  // sends it, a blank goes on to the second question, "x" is wrong there and brings up the shown
  // answer, and 0 leaves the game. The last keys open the two-player game on the choice pack. A
  // change in menus or pauses shifts all shots behind it.
  ASSERT_EQ(
      game.play("{SHOT menu}11{SHOT typed}" + typed_answer + "{SHOT answer}\n x\n{SHOT wrong} 0\n132{SHOT duel}"),
      3)
      << game.output();

  // Two checks for one row: the text stands where it should, and the row is 78 columns long, so
  // nothing follows it and nothing was cut off or wrapped.
  const auto ends_in_78 = [](const test::Shot& shot, int row, int col, const std::string& text) {
    EXPECT_EQ(shot.text(row, col, static_cast<int>(text.size())), text) << "row " << row;
    EXPECT_EQ(shot.row(row).size(), 78u) << "row " << row;
  };
  const auto menu = game.shot("menu");
  ASSERT_TRUE(menu);
  // 16 blanks and "1. " take 19 columns, so the longest name of 19 characters covers 20 to 38 and
  // leaves column 39 free.
  EXPECT_EQ(menu->row(11), "                1. " + repeat('N', 19));  // ending a blank before column 40
  const auto typed_shot = game.shot("typed");
  ASSERT_TRUE(typed_shot);
  // The lines fill rows 6 to 15, and the hint follows directly in row 16.
  for (int i = 0; i < 10; ++i) ends_in_78(*typed_shot, 6 + i, 15, lines[static_cast<std::size_t>(i)]);
  ends_in_78(*typed_shot, 16, 15, repeat('h', 64));
  const auto answer = game.shot("answer");
  ASSERT_TRUE(answer);
  // "Vastaus:" takes columns 15 to 22, which is where the answer's start in column 23 comes from.
  ends_in_78(*answer, 19, 15, "Vastaus:" + typed_answer);
  const auto wrong = game.shot("wrong");
  ASSERT_TRUE(wrong);
  // The 15 characters of "Oikea vastaus: " from column 22 on put the answer in column 37, the
  // start from which its limit of 42 is counted.
  ends_in_78(*wrong, 21, 22, "Oikea vastaus: " + shown_answer);
  const auto duel = game.shot("duel");
  ASSERT_TRUE(duel);
  // Shows that the two-player screen is up and that its heading is still in row 2. Had the screen
  // scrolled, this would be the first thing to move.
  EXPECT_EQ(duel->row(2), "                             PELAAJA 1");
  // One row lower than in the single-player game, rows 7 to 17, with the options right behind them
  // in 18 to 20. This is the tightest fit of the two screens.
  for (int i = 0; i < 11; ++i) ends_in_78(*duel, 7 + i, 15, lines[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 3; ++i) {
    ends_in_78(*duel, 18 + i, 15,
               std::string(1, static_cast<char>('a' + i)) + ")" + options[static_cast<std::size_t>(i)]);
  }
  // The prompt still has its own row, 24, with the empty last row below it, so the longest
  // question allowed does not push the screen up.
  EXPECT_EQ(duel->row(24), "              Vastaus:");
  EXPECT_EQ(duel->row(25), "");
}

}  // namespace
}  // namespace ky
