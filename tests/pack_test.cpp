// Question packs: the reader against packs written as a pack author writes them, its fault
// list against a table of small bad packs, every built-in topic written as a pack and read
// back, and the checker's limits against the screens that print the texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.hpp"
#include "pack/pack.hpp"
#include "quiz/banks.hpp"
#include "quiz/duel_banks.hpp"
#include "tests/game_fixture.hpp"

namespace ky {
namespace {

std::string utf8(std::string_view cp437) { return utf8_from_cp437(cp437); }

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

std::string typed_pack(std::string_view first_question = k_typed_question, int count = 10) {
  std::string out(k_head);
  for (int i = 0; i < count; ++i) out += "\n" + std::string(i == 0 ? first_question : k_typed_question);
  return out;
}

constexpr std::string_view k_choice_question =
    "[[questions]]\n"
    "lines = [\"Mikä on LCD?\"]\n"
    "options = [\"Näyttö\", \"CD-ROM asema\", \"Tietokone\"]\n"
    "right_option = \"a\"\n";

std::string choice_pack(std::string_view first_question = k_choice_question) {
  std::string out =
      "menu_key = 3\nname = \"Laitteet\"\ntitle = \"L A I T T E E T\"\ntitle_column = 30\nkind = \"choice\"\n";
  for (int i = 0; i < 10; ++i) out += "\n" + std::string(i == 0 ? first_question : k_choice_question);
  return out;
}

std::string repeat(std::string_view s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

std::string faults_of(const std::string& text) { return describe_faults("p.toml", read_pack(text).faults); }

TEST(Pack, ATypedPackGivesBothBanks) {
  const PackReading r = read_pack(typed_pack(
      "[[questions]]\n"
      "lines = [\"Missä maanosassa Kiina on?\", \"Entä Intia?\"]\n"
      "hint = \"Yksi sana\"\n"
      "accepted = [\"Aasiassa\", \"Itä-Aasiassa\"]\n"
      "[questions.two_player]\n"
      "hint = \"\"\n"
      "shown_answer = \"Aasiassa/Itä-Aasiassa\"\n"));
  ASSERT_TRUE(r.pack) << describe_faults("p.toml", r.faults);
  const Pack& p = *r.pack;
  EXPECT_EQ(p.menu_key, 1);
  EXPECT_EQ(p.single.name, "Maanosat");
  EXPECT_EQ(p.single.kind, QuestionKind::typed);
  // The title stands where the game's own titles stand, its underline a column wider on each side.
  EXPECT_EQ(p.single.title, std::string(26, ' ') + "M A A N O S A T");
  EXPECT_EQ(utf8(p.single.underline), std::string(25, ' ') + "─────────────────");
  EXPECT_EQ(p.two_player.title, p.single.title);

  const Question& q = p.single.questions[0];
  EXPECT_EQ(utf8_list(q.lines), (std::vector<std::string>{"Missä maanosassa Kiina on?", "Entä Intia?"}));
  EXPECT_EQ(q.hint, std::optional<std::string_view>("Yksi sana"));
  // Each written form, all lower case and all upper case, the Finnish letters too.
  EXPECT_EQ(utf8_list(q.accepted), (std::vector<std::string>{"Aasiassa", "aasiassa", "AASIASSA", "Itä-Aasiassa",
                                                             "itä-aasiassa", "ITÄ-AASIASSA"}));
  EXPECT_EQ(q.shown_answer, "Aasiassa");
  const Question& duel = p.two_player.questions[0];
  EXPECT_EQ(duel.lines, q.lines);
  EXPECT_FALSE(duel.hint);
  EXPECT_EQ(utf8(duel.shown_answer), "Aasiassa/Itä-Aasiassa");
  EXPECT_EQ(duel.accepted, q.accepted);
  EXPECT_EQ(utf8_list(p.single.questions[1].accepted),
            (std::vector<std::string>{"Aasiassa", "aasiassa", "AASIASSA"}));
}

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
  EXPECT_EQ(utf8_list(r.pack->single.questions[0].accepted), (std::vector<std::string>{"14", "15", "16"}));
  EXPECT_EQ(r.pack->single.questions[0].shown_answer, "14-16");
  EXPECT_EQ(utf8_list(r.pack->single.questions[1].accepted), (std::vector<std::string>{"UEFA", "Uefa"}));
}

TEST(Pack, AChoicePack) {
  const PackReading r = read_pack(choice_pack());
  ASSERT_TRUE(r.pack) << describe_faults("p.toml", r.faults);
  const Question& q = r.pack->single.questions[0];
  EXPECT_EQ(r.pack->single.kind, QuestionKind::choice);
  EXPECT_EQ(q.kind, QuestionKind::choice);
  EXPECT_EQ(utf8(q.options[0]), "Näyttö");
  EXPECT_EQ(q.right_option, 'a');
  EXPECT_TRUE(q.accepted.empty());
  EXPECT_EQ(r.pack->single.title, std::string(29, ' ') + "L A I T T E E T");
}

// Each bad pack against the whole list of faults that --check-pack gives for it.
TEST(Pack, BadPacksAgainstTheirFaults) {
  struct Case {
    const char* what;
    std::string pack;
    std::string faults;
  };
  const Case cases[] = {
      {"not TOML", "menu_key = 1\nname = \"Maanosat\n",
       "p.toml:2:17: not TOML: Error while parsing string: unescaped control characters other than TAB (U+0009) are "
       "explicitly prohibited\n"},
      // Finnish letters where the parser looks for blanks or a key's next character.
      {"a Finnish letter in a field's name", "nimiö = 1\n",
       "p.toml:1:5: not TOML: Error while parsing key-value pair: expected '=', saw 'ö'\n"},
      {"a Finnish letter after a value", "menu_key = 1 ä\n",
       "p.toml:1:14: not TOML: Error while parsing key-value pair: expected a comment or whitespace, saw 'ä'\n"},
      {"a table header that no key starts", "[?questions]]\n",
       "p.toml:1:2: not TOML: Error while parsing key: expected bare key starting character or string delimiter, saw "
       "'?'\n"},
      {"an empty file", "",
       "p.toml:1:1: \"menu_key\" is missing: the topic whose place the pack takes, 1-4\n"
       "p.toml:1:1: \"name\" is missing: the topic's name on the main menu\n"
       "p.toml:1:1: \"title\" is missing: the title of the question screens\n"
       "p.toml:1:1: \"kind\" is missing: \"typed\" or \"choice\"\n"
       "p.toml:1:1: \"questions\" is missing: ten [[questions]]\n"},
      {"a field of the wrong type and an unknown field", "menu_key = \"1\"\n" + typed_pack().substr(13) + "nmae = 2\n",
       "p.toml:1:12: \"menu_key\" must be a whole number from 1 to 4, the topic whose place the pack takes\n"
       "p.toml:45:1: question 10: there is no field \"nmae\"\n"},
      {"nine questions", typed_pack(k_typed_question, 9),
       "p.toml:6:1: the pack has 9 questions; a topic has ten, five for each player of a two-player game\n"},
      {"a menu key beyond 4 and a name too long for the menu",
       "menu_key = 5\nname = \"Suomen maakuntien pääkaupungit\"" + typed_pack().substr(k_head.find("\ntitle")),
       "p.toml:1:12: \"menu_key\" must be a whole number from 1 to 4, the topic whose place the pack takes\n"
       "p.toml:2:8: \"name\" has 30 characters; the main menu has room for at most 19\n"},
      {"a question line past column 78",
       typed_pack("[[questions]]\nlines = [\"" + std::string(65, 'x') + "\"]\naccepted = [\"Aasiassa\"]\n"),
       "p.toml:7:10: question 1: \"lines\" 1 has 65 characters; the screen prints it from column 15 and it must "
       "end by column 78, so at most 64\n"},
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
       "p.toml:8:29: question 1: \"accepted\" 2: a tab or line break cannot stand in a screen text\n"},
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
       "p.toml:11:16: question 1, two-player wording: \"shown_answer\" \"Aasiassa/Kaukoidässä\" is not among the accepted "
       "answers (nor accepted answers joined by \"/\", nor a span \"lowest-highest\" of accepted numbers)\n"},
      {"answers that cannot be typed as they stand",
       typed_pack("[[questions]]\nlines = [\"?\"]\naccepted = [\"0\", \"Oslo, Norja\"]\n[[questions]]\nlines = "
                  "[\"?\"]\naccepted = [\" Oslo\"]\n[[questions]]\nlines = [\"?\"]\naccepted = [\"\\\"Oslo\\\"\"]\n",
                  8),
       "p.toml:8:13: question 1: \"accepted\" 1: \"0\" is how a player leaves the game, never an answer\n"
       "p.toml:11:13: question 2: \"accepted\" 1: the game drops blanks around a typed answer\n"
       "p.toml:14:13: question 3: \"accepted\" 1: the game takes a typed answer that starts with \" as quoted\n"},
      // The code page's glyphs for codes 1-31 are keys that edit or end the line.
      {"answers in glyphs that the keyboard gives as keys",
       typed_pack("[[questions]]\nlines = [\"?\"]\naccepted = [\"La♪\"]\n[[questions]]\nlines = [\"?\"]\naccepted = "
                  "[\"◘x\"]\n[[questions]]\nlines = [\"?\"]\naccepted = [\"a○b\"]\n[[questions]]\nlines = [\"?\"]\n"
                  "accepted = [\"ok\", \"☺\"]\n",
                  7),
       "p.toml:8:13: question 1: \"accepted\" 1: \"♪\" cannot be typed: its code 13 is the Enter key, which ends the "
       "line\n"
       "p.toml:11:13: question 2: \"accepted\" 1: \"◘\" cannot be typed: its code 8 is the Backspace key, which takes "
       "back a letter\n"
       "p.toml:14:13: question 3: \"accepted\" 1: \"○\" cannot be typed: its code 9 is the Tab key, which types a "
       "blank\n"
       "p.toml:17:19: question 4: \"accepted\" 2: \"☺\" cannot be typed: its code 1 is a control key, which the line "
       "input passes over\n"},
      {"a missing answer list", typed_pack("[[questions]]\nlines = [\"Missä on Kiina?\"]\n"),
       "p.toml:6:1: question 1: \"accepted\" is missing: a typed question lists the answers that count as right\n"},
      {"a hint in a choice pack", choice_pack("[[questions]]\nlines = [\"?\"]\nhint = \"a\"\noptions = [\"a\", \"b\", "
                                              "\"c\"]\nright_option = \"b\"\n"),
       "p.toml:9:8: question 1: a hint belongs to typed questions; a choice question shows none\n"},
      {"a title that does not fit with its underline", "title_column = 70\n" + typed_pack(),
       "p.toml:1:16: \"title\" would stand in columns 70-84; with its underline, one column wider on each side, it "
       "must stand within columns 2-78\n"},
      // TOML puts a field written after the first [[questions]] into the last question.
      {"a field of the whole pack written under a question", typed_pack() + "title_column = 20\n",
       "p.toml:45:1: question 10: there is no field \"title_column\" in a question; the fields of the whole pack "
       "stand before the first [[questions]]\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(faults_of(c.pack), c.faults) << c.what << "\n" << c.pack;
}

TEST(Pack, EveryBuiltInTopicWrittenAsAPackReadsBackToItsBanks) {
  struct Topic {
    int menu_key;
    const TopicBank& (*single)();
    const TopicBank& (*two_player)();
  };
  const Topic topics[] = {
      {1, bank_maantieto, duel_bank_maantieto},
      {2, bank_urheilu, duel_bank_urheilu},
      {3, bank_tietotekniikka, duel_bank_tietotekniikka},
      {4, bank_yleistieto, duel_bank_yleistieto},
  };
  for (const Topic& t : topics) {
    const std::string text = export_pack(t.menu_key, t.single(), t.two_player());
    const PackReading r = read_pack(text);
    ASSERT_TRUE(r.pack) << describe_faults("export", r.faults) << text;
    EXPECT_EQ(r.pack->menu_key, t.menu_key);
    for (const auto& [read, built_in] : {std::pair{&r.pack->single, &t.single()},
                                         std::pair{&r.pack->two_player, &t.two_player()}}) {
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
        EXPECT_EQ(a.shown_answer, b.shown_answer);
      }
    }
  }
}

TEST(Pack, ExportedTextIsWhatAnAuthorStartsFrom) {
  const std::string text = export_pack(2, bank_urheilu(), duel_bank_urheilu());
  // Written forms only, the shown answer where it is not the first of them, and the
  // two-player wording where it differs.
  EXPECT_NE(text.find("\n[[questions]]  # 3\n"
                      "lines = [\"Mikä on Euroopan jalkapalloliiton lyhenne?\"]\n"
                      "accepted = [\"UEFA\", \"Uefa\"]\n"
                      "[questions.two_player]\n"
                      "shown_answer = \"Uefa\"\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("accepted = [\"14\", \"15\", \"16\"]\nshown_answer = \"14-16\"\n"), std::string::npos) << text;
  EXPECT_NE(export_pack(3, bank_tietotekniikka(), duel_bank_tietotekniikka()).find("\ntitle_column = 22\n"),
            std::string::npos);
}

// The complete example that pack authors copy: the README's and the manual page's, the same.
std::string example_in(const std::string& document, std::string_view section, std::string_view open,
                       std::string_view close) {
  const std::size_t at = document.find(section);
  const std::size_t start = document.find(open, at == std::string::npos ? document.size() : at);
  if (start == std::string::npos) return {};
  const std::size_t end = document.find(close, start + open.size());
  return document.substr(start + open.size(), end - start - open.size());
}

TEST(Pack, TheExampleOfTheReadmeAndTheManualPageIsAGoodPack) {
  const std::string readme = example_in(test::read_bytes(std::string(KY_SOURCE_DIR) + "/README.md"),
                                        "## Own questions", "```toml\n", "```");
  const PackReading r = read_pack(readme);
  ASSERT_TRUE(r.pack) << describe_faults("README.md", r.faults) << readme;
  const Question& q = r.pack->single.questions[0];
  EXPECT_EQ(utf8(q.lines[0]), "Missä maanosassa Kiina on?");
  EXPECT_EQ(utf8_list(q.accepted), (std::vector<std::string>{"Aasiassa", "aasiassa", "AASIASSA"}));

  std::string manual = example_in(test::read_bytes(std::string(KY_SOURCE_DIR) + "/dist/kysymora.6.in"),
                                  ".SH QUESTION PACKS", ".nf\n", ".fi\n");
  for (const auto& [escape, text] : {std::pair{"\\[:a]", "ä"}, std::pair{"\\[:o]", "ö"}, std::pair{"\\-", "-"},
                                     std::pair{"\\(aq", "'"}, std::pair{"\\e", "\\"}}) {
    for (std::size_t at; (at = manual.find(escape)) != std::string::npos;) manual.replace(at, std::strlen(escape), text);
  }
  EXPECT_EQ(manual, readme);
}

TEST(Pack, FilesThatAreNoPack) {
  test::TempDir dir;
  const auto big = dir.path() / "big.toml";
  test::write_bytes(big, std::string(k_largest_pack + 1, '#'));
  for (const auto& [file, fault] : {std::pair{dir.path() / "missing.toml", "there is no such file"},
                                    std::pair{dir.path(), "not a file but a directory or device"},
                                    std::pair{big, "larger than a pack can be (1 MiB)"}}) {
    const PackReading r = read_pack_file(file);
    EXPECT_FALSE(r.pack);
    EXPECT_EQ(describe_faults("f", r.faults), "f: " + std::string(fault) + "\n");
  }
  const auto good = dir.path() / "good.toml";
  test::write_bytes(good, typed_pack());
  EXPECT_TRUE(read_pack_file(good).pack);
}

// The parser descends into dotted keys, headers and nested values by recursion: a text far
// deeper than a pack is refused before it reaches it, at the place where it goes too deep,
// while dots, brackets and braces inside strings and comments count for nothing.
TEST(Pack, TextsNestedBeyondAnyPackAreRefusedBeforeTheParser) {
  const std::string deep_fault = "tables, lists and the parts of dotted keys nest more than 64 deep here; a pack needs five";
  std::string parts;
  for (int i = 0; i < 140000; ++i) parts += i == 0 ? "a" : ".a";
  const struct {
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
  for (const auto& c : deep) {
    const std::vector<PackFault> faults = read_pack(c.text).faults;
    ASSERT_EQ(faults.size(), 1u) << c.what;
    EXPECT_EQ(faults[0].message, deep_fault) << c.what;
    EXPECT_EQ(std::to_string(faults[0].line) + ":" + std::to_string(faults[0].column), c.at) << c.what;
  }
  // Dots, brackets and braces where they nest nothing: a good pack.
  const std::string dots(60, '.');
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
  const auto repeat = [](char c, std::size_t n) { return std::string(n, c); };
  const std::string typed_answer = "K" + repeat('k', 55);  // 56 characters from column 23
  const std::string shown_answer = "V" + repeat('v', 41);  // 42 characters from column 37
  std::vector<std::string> lines;                          // 64 characters from column 15
  for (char c = 'a'; c < 'a' + 11; ++c) lines.push_back(repeat(c, 63) + "?");
  const std::vector<std::string> options = {repeat('x', 62), repeat('y', 62), repeat('z', 62)};  // from column 17
  const auto toml_list = [](const std::vector<std::string>& texts) {
    std::string out = "[";
    for (const std::string& t : texts) out += (out.size() > 1 ? ", \"" : "\"") + t + "\"";
    return out + "]";
  };
  const std::vector<std::string> ten_lines(lines.begin(), lines.begin() + 10);
  std::string typed = "menu_key = 1\nname = \"" + repeat('N', 19) + "\"\ntitle = \"T\"\nkind = \"typed\"\n";
  typed += "[[questions]]\nlines = " + toml_list(ten_lines) + "\nhint = \"" + repeat('h', 64) + "\"\naccepted = [\"" +
           typed_answer + "\", \"Lyhyt\"]\nshown_answer = \"Lyhyt\"\n";
  typed += "[[questions]]\nlines = [\"Kysymys?\"]\naccepted = [\"" + shown_answer + "\"]\n";
  std::string choice = "menu_key = 3\nname = \"C\"\ntitle = \"C\"\nkind = \"choice\"\n";
  choice +=
      "[[questions]]\nlines = " + toml_list(lines) + "\noptions = " + toml_list(options) + "\nright_option = \"a\"\n";
  for (int n = 2; n <= 10; ++n) {
    if (n > 2) typed += "[[questions]]\nlines = [\"Kysymys?\"]\naccepted = [\"Vastaus\"]\n";
    choice += "[[questions]]\nlines = [\"Kysymys?\"]\noptions = [\"a\", \"b\", \"c\"]\nright_option = \"a\"\n";
  }
  ASSERT_TRUE(read_pack(typed).pack) << describe_faults("typed", read_pack(typed).faults);
  ASSERT_TRUE(read_pack(choice).pack) << describe_faults("choice", read_pack(choice).faults);
  // And one character or one row more is refused, each limit for itself.
  const auto one_more = [](std::string pack, const std::string& text, const std::string& more) {
    pack.replace(pack.find(text), text.size(), text + more);
    return pack;
  };
  for (const std::string& text : {lines[0], repeat('h', 64), typed_answer, shown_answer, repeat('N', 19)}) {
    EXPECT_FALSE(read_pack(one_more(typed, text, "x")).pack) << text;
  }
  EXPECT_FALSE(read_pack(one_more(choice, options[0], "x")).pack);
  EXPECT_FALSE(read_pack(one_more(choice, lines[10], "\", \"?")).pack);

  test::GameDir game;
  game.set_settings("PC", "OFF");
  const std::filesystem::path typed_file = game.temp().path() / "typed.toml";
  const std::filesystem::path choice_file = game.temp().path() / "choice.toml";
  test::write_bytes(typed_file, typed);
  test::write_bytes(choice_file, choice);
  game.options = {"--pack", typed_file.string(), "--pack", choice_file.string()};
  ASSERT_EQ(
      game.play("{SHOT menu}11{SHOT typed}" + typed_answer + "{SHOT answer}\n x\n{SHOT wrong} 0\n132{SHOT duel}"),
      3)
      << game.output();

  const auto ends_in_78 = [](const test::Shot& shot, int row, int col, const std::string& text) {
    EXPECT_EQ(shot.text(row, col, static_cast<int>(text.size())), text) << "row " << row;
    EXPECT_EQ(shot.row(row).size(), 78u) << "row " << row;
  };
  const auto menu = game.shot("menu");
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->row(11), "                1. " + repeat('N', 19));  // ending a blank before column 40
  const auto typed_shot = game.shot("typed");
  ASSERT_TRUE(typed_shot);
  for (int i = 0; i < 10; ++i) ends_in_78(*typed_shot, 6 + i, 15, lines[static_cast<std::size_t>(i)]);
  ends_in_78(*typed_shot, 16, 15, repeat('h', 64));
  const auto answer = game.shot("answer");
  ASSERT_TRUE(answer);
  ends_in_78(*answer, 19, 15, "Vastaus:" + typed_answer);
  const auto wrong = game.shot("wrong");
  ASSERT_TRUE(wrong);
  ends_in_78(*wrong, 21, 22, "Oikea vastaus: " + shown_answer);
  const auto duel = game.shot("duel");
  ASSERT_TRUE(duel);
  EXPECT_EQ(duel->row(2), "                             PELAAJA 1");
  for (int i = 0; i < 11; ++i) ends_in_78(*duel, 7 + i, 15, lines[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 3; ++i) {
    ends_in_78(*duel, 18 + i, 15,
               std::string(1, static_cast<char>('a' + i)) + ")" + options[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(duel->row(24), "              Vastaus:");
  EXPECT_EQ(duel->row(25), "");
}

}  // namespace
}  // namespace ky
