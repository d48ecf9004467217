// Packs in GIFT, Aiken and spreadsheets: Moodle's own kinds of question each read or refused
// with its reason, the formats' details a teacher's file has (escapes, categories, markers,
// quoted cells, separators, encodings), the faults at their places, and every built-in topic
// written in each format and read back to the same questions.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.hpp"
#include "pack/formats.hpp"
#include "pack/pack.hpp"
#include "quiz/banks.hpp"
#include "quiz/duel_banks.hpp"
#include "tests/quiz_bank_list.hpp"

namespace ky {
namespace {

// Nine good short answers after the question under test, so that the pack has its ten.
std::string gift_pack(std::string_view first, std::string_view rest = "Missä maanosassa Kiina on?{=Aasiassa}\n") {
  std::string out = std::string(first) + "\n\n";
  for (int i = 0; i < 9; ++i) out += std::string(rest) + "\n\n";
  return out;
}

// The file name here only heads the printed lines. It need not be the name the pack was read
// under, which can decide the topic's name.
std::string faults(const PackReading& r, std::string_view file = "p.gift") { return describe_faults(file, r.faults); }
std::string warnings(const PackReading& r, std::string_view file = "p.gift") {
  return describe_warnings(file, r.warnings);
}

// The 0 leaves the menu key to the file or the rule, as when no topic option is given; the file
// name serves for the topic's name if the text has none.
PackReading gift(const std::string& text) { return read_gift(text, {0, "maanosat.gift"}); }

// The packs hold code page 437 text, and the expected strings in this source are UTF-8.
std::vector<std::string> utf8_of(const std::vector<std::string_view>& cp437) {
  std::vector<std::string> out;
  for (const std::string_view s : cp437) out.push_back(utf8_from_cp437(s));
  return out;
}

// Each kind of question of Moodle's GIFT documentation, as a teacher's export has it: the
// two the game plays are read, every other refused with its reason at its brace.
TEST(GiftReader, MoodlesKindsOfQuestionAreReadOrRefusedWithTheirReasons) {
  // The fault is a part of the expected message, so some cases give the place and the full reason
  // and others only the start of the reason. Columns count characters, not bytes: in "Onko aurinko
  // tähti?{T#Oikein}" the brace is at 20, although the two bytes of "ä" put it at byte 21.
  struct Case {
    std::string_view question;
    std::string_view fault;  // empty: read
  } cases[] = {
      // multiple choice of three, with the right one anywhere
      {"Kuka on haudattu Grantin hautaan?{~Grant ~Jefferson =ei kukaan}", ""},
      {"Japanin kirjoitusmerkit ovat alun perin mistä maasta? {\n  ~Intiasta\n  =Kiinasta\n  ~Koreasta\n}", ""},
      // short answer, several accepted
      {"Kaksi plus kaksi on kuinka paljon?{=neljä =4}", ""},
      // missing word: the answers stand where the word is missing
      {"Grant on {~haudattu =kätketty ~elossa} Grantin haudassa.", ""},
      {"Grant on haudattu Grantin hautaan.{FALSE}",
       "1:35: question 1: a true/false question: the game asks for a typed answer or one of three options; write it "
       "as a choice of three or a short answer"},
      {"Onko aurinko tähti?{T#Oikein}", "1:20: question 1: a true/false question"},
      {"Minä vuonna Grant syntyi?{#1822:5}",
       "1:26: question 1: a numeric question ({#…}): the game compares answers as written; write the number as a "
       "short answer, {=7}"},
      {"Mikä on piin arvo?{#3.14159:0.0005}", "question 1: a numeric question"},
      {"Anna luku väliltä 1-5{#1..5}", "question 1: a numeric question"},
      {"Yhdistä maa ja pääkaupunki. {\n=Kanada -> Ottawa\n=Italia -> Rooma\n=Japani -> Tokio\n}",
       "1:29: question 1: a matching question (->): the game asks one answer at a time"},
      {"Kirjoita essee Suomen historiasta.{}",
       "1:35: question 1: an essay question ({}): the game cannot judge a free answer"},
      {"Tämä on vain kuvaus ilman kysymystä.",
       "1:1: question 1: a text without answers in braces {…}, which Moodle shows as a description: the game only "
       "asks questions"},
      {"Mikä maa on Aasiassa?{~Ruotsi ~Kiina =Japani ~Norja}",
       "1:22: question 1: the game shows three options, a, b and c; this has four"},
      {"Onko tämä totta?{=Kyllä ~Ei}", "1:17: question 1: the game shows three options, a, b and c; this has two"},
      {"Mitkä ovat alkulukuja?{~%50%Kaksi ~%50%Kolme ~%-100%Neljä}",
       "1:23: question 1: several right options: the game takes one right option of three"},
      {"Mikä on Ruotsin pääkaupunki?{=Tukholma ~%50%Göteborg ~Malmö}",
       "1:29: question 1: partial credit (%50%): the game's answer is right or wrong"},
      {"Kuka keksi puhelimen?{=%50%Bell =Meucci}", "question 1: partial credit (%50%)"},
      {"Mikä on Suomen pääkaupunki?{~Turku ~Tampere ~Oulu}",
       "1:28: question 1: no right option: mark the right one with \"=\""},
      {"Valitse kaksi?{=a =b ~c}", "question 1: several right options"},
      {"Avaamaton {=Aasiassa", "1:11: question 1: the answers' \"{\" is not closed by \"}\" before the blank line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    // The nine fillers must be of the same kind as the question under test. A topic that mixes
    // typed and choice questions is refused, so with the wrong filler the cases meant to be read
    // would fail for another reason.
    const bool choice = std::string_view(c.question).find('~') != std::string_view::npos;
    const PackReading r = gift(gift_pack(c.question, choice ? "Mikä on LCD?{=Näyttö ~Asema ~Kone}\n"
                                                            : "Missä maanosassa Kiina on?{=Aasiassa}\n"));
    if (c.fault.empty()) {
      EXPECT_TRUE(r.pack) << faults(r);
    } else {
      EXPECT_FALSE(r.pack);
      // Searched for, not compared whole, because the message starts with the file name and may go
      // on after the part given.
      EXPECT_NE(faults(r).find(c.fault), std::string::npos) << faults(r);
    }
  }
}

TEST(GiftReader, ReadsTitlesCommentsCategoriesEscapesAndMarkers) {
  // Doubled backslashes are one in the file: \= \{ \} and \: are escaped signs, and \n written out
  // is a break the teacher asked for, unlike the real newline inside question 1.
  const std::string text =
      "// Moodle's export starts so\n"
      "$CATEGORY: $course$/top/Maanosat ja meret\n"
      "\n"
      "::Kiina::[plain]Missä maanosassa\nKiina on?{\n"
      "  =Aasiassa#Hyvä!\n"
      "  =Idässä\n"
      "  ####Kiina on Aasiassa.\n"
      "}\n"
      "\n"
      "[html]<p>Mikä on <b>1 \\= 1</b> &amp; \\{2\\}\\: tosi?</p>{=Kyllä}\n"
      "\n"
      "[markdown]Mikä on **suurin** maanosa?{=Aasia}\n"
      "\n"
      "Mikä maanosa on kokonaan\\neteläisellä pallonpuoliskolla?{=Etelämanner}\n"
      "\n"
      "Minkä maanosan valtio Brasilia on? Tämä rivi on niin pitkä, että se ei mahdu yhdelle riville vaan "
      "rivittyy sanojen kohdalta {=Etelä-Amerikan}\n"
      "\n"
      "Kuudes?{=6}\n\nSeitsemäs?{=7}\n\nKahdeksas?{=8}\n\nYhdeksäs?{=9}\n\nKymmenes?{=10}\n";
  const PackReading r = gift(text);
  ASSERT_TRUE(r.pack) << faults(r);
  const Pack& p = *r.pack;
  // The category's last part becomes the name and wins over the file name, which would have given
  // "Maanosat".
  EXPECT_EQ(utf8_from_cp437(p.single.name), "Maanosat ja meret");
  // The 17 characters of the name, set with a space between each, are 33 wide. Counted from 0,
  // column 34 is 33, and half the width is 16, so the title starts after 17 spaces. The u makes
  // the result unsigned, like the position it is compared with.
  EXPECT_EQ(utf8_from_cp437(p.single.title).find_first_not_of(' '), 33 - 16u);  // centred on column 34
  // No key is given anywhere, so the rule chooses: the typed packs here get 1, the choice packs
  // further down 4.
  EXPECT_EQ(p.menu_key, 1);
  // The title between the double colons and the [plain] marker are gone, and the file's line break
  // has become a space.
  EXPECT_EQ(utf8_of(p.pool[0].lines), (std::vector<std::string>{"Missä maanosassa Kiina on?"}));
  EXPECT_EQ(utf8_of(p.pool[0].accepted).front(), "Aasiassa");
  // The HTML tags are dropped and &amp; is decoded, and the escaped signs survive as plain
  // characters instead of opening an answer block.
  EXPECT_EQ(utf8_of(p.pool[1].lines), (std::vector<std::string>{"Mikä on 1 = 1 & {2}: tosi?"}));
  EXPECT_EQ(utf8_of(p.pool[2].lines), (std::vector<std::string>{"Mikä on suurin maanosa?"}));
  // The written-out \n splits the question at that point, although it would have fitted on one
  // row.
  EXPECT_EQ(utf8_of(p.pool[3].lines),
            (std::vector<std::string>{"Mikä maanosa on kokonaan", "eteläisellä pallonpuoliskolla?"}));
  // Wrapping keeps words whole: the first row has 64 characters, and the next word, "se", would
  // have made it 67.
  EXPECT_EQ(utf8_of(p.pool[4].lines),
            (std::vector<std::string>{"Minkä maanosan valtio Brasilia on? Tämä rivi on niin pitkä, että",
                                      "se ei mahdu yhdelle riville vaan rivittyy sanojen kohdalta"}));
  EXPECT_EQ(warnings(r), "p.gift:5:10: warning: question 1: the feedback after \"#\" is left out: the game shows "
                         "only right or wrong\n");
}

TEST(GiftReader, FaultsStandAtTheirPlacesInTheFile) {
  // The checker's faults, at the character in the file: a text too long for the screen's rows
  // and a character the game lacks.
  std::string rows(12 * 65, 'x');
  // Puts a space at every 65th character, which leaves twelve words of 64 letters. No two of them
  // fit on one row, so wrapping yields 12 rows, one over the limit of 11.
  for (std::size_t i = 64; i < rows.size(); i += 65) rows[i] = ' ';
  const PackReading r = gift(gift_pack("Maksaako se 5 €?{=Kyllä}") + "\n" + rows + "{=Ei}\n");
  EXPECT_EQ(faults(r),
            "p.gift:1:15: question 1: \"lines\" 1: \"€\" is not in the game's character set (code page 437)\n"
            "p.gift:31:1: question 11: \"lines\" has 12 texts; a question has 1 to 11 lines\n");
  // A topic is typed or choice: the first of each named.
  const PackReading mixed = gift(gift_pack("Mikä on LCD?{=Näyttö ~Asema ~Kone}"));
  EXPECT_EQ(faults(mixed), "p.gift: a topic's questions are all typed or all choice: question 2 has a typed answer "
                           "and question 1 options to choose from\n");
}

TEST(GiftReader, TheRuleFillsThePlaceNameAndTitleAndTheFileAndOptionOverrideIt) {
  const std::string ten = gift_pack("Mikä on LCD?{=Näyttö ~Asema ~Kone}", "Mikä on ROM?{~Muisti =Lukumuisti ~Levy}\n");
  // Only the last part of the path counts: the extension goes, underscores become spaces and the
  // first letter is capital. That leaves 20 characters, and the name is cut to 19, losing the
  // final "t"; the title is spaced out from the cut name.
  PackReading r = read_gift(ten, {0, "/koulu/laitteet_ja_ohjelmat.gift"});
  ASSERT_TRUE(r.pack) << faults(r);
  EXPECT_EQ(r.pack->menu_key, 4);
  EXPECT_EQ(utf8_from_cp437(r.pack->single.name), "Laitteet ja ohjelma");  // the name's 19 characters
  EXPECT_EQ(utf8_from_cp437(r.pack->single.title).substr(r.pack->single.title.find_first_not_of(' ')),
            "L A I T T E E T   J A   O H J E L M A");
  // Settings for the game stand in GIFT comment lines, which Moodle ignores. Column 20 counts from
  // 1, so the title has 19 spaces before it and is not centred.
  r = read_gift("// kysymora: menu_key = 3\n// kysymora: name = Laitteet\n// kysymora: title_column = 20\n"
                "$CATEGORY: Moodlen luokka\n" + ten,
                {0, "x.gift"});
  ASSERT_TRUE(r.pack) << faults(r);
  EXPECT_EQ(r.pack->menu_key, 3);
  EXPECT_EQ(utf8_from_cp437(r.pack->single.name), "Laitteet");  // the game's own line over Moodle's category
  EXPECT_EQ(utf8_from_cp437(r.pack->single.title), std::string(19, ' ') + "L A I T T E E T");
  // Three sources of the menu key in order of strength: the option, here 2, then the file's own
  // line, here 3, then the rule.
  r = read_gift("// kysymora: menu_key = 3\n" + ten, {2, "x.gift"});
  ASSERT_TRUE(r.pack);
  EXPECT_EQ(r.pack->menu_key, 2);  // --topic over the file
}

TEST(AikenReader, ReadsThreeOptionsAndRefusesOtherCountsWithTheReason) {
  std::string ten;
  // The option markers vary on purpose: both "A." and "B)" are accepted within one question.
  for (int i = 0; i < 9; ++i) ten += "Mikä puu kasvattaa käpyjä?\nA. Koivu\nB) Kuusi\nC. Tammi\nANSWER: B\n\n";
  // Here a question's line break is kept as two rows, whereas plain GIFT text joins its lines with
  // a space.
  const PackReading good = read_aiken("Mikä on Suomen\nkansalliskukka?\nA. Kielo\nB. Ruusu\nC. Ohdake\nANSWER: A\n" + ten,
                                      {0, "kasvit.txt"});
  ASSERT_TRUE(good.pack) << faults(good);
  EXPECT_EQ(good.pack->menu_key, 4);
  EXPECT_EQ(utf8_from_cp437(good.pack->single.name), "Kasvit");
  EXPECT_EQ(utf8_of(good.pack->pool[0].lines), (std::vector<std::string>{"Mikä on Suomen", "kansalliskukka?"}));
  // The answer letter is a capital in the file and is stored in lower case, as the game's option
  // keys are.
  EXPECT_EQ(good.pack->pool[1].right_option, 'b');
  struct Case {
    std::string_view question;
    std::string_view fault;
  } cases[] = {
      {"Mikä?\nA. a\nB. b\nC. c\nD. d\nANSWER: D\n", "p.txt:1:1: question 1: the game shows three options, a, b and c; this has four\n"},
      {"Mikä?\nA. a\nB. b\nANSWER: A\n", "p.txt:1:1: question 1: the game shows three options, a, b and c; this has two\n"},
      {"Mikä?\nA. a\nB. b\nC. c\nANSWER: E\n", "p.txt:5:9: question 1: \"ANSWER: E\" names none of the options\n"},
      {"Mikä?\nA. a\nC. b\nB. c\nANSWER: A\n",
       "p.txt:3:1: question 1: the option C stands where B is due: the options go A, B, C in order\n"
       "p.txt:4:1: question 1: the option B stands where C is due: the options go A, B, C in order\n"},
      {"Mikä?\nA. a\nB. b\nC. c\n\n",
       "p.txt:6:1: question 1: the options must be followed by the line \"ANSWER:\" and the right letter\n"},
  };
  // Places are line and column: in "ANSWER: E" the letter is the ninth character, hence 5:9. Two
  // swapped options give two faults, one for each line that is out of order.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    const PackReading r = read_aiken(std::string(c.question) + (c.question.ends_with("\n\n") ? "" : "\n") + ten,
                                     {0, "p.txt"});
    EXPECT_FALSE(r.pack);
    // Only the beginning is compared, cut to the expected length, so further faults after it do
    // not matter.
    EXPECT_EQ(faults(r, "p.txt").substr(0, c.fault.size()), c.fault);
  }
}

// Nine good rows after the one under test.
std::string sheet(std::string_view header, std::string_view row, std::string_view rest, char sep = ';') {
  // Rows end in CR LF. The row under test is row 2 of the sheet, after the header, which is the
  // number the faults give.
  std::string out = std::string(header) + "\r\n" + std::string(row) + "\r\n";
  for (int i = 0; i < 9; ++i) out += std::string(rest) + "\r\n";
  bool quoted = false;
  for (char& c : out) {
    // Each quote flips the state and any other character leaves it. A doubled quote inside a cell
    // flips twice and changes nothing. So the ";" in "maanosaa on; tai oli?" stays as text when
    // the separators become commas or tabs.
    quoted = quoted != (c == '"');
    if (c == ';' && !quoted) c = sep;
  }
  return out;
}

TEST(CsvReader, ReadsSeparatorsQuotedCellsAndEncodingsAsSpreadsheetsSaveThem) {
  // The same sheet in three separators must give the same question, so the reader has to find the
  // separator itself: nothing passed to it says which one is used.
  for (const char sep : {';', ',', '\t'}) {
    SCOPED_TRACE(std::string(1, sep));
    const PackReading r = read_csv(sheet("Kysymys;Vastaukset;Vihje;Näytetty vastaus",
                                         "\"Kuinka monta\nmaanosaa on; tai oli?\";6/7;\"Vastaa \"\"numeroin\"\".\";6-7",
                                         "Missä maanosassa Kiina on?;Aasiassa;;", sep),
                                   {0, "maanosat.csv"});
    ASSERT_TRUE(r.pack) << faults(r);
    // The quoted cell's line break makes two rows of the question, the doubled quotes come back
    // single, and "6/7" is two accepted answers. The shown answer "6-7" comes from its own column
    // and not from the accepted ones.
    const Question& q = r.pack->pool[0];
    EXPECT_EQ(utf8_of(q.lines), (std::vector<std::string>{"Kuinka monta", "maanosaa on; tai oli?"}));
    EXPECT_EQ(utf8_from_cp437(*q.hint), "Vastaa \"numeroin\".");
    EXPECT_EQ(utf8_from_cp437(q.shown_answer), "6-7");
    EXPECT_EQ(utf8_of(q.accepted), (std::vector<std::string>{"6", "7"}));
    EXPECT_EQ(utf8_from_cp437(r.pack->single.name), "Maanosat");
  }
  const std::string choice = sheet("Question,Option A,Option B,Option C,Right option", "Mikä on LCD?,Näyttö,Asema,Kone,A",
                                   "Mikä on ROM?,Muisti,Lukumuisti,Levy,b", ',');
  // With and without the UTF-8 byte order mark. Left in place, the mark would become part of the
  // first column's name, and "Question" would not be recognised. The right option is also read
  // from a capital A.
  for (const std::string& bytes : {"\xEF\xBB\xBF" + choice, choice}) {
    const PackReading r = read_csv(bytes, {0, "laitteet.csv"});
    ASSERT_TRUE(r.pack) << faults(r);
    EXPECT_EQ(r.pack->menu_key, 4);
    EXPECT_EQ(r.pack->pool[0].right_option, 'a');
    EXPECT_EQ(utf8_from_cp437(r.pack->pool[0].options[0]), "Näyttö");
  }
  // Saved by a spreadsheet on Finnish Windows: Windows-1252, read so with a warning.
  const PackReading windows = read_csv(sheet("Kysymys;Vastaus", "Mik\xE4 on \x80?;Euro", "Miss\xE4 Kiina on?;Aasiassa"),
                                       {0, "w.csv"});
  EXPECT_EQ(faults(windows, "w.csv"),
            "w.csv: row 2, column A: question 1: \"lines\" 1: \"€\" is not in the game's character set (code page 437)\n");
  EXPECT_TRUE(warnings(windows, "w.csv").starts_with("w.csv: warning: the file is not UTF-8: it is read as Windows-1252"))
      << warnings(windows, "w.csv");
}

TEST(CsvReader, FaultsNameTheRowAndColumnAsTheSpreadsheetShowsThem) {
  // A good row with a third cell, used under headers of differing width. The test leans on the
  // reader's making one "ä" of a letter and its combining mark, since the mark alone has no place
  // in code page 437.
  const std::string rest = "Missä Kiina on?;Aasiassa;x";
  // A cell's column is no column of the text: letters decomposed before it move nothing.
  EXPECT_EQ(faults(read_csv(sheet("Kysymys;Vastaukset;Vihje", "Ka\xCC\x88" "a\xCC\x88nto\xCC\x88?;Kahvi;€", rest), {}),
                   "s.csv"),
            "s.csv: row 2, column C: question 1: \"hint\": \"€\" is not in the game's character set (code page 437)\n");
  // The key "0" leaves the game, so a typed answer of "0" could never be given. The unknown third
  // column adds nothing here, because it is a warning and not a fault.
  EXPECT_EQ(faults(read_csv(sheet("Kysymys;Vastaukset;Muistiinpano", "Mikä on 0?;0;", rest), {}), "s.csv"),
            "s.csv: row 2, column B: question 1: \"accepted\" 1: \"0\" is how a player leaves the game, never an answer\n");
  // An unknown column does not stop the reading. Its name comes back in lower case, the form in
  // which headers are matched.
  EXPECT_TRUE(warnings(read_csv(sheet("Kysymys;Vastaukset;Muistiinpano", rest, rest), {}), "s.csv")
                  .starts_with("s.csv: warning: row 1, column C: the column \"muistiinpano\" is none the game reads: "
                               "it is left out\n"));
  // Without a question column no row can be read, so the header's fault is the only one and the
  // ten rows below add none.
  EXPECT_EQ(faults(read_csv(sheet("Teksti;Vastaukset", rest, rest), {}), "s.csv"),
            "s.csv: row 1, column A: the first row names the columns, and none is named \"kysymys\" or \"question\" "
            "(the columns: kysymys, vastaukset, vihje, näytetty vastaus; or a, b, c, oikea)\n");
  // The fault names the cell where the quote opened, not the end of the file where the search for
  // its partner ran out.
  EXPECT_EQ(faults(read_csv("Kysymys;Vastaus\n\"Avoin;x\n", {}), "s.csv"),
            "s.csv: row 2, column A: the quoted cell's \" is not closed: the rest of the file went into it\n");
  // One header may hold both the answer column and the options; each row's filled cells decide its
  // kind. Row 2 leaves the answer empty and is a choice, while the later rows stop after the
  // answer and are typed.
  EXPECT_EQ(faults(read_csv(sheet("Kysymys;Vastaus;A;B;C;Oikea", "Mikä?;;a;b;c;a", "Missä Kiina on?;Aasiassa"), {}),
                   "s.csv"),
            "s.csv: a topic's questions are all typed or all choice: question 2 has a typed answer and question 1 "
            "options to choose from\n");
}

TEST(PackFormats, AreToldApartByNameAndContent) {
  // A known extension decides whatever the text holds, in capitals too: a.toml stays TOML with a
  // GIFT question inside. A .txt file or a name without an extension is judged by its content, and
  // text that fits nothing is taken as TOML. Braces inside a quoted TOML value do not make it
  // GIFT.
  struct Case {
    std::string_view name, text;
    PackFormat format;
  } cases[] = {
      {"a.toml", "Mikä?{=x}", PackFormat::toml},
      {"a.gift", "", PackFormat::gift},
      {"a.CSV", "", PackFormat::csv},
      {"a.txt", "Mikä?\nA. a\nB. b\nC. c\nANSWER: A\n", PackFormat::aiken},
      {"a.txt", "// x\nMikä?{=x}\n", PackFormat::gift},
      {"a.txt", "Kysymys;Vastaus\nMikä?;x\n", PackFormat::csv},
      {"a", "menu_key = 1\nname = \"{x}\"\n", PackFormat::toml},
      {"a", "hello", PackFormat::toml},
  };
  for (const Case& c : cases) EXPECT_EQ(pack_format_of(c.name, c.text), c.format) << c.name << " " << c.text;
}

// Every built-in topic in each format and back: the same questions and answers, and in GIFT
// everything else too (its comment lines carry it); a spreadsheet and Aiken lose only what
// their warnings name.
TEST(PackFormats, EveryBuiltInTopicComesBackFromEachFormat) {
  for (const bank_test::TopicBanks& t : bank_test::k_topic_banks) {
    for (const PackFormat format : {PackFormat::gift, PackFormat::aiken, PackFormat::csv}) {
      SCOPED_TRACE(std::string(t.single().name) + " as " + std::string(format_name(format)));
      const TopicBank& bank = t.single();
      std::vector<std::string> lost;
      const std::string text =
          write_pack_as(format, {t.menu_key, &bank, bank.questions, t.duel().questions}, lost);
      // Aiken has only lettered options, so a typed topic cannot be written in it: the text comes
      // out empty and there is nothing to read back.
      if (format == PackFormat::aiken && bank.kind == QuestionKind::typed) {
        EXPECT_TRUE(text.empty());
        continue;
      }
      // The file is named after the topic, since Aiken and spreadsheets take the name from there.
      // They get the menu key as an option too, whereas GIFT is given 0 and has to bring the key
      // back from its own comment lines.
      const PackReading r = read_pack_as(utf8_from_cp437(bank.name) + "." + std::string(format_name(format)), text,
                                         {format == PackFormat::gift ? 0 : t.menu_key, {}});
      ASSERT_TRUE(r.pack) << faults(r) << text;
      // Text the game wrote itself must read back without a single warning, not merely without
      // faults.
      EXPECT_TRUE(r.warnings.empty()) << warnings(r);
      EXPECT_EQ(r.pack->menu_key, t.menu_key);
      // Both sides are in code page 437, so they are compared as they are, as are the questions
      // below.
      EXPECT_EQ(r.pack->single.name, bank.name);
      for (std::size_t n = 0; n < k_questions; ++n) {
        const Question& q = r.pack->pool[n];
        const Question& b = bank.questions[n];
        EXPECT_EQ(q.lines, b.lines) << n;
        EXPECT_EQ(q.accepted, b.accepted) << n;
        EXPECT_EQ(q.options, b.options) << n;
        EXPECT_EQ(q.right_option, b.right_option) << n;
        // The checks narrow by what each format can hold: Aiken ends here, with no hint or shown
        // answer, and a spreadsheet ends after those two.
        if (format == PackFormat::aiken) continue;
        EXPECT_EQ(q.hint, b.hint) << n;
        EXPECT_EQ(q.shown_answer, b.shown_answer) << n;
        if (format == PackFormat::csv) continue;
        // The two-player game has its own wording for a question, so its rows, hint and shown
        // answer are compared with the two-player bank and not with the single one.
        const Question& duel = r.pack->duel_pool[n];
        const Question& built_duel = t.duel().questions[n];
        EXPECT_EQ(duel.lines, built_duel.lines) << n;
        EXPECT_EQ(duel.hint, built_duel.hint) << n;
        EXPECT_EQ(duel.shown_answer, built_duel.shown_answer) << n;
      }
      // Only GIFT carries the title. In the other formats it is made anew from the name and may
      // differ from the built-in one in spacing or column.
      if (format == PackFormat::gift) {
        EXPECT_EQ(r.pack->single.title, bank.title);
      }
    }
  }
}

}  // namespace
}  // namespace ky
