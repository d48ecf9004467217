// The system's messages in the player's language, as a player meets them: the launcher and
// kyplay started as processes with a locale in their environment, their lines read as
// printed. English under C and under a language without a catalogue, Finnish under a Finnish
// LANGUAGE, also from an installation moved elsewhere. The game's own screens stay as they
// are under either locale: tests/stored_screens_test.cpp plays every stored script in Finnish
// too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game_fixture.hpp"

#ifdef KY_HAVE_VOIKKO
#include <libvoikko/voikko.h>
#endif

namespace ky::test {
namespace {

// The languages a player may have, as environment additions.
const std::vector<std::string> k_c = {"LC_ALL=C"};
const std::vector<std::string> k_unknown_language = {"LC_ALL=C.UTF-8", "LANGUAGE=xx"};

struct MessageCase {
  const char* what;
  std::vector<std::string> args;  // after the program
  const char* program;            // a program of the game directory as shipped, else the launcher
  const char* english;            // the whole output
  const char* finnish;
  bool succeeds = false;             // the exit status 0
  std::vector<std::string> session = {};  // the program's environment, as a launcher would set it
};

ProgramRun run_case(const MessageCase& c, std::vector<std::string> env, const fs::path& dir) {
  std::vector<std::string> args = c.args;
  if (c.program != nullptr) {
    args.insert(args.begin(), (shipped_game_dir() / c.program).string());
    if (c.session.empty()) env.emplace_back("KYSYMORA_DEVICE=");
    env.insert(env.end(), c.session.begin(), c.session.end());
    const ScopedCurrentDir in_dir(dir);
    return run_and_read(args, env);
  }
  args.insert(args.begin(), launcher_path().string());
  const ScopedCurrentDir in_dir(dir);
  return run_and_read(args, env);
}

TEST(Messages, InThePlayersLanguage) {
  // A name longer than a directory entry may be: the C library's own reason, with its ä.
  const std::string long_name(300, 'a');
  const std::string too_long_en = "kysymora: cannot create the game directory " + long_name + "/x: File name too long\n";
  const std::string too_long_fi = "kysymora: pelihakemistoa " + long_name + "/x ei voi luoda: Liian pitkä tiedostonimi\n";
  const std::vector<MessageCase> cases = {
      {"the C library's reason", {"--dir", long_name + "/x", "--headless"}, nullptr, too_long_en.c_str(),
       too_long_fi.c_str()},
      {"an option's bad value", {"--scale", "x"}, nullptr,
       "kysymora: --scale wants a whole number from 1 to 16, not x\n",
       "kysymora: --scale vaatii kokonaisluvun väliltä 1-16, ei x\n"},
      {"an ambiguous option", {"--s"}, nullptr,
       "kysymora: option --s is ambiguous: --scale, --steady, --speak, --seed, --shots, --share-pack, --site (see --help)\n",
       "kysymora: valitsin --s on moniselitteinen: --scale, --steady, --speak, --seed, --shots, --share-pack, --site (katso --help)\n"},
      {"a date of the wrong form", {"--date", "1996-12-24"}, nullptr,
       "kysymora: --date wants a day from 1980 to 2099 as MM-DD-YYYY, for example 12-24-1996, not 1996-12-24\n",
       "kysymora: --date vaatii päivän vuosilta 1980-2099 muodossa KK-PP-VVVV, esimerkiksi 12-24-1996, ei 1996-12-24\n"},
      // A day the calendar lacks is named as such, not sent back to the form it has.
      {"a day that does not exist", {"--date", "02-30-1996"}, nullptr,
       "kysymora: --date 02-30-1996: there is no such day; month 02 of 1996 has 29 days\n",
       "kysymora: --date 02-30-1996: tällaista päivää ei ole; vuoden 1996 kuussa 02 on 29 päivää\n"},
      // The number chooses the form: "1 kysymys", "2 kysymystä".
      {"a pack of one question", {"--check-pack", "yksi.toml"}, nullptr,
       "yksi.toml:5:1: error: the pack has 1 question; a pack has 10 to 500: ten for a game (five for each player of "
       "a two-player game), or more to draw ten from at random for each game\n"
       "yksi.toml: not a good pack: 1 fault\n",
       "yksi.toml:5:1: virhe: paketissa on 1 kysymys; kysymyksiä voi olla 10-500: kymmenen yhteen peliin ("
       "kaksinpelissä viisi kummallekin) tai enemmän, joista jokaiseen peliin arvotaan kymmenen\n"
       "yksi.toml: paketti ei kelpaa: 1 virhe\n"},
      // The texts of a list named in the sentence's language, the field's name beside.
      {"a pack of two questions, one with a character the screen lacks", {"--check-pack", "kaksi.toml"}, nullptr,
       "kaksi.toml:6:17: error: question 1: \"lines\" 1: \"€\" is not in the game's character set (code page 437)\n"
       "kaksi.toml:8:1: error: the pack has 2 questions; a pack has 10 to 500: ten for a game (five for each player "
       "of a two-player game), or more to draw ten from at random for each game\n"
       "kaksi.toml: not a good pack: 2 faults\n",
       "kaksi.toml:6:17: virhe: kysymys 1: kysymyksen 1. rivi (\"lines\"): \"€\" ei kuulu pelin merkistöön (koodisivu "
       "437)\n"
       "kaksi.toml:8:1: virhe: paketissa on 2 kysymystä; kysymyksiä voi olla 10-500: kymmenen yhteen peliin ("
       "kaksinpelissä viisi kummallekin) tai enemmän, joista jokaiseen peliin arvotaan kymmenen\n"
       "kaksi.toml: paketti ei kelpaa: 2 virhettä\n"},
      // A value of the wrong type, named in the player's language, also in a two-player wording.
      {"values of the wrong type", {"--check-pack", "tyypit.toml"}, nullptr,
       "tyypit.toml:2:8: error: \"name\" must be a text in double quotes, not a whole number\n"
       "tyypit.toml:5:1: error: the pack has 1 question; a pack has 10 to 500: ten for a game (five for each player "
       "of a two-player game), or more to draw ten from at random for each game\n"
       "tyypit.toml:9:8: error: question 1, two-player wording: \"hint\" must be a text in double quotes, not a "
       "list\n"
       "tyypit.toml: not a good pack: 3 faults\n",
       "tyypit.toml:2:8: virhe: \"name\" on oltava teksti lainausmerkeissä, ei kokonaisluku\n"
       "tyypit.toml:5:1: virhe: paketissa on 1 kysymys; kysymyksiä voi olla 10-500: kymmenen yhteen peliin ("
       "kaksinpelissä viisi kummallekin) tai enemmän, joista jokaiseen peliin arvotaan kymmenen\n"
       "tyypit.toml:9:8: virhe: kysymys 1, kahden pelaajan sanamuoto: \"hint\" on oltava teksti lainausmerkeissä, ei "
       "luettelo\n"
       "tyypit.toml: paketti ei kelpaa: 3 virhettä\n"},
      // A pack that is not there is a wrong command line, whatever the language says.
      {"a pack that is not there", {"--check-pack", "./puuttuu.toml"}, nullptr,
       "kysymora: ./puuttuu.toml: there is no such file\n", "kysymora: ./puuttuu.toml: tiedostoa ei löydy\n"},
      // A warning of a good pack, its values in the translation's own order.
      {"a warning", {"--check-pack", "varoitus.toml"}, nullptr,
       "varoitus.toml:7:13: warning: question 1: \"accepted\" 1: \"aasiassa\" is all in lower case, so a player "
       "who types \"Aasiassa\" is refused; write \"Aasiassa\", which accepts \"Aasiassa\", \"aasiassa\" and "
       "\"AASIASSA\"\n"
       "varoitus.toml: a good pack: \"Maanosat\" in the place of topic 1, Maantieto\n",
       "varoitus.toml:7:13: varoitus: kysymys 1: 1. hyväksytty vastaus (\"accepted\"): \"aasiassa\" on kokonaan pienin kirjaimin, joten "
       "pelaajan vastaus \"Aasiassa\" hylätään; kirjoita \"Aasiassa\", jolloin hyväksytään \"Aasiassa\", "
       "\"aasiassa\" ja \"AASIASSA\"\n"
       "varoitus.toml: hyvä paketti: \"Maanosat\" aiheen 1, Maantieto, paikalla\n",
       true},
      {"a kyplay line", {"puuttuu.wav"}, "kyplay", "kyplay: puuttuu.wav: there is no such file\n",
       "kyplay: puuttuu.wav: tiedostoa ei löydy\n"},
      {"kyplay's usage", {}, "kyplay", "usage: kyplay FILE.WAV\n", "käyttö: kyplay TIEDOSTO.WAV\n"},
      // A fault of a key script names its place, and shows a control character by its code.
      {"a key script's fault", {"--headless", "--keys", "vika.keys"}, nullptr,
       "kysymora: unknown key {U+009B2J} at byte offset 1 of the key script (shown by code: U+009B a control "
       "character)\n",
       "kysymora: näppäinsarjan tavusiirtymässä 1 on tuntematon näppäin {U+009B2J} (näytetty koodina: U+009B "
       "ohjausmerkki)\n"},
      {"a session that no launcher made", {}, "kysf30.exe",
       "kysymora: KYSYMORA_DEVICE_FD names no open socket to the device\n",
       "kysymora: KYSYMORA_DEVICE_FD ei nimeä laitteen avointa pistoketta\n", false,
       {"KYSYMORA_DEVICE=remote", "KYSYMORA_DEVICE_FD=99"}},
      {"a malformed field of a session", {}, "kysf30.exe",
       "kysymora: KYSYMORA_SEED wants a whole number from 0 to 9999999999999999999, not 12x\n",
       "kysymora: KYSYMORA_SEED vaatii kokonaisluvun väliltä 0-9999999999999999999, ei 12x\n", false,
       {"KYSYMORA_DEVICE=headless", "KYSYMORA_SEED=12x"}},
  };
  const TempDir dir;
  const std::string pack = "menu_key = 1\nname = \"Maanosat\"\ntitle = \"M A A N O S A T\"\nkind = \"typed\"\n";
  write_bytes(dir.path() / "yksi.toml", pack + "[[questions]]\nlines = [\"Missä?\"]\naccepted = [\"Tässä\"]\n");
  write_bytes(dir.path() / "kaksi.toml", pack +
                                             "[[questions]]\nlines = [\"Hinta €?\"]\naccepted = [\"5\"]\n"
                                             "[[questions]]\nlines = [\"Missä?\"]\naccepted = [\"Tässä\"]\n");
  write_bytes(dir.path() / "tyypit.toml", "menu_key = 1\nname = 5\ntitle = \"M A A N O S A T\"\nkind = \"typed\"\n"
                                          "[[questions]]\nlines = [\"Missä?\"]\naccepted = [\"Tässä\"]\n"
                                          "[questions.two_player]\nhint = [\"Yksi sana\"]\n");
  std::string ten = pack + "[[questions]]\nlines = [\"Missä maanosassa Kiina on?\"]\naccepted = [\"aasiassa\"]\n";
  for (int i = 2; i <= 10; ++i) {
    ten += "[[questions]]\nlines = [\"Kysymys " + std::to_string(i) + "?\"]\naccepted = [\"Vastaus\"]\n";
  }
  write_bytes(dir.path() / "varoitus.toml", ten);
  write_bytes(dir.path() / "vika.keys", "1{\xC2\x9B" "2J}");
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& env : {k_c, k_unknown_language}) {
      const ProgramRun run = run_case(c, env, dir.path());
      EXPECT_EQ(run.status == 0, c.succeeds) << run.status;
      EXPECT_EQ(run.output, c.english) << env.back();
    }
    const ProgramRun run = run_case(c, k_finnish, dir.path());
    EXPECT_EQ(run.status == 0, c.succeeds) << run.status;
    EXPECT_EQ(run.output, c.finnish);
  }
}

// The TOML library has no catalogue: the faults of the syntax that a pack's author meets are
// told in our words, in the player's language; what only its own words tell stays English
// behind a frame in the player's language.
TEST(Messages, TomlSyntaxFaultsInThePlayersLanguage) {
  const struct {
    const char* what;
    const char* pack;
    const char* english;  // the fault, without its place and the closing words
    const char* finnish;
  } cases[] = {
      {"a missing \"=\"", "name \"Maanosat\"\n", "1:6: \"=\" is missing between the field's name and its value",
       "1:6: kentän nimen ja arvon välistä puuttuu \"=\""},
      {"a Finnish letter in a field's name", "nimiö = 1\n",
       "1:5: a field's name holds only the letters a-z and A-Z, digits, \"_\" and \"-\", not \"ö\"",
       "1:5: kentän nimessä voi olla vain kirjaimia a-z ja A-Z, numeroita sekä merkkejä \"_\" ja \"-\", ei \"ö\""},
      {"an unterminated text", "menu_key = 1\nname = \"Maanosat\n",
       "2:8: the text that starts here has no closing quote: end it with \" on the same line",
       "2:8: tästä alkavalta tekstiltä puuttuu loppulainausmerkki: päätä se merkkiin \" samalla rivillä"},
      {"a bad escape", "name = \"C:\\peli\"\n",
       "1:12: \"\\p\" is no escape sequence: a backslash \\ in a text starts one, such as \\\" for a quote; write \\\\ "
       "for a backslash itself",
       "1:12: \"\\p\" ei ole ohjaussarja: kenoviiva \\ aloittaa tekstissä ohjaussarjan, kuten \\\" lainausmerkille; itse "
       "kenoviiva kirjoitetaan \\\\"},
      {"a duplicate field", "menu_key = 1\nmenu_key = 2\n",
       "2:12: the field \"menu_key\" is given a second time here: a field stands once in the pack's head and once in "
       "each question, and each question starts with its own [[questions]]",
       "2:12: kenttä \"menu_key\" annetaan tässä toisen kerran: kenttä on kerran paketin alussa ja kerran kussakin "
       "kysymyksessä, ja jokainen kysymys alkaa omalla otsakkeellaan [[questions]]"},
      {"a stray comma in a list", "accepted = [\"Aasiassa\",,\"Aasia\"]\n",
       "1:24: a comma stands where a value of the list belongs: one comma parts two values",
       "1:24: pilkku on luettelon arvon paikalla: kahden arvon välissä on yksi pilkku"},
      {"what only the library's words tell", "two_player = { hint = \"a\" lines = [\"b\"] }\n",
       "1:27: not TOML: Error while parsing inline table: expected comma or closing '}', saw 'l'",
       "1:27: ei TOMLia: Error while parsing inline table: expected comma or closing '}', saw 'l'"},
  };
  const TempDir dir;
  const std::string pack = (dir.path() / "p.toml").string();
  // The fault's place, the label, the fault.
  const auto labelled = [](std::string_view fault, std::string_view label) {
    const std::size_t text = fault.find(": ") + 2;
    return std::string(fault.substr(0, text)) + std::string(label) + std::string(fault.substr(text));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_bytes(pack, c.pack);
    for (const auto& env : {k_c, k_unknown_language}) {
      const ProgramRun run = launch({"--check-pack", pack}, env);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.output, pack + ":" + labelled(c.english, "error: ") +
                                " (the file is read no further than this, so more faults may follow it)\n" + pack +
                                ": not a good pack: 1 fault\n");
    }
    const ProgramRun run = launch({"--check-pack", pack}, k_finnish);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, pack + ":" + labelled(c.finnish, "virhe: ") +
                              " (tiedostoa ei lueta tätä pidemmälle, joten sen jälkeen voi olla lisää virheitä)\n" +
                              pack + ": paketti ei kelpaa: 1 virhe\n");
  }
}

// --help in Finnish keeps its columns: every option and its value start a line, every text
// starts in the help column, and no line is wider than a terminal.
TEST(Messages, HelpInFinnishKeepsItsColumns) {
  const ProgramRun english = launch({"--help"});
  const ProgramRun finnish = launch({"--help"}, k_finnish);
  ASSERT_EQ(finnish.status, 0);
  EXPECT_EQ(finnish.output.rfind("Käyttö: kysymora [valitsimet] [PAKETTI.toml...]\n", 0), 0U) << finnish.output;
  EXPECT_NE(finnish.output.find("  --dir PELIHAKEMISTO    pelihakemisto (oletus: $XDG_DATA_HOME/kysymora); uusi\n"),
            std::string::npos)
      << finnish.output;
  const auto option_lines = [](const std::string& text) {
    std::vector<std::string> options;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("  -", 0) == 0) options.push_back(line.substr(0, line.find(' ', line.find("--"))));
      // The columns count characters: a value's "Ä" is one column of two bytes.
      std::string columns;
      for (std::size_t i = 0; i < line.size();) {
        const std::size_t from = i;
        next_utf8(line, i);
        columns += i - from == 1 ? line[from] : 'x';
      }
      if (columns.rfind("  ", 0) == 0 && columns.size() > 25) {
        EXPECT_EQ(columns[24], ' ') << "in the help column: " << line;
        EXPECT_NE(columns[25], ' ') << "in the help column: " << line;
      }
    }
    return options;
  };
  EXPECT_EQ(option_lines(finnish.output), option_lines(english.output));
  // A terminal's 80 columns hold every line, in either language: a character is a column,
  // whatever its UTF-8 takes.
  for (const std::string* output : {&english.output, &finnish.output}) {
    std::istringstream in(*output);
    for (std::string line; std::getline(in, line);) {
      const auto columns = std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; });
      EXPECT_LE(columns, 80) << line;
    }
  }
}

// The statically linked launcher finds the catalogue relative to itself, as an installation
// lays it out (games/kysymora beside share/locale/), wherever the installation was moved.
TEST(Messages, AMovedInstallationFindsItsCatalogue) {
  const TempDir prefix;
  fs::create_directories(prefix.path() / "games");
  fs::create_directories(prefix.path() / "share/locale/fi/LC_MESSAGES");
  fs::copy_file(launcher_path(), prefix.path() / "games/kysymora");
  const fs::path catalogue = build_dir() / "locale/fi/LC_MESSAGES/kysymora.mo";
  ASSERT_TRUE(fs::exists(catalogue)) << "the build made no catalogue (are the gettext tools installed?)";
  fs::copy_file(catalogue, prefix.path() / "share/locale/fi/LC_MESSAGES/kysymora.mo");
  const ProgramRun run = run_and_read({(prefix.path() / "games/kysymora").string(), "--bogus"}, k_finnish);
  EXPECT_EQ(run.output, "kysymora: tuntematon valitsin --bogus (katso --help)\n");
  fs::remove(prefix.path() / "share/locale/fi/LC_MESSAGES/kysymora.mo");
  EXPECT_EQ(run_and_read({(prefix.path() / "games/kysymora").string(), "--bogus"}, k_finnish).output,
            "kysymora: unknown option --bogus (see --help)\n");
}

#ifdef KY_HAVE_VOIKKO

// The translations of po/fi.po, each msgstr's text, one entry per string of the catalogue.
std::vector<std::string> finnish_translations() {
  std::ifstream in(fs::path(KY_SOURCE_DIR) / "po" / "fi.po");
  std::vector<std::string> texts;
  bool in_msgstr = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("msgstr", 0) == 0) {
      in_msgstr = true;
      texts.emplace_back();
    } else if (line.rfind("msgid", 0) == 0 || line.empty() || line[0] == '#') {
      in_msgstr = false;
    }
    if (!in_msgstr) continue;
    const std::size_t open = line.find('"');
    std::string text = line.substr(open + 1, line.rfind('"') - open - 1);
    for (std::size_t at = 0; (at = text.find("\\n", at)) != std::string::npos;) text.replace(at, 2, " ");
    for (std::size_t at = 0; (at = text.find("\\\"", at)) != std::string::npos;) text.replace(at, 2, "\"");
    // Keys (Alt+Enter) and alternatives (TIEDOSTO|NIMI) are words apart.
    for (char& c : text) {
      if (c == '+' || c == '|') c = ' ';
    }
    texts.back() += text;
  }
  return texts;
}

// What the catalogue names and Voikko does not know: programs, variables, keys, formats.
const std::set<std::string> k_names = {"Alt", "Ctrl", "DISPLAY", "Enter", "HOME", "Kysymora", "Kysymoran", "SDL",
                                       "SSH", "WAV", "WAYLAND", "XDG", "frontend", "frontendin", "kyplay", "kysymora",
                                       "KK", "PP", "VVVV", "login", "exen", "TOMLia", "MiB", "true", "false", "PNG", "sh", "serve", "Esc", "CR", "LF", "DOS",
                                       "GIFT", "Aiken", "Moodle", "CSV", "CSV:n", "QR", "UTF", "URL", "Windows", "Windowsissa", "TOML", "toml", "gift", "aiken", "csv",
                                       "chmod", "go", "w", "class", "·"};

// Every word of every translation spelled right (the header apart); a compound of a name and a
// word ("WAV-tiedosto", "SSH-yhteyden") by its parts.
TEST(Messages, TheFinnishCatalogueIsSpelledRight) {
  const char* error = nullptr;
  VoikkoHandle* voikko = voikkoInit(&error, "fi", nullptr);
  if (voikko == nullptr) GTEST_SKIP() << "no Finnish dictionary for Voikko: " << (error ? error : "");
  const std::vector<std::string> texts = finnish_translations();
  ASSERT_GT(texts.size(), 1U);
  std::set<std::string> wrong;
  for (std::size_t i = 1; i < texts.size(); ++i) {
    std::istringstream words(texts[i]);
    for (std::string word; words >> word;) {
      // Options, values, paths and files are not words, nor a pack's fields and values in their
      // quotes ("typed"), its tables ([[questions]]), characters ('-'), a key script's keys
      // ({AHEAD}) and a text's escapes (\\).
      if (word[0] == '-' || word[0] == '%' || word[0] == '$' || word[0] == '"' || word[0] == '\'' ||
          word.rfind("(\"", 0) == 0 ||
          word.find_first_of("/._=%0123456789[{\\") != std::string::npos)
        continue;
      while (!word.empty() && std::string(",;:.()[]\"").find(word.back()) != std::string::npos) word.pop_back();
      while (!word.empty() && std::string("([\"").find(word.front()) != std::string::npos) word.erase(0, 1);
      if (word.empty()) continue;
      std::string base = word.substr(0, word.find(':'));  // "SDL:n"
      for (std::size_t start = 0; start <= base.size();) {
        const std::size_t hyphen = std::min(base.find('-', start), base.size());
        const std::string part = base.substr(start, hyphen - start);
        if (!part.empty() && !k_names.contains(part) && voikkoSpellCstr(voikko, part.c_str()) != VOIKKO_SPELL_OK) {
          wrong.insert(word);
        }
        start = hyphen + 1;
      }
    }
  }
  voikkoTerminate(voikko);
  EXPECT_TRUE(wrong.empty()) << [&] {
    std::string list;
    for (const std::string& w : wrong) list += " " + w;
    return "not known to Voikko:" + list;
  }();
}

#endif

}  // namespace
}  // namespace ky::test
