// The information menu and its pages, played from the main menu with scripted keys.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/game_fixture.hpp"

namespace ky::test {
namespace {

// From column `col` on, the row's characters have foreground `fg`.
struct ColourFrom {
  int col;
  int fg;
};
using Colours = std::vector<ColourFrom>;

const Colours k_white = {{1, 15}};
const Colours k_yellow = {{1, 14}};

struct Row {
  int row;
  std::string text;  // UTF-8, without trailing blanks
  Colours colours;
};

std::string rule(int blanks, int length) {
  std::string s(static_cast<std::size_t>(blanks), ' ');
  for (int i = 0; i < length; ++i) s += "─";
  return s;
}

// Every row of the screen below the logo: the rows listed hold their texts in their colours on
// background 1, every other row is empty. The logo's rows hold no text.
void expect_screen(const std::optional<Shot>& shot, const std::vector<Row>& rows, std::string_view what) {
  SCOPED_TRACE(what);
  ASSERT_TRUE(shot.has_value()) << "no shot";
  EXPECT_EQ(shot->mode, "graphics");
  for (int r = 1; r <= k_rows; ++r) {
    const Row* expected = nullptr;
    for (const Row& row : rows) {
      if (row.row == r) expected = &row;
    }
    EXPECT_EQ(shot->row(r), expected ? expected->text : "") << "row " << r;
    for (int c = 1; c <= k_cols; ++c) EXPECT_EQ(shot->bg_at(r, c), 1) << "row " << r << " column " << c;
    if (!expected) continue;
    // The foreground of every visible character, as digits, blanks as "."
    std::string want;
    std::string got;
    for (int c = 1; c <= k_cols; ++c) {
      if (shot->text(r, c, 1) == " ") {
        want += '.';
        got += '.';
        continue;
      }
      int fg = -1;
      for (const ColourFrom& from : expected->colours) {
        if (from.col <= c) fg = from.fg;
      }
      want += static_cast<char>(fg < 10 ? '0' + fg : 'a' + fg - 10);
      const int actual = shot->fg_at(r, c);
      got += static_cast<char>(actual < 10 ? '0' + actual : 'a' + actual - 10);
    }
    EXPECT_EQ(got, want) << "colours of row " << r;
  }
}

// The information menu: numbers yellow, labels white.
const Colours k_item = {{1, 15}, {10, 14}, {12, 15}};
const std::vector<Row> k_menu = {
    {9, "        Lisätietoja Kysymorasta:", k_yellow},  {10, rule(7, 26), k_yellow},
    {14, "         3. Tiedostolista & Ohjeet", k_item}, {15, "         4. Kysymoran historia yms.", k_item},
    {16, "         5. Kysymoran tekijät", k_item},      {17, "         6. Internet & E-Mail", k_item},
    {18, "         0. Palaa päämenuun", k_item},        {20, "         Valintasi:", k_white},
};

constexpr std::string_view k_close_blank = "        Näpäytä nappia.... ";
constexpr std::string_view k_close_four = "        Näpäytä nappia....";
constexpr std::string_view k_close_three = "        Näpäytä nappia...";

struct BodyLine {
  std::string text;
  Colours colours = k_white;
};

// One screen of a page: title on row 9, underline on row 10, the body from row 12 on and the
// closing line on its row, all of them yellow but the body.
struct PageScreen {
  std::string shot;
  std::string title;
  std::string underline;
  std::vector<BodyLine> body;
  int closing_row;
  std::string_view closing;
};

std::vector<Row> page_rows(const PageScreen& screen) {
  std::vector<Row> rows = {{9, screen.title, k_yellow}, {10, screen.underline, k_yellow}};
  int r = 12;
  for (const BodyLine& line : screen.body) {
    // A shot row has no trailing blanks.
    std::string text = line.text;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (!text.empty()) rows.push_back({r, text, line.colours});
    ++r;
  }
  std::string closing(screen.closing);
  while (closing.back() == ' ') closing.pop_back();
  rows.push_back({screen.closing_row, closing, k_yellow});
  return rows;
}

const std::vector<PageScreen> k_files_page = {
    {"files_1",
     "       Kysymora sisältää seuraavat tiedostot:",
     rule(7, 40),
     {{"        KYSF30.EXE      Käynnistä tällä nimellä"},
      {"        KYPCX.EXE       PCX-kuvan näyttäjä"},
      {"        KYPLAY.EXE      Soittaa äänet"},
      {"        KYASETUS.30     Älä koske tähän tiedostoon! (ohjelma sekoaa)"},
      {"        KYMORA.PCX      Alussa tuleva PCX-kuva"},
      {"        ******.WAV      Äänet"},
      {"        ******.DAT      Datatiedostoja"}},
     20,
     k_close_blank},
    {"files_2",
     "        Ohjeet:",
     rule(7, 9),
     {{"        Ohjelma käynnistyy nimellä KYSF30"},
      {"        Valitset vain aiheen ja vastaat kysymyksiin."},
      {"        0 poistuu ohjelmasta."},
      {"        HUOM! Vastaus täytyy kirjoittaa oikeassa muodossa!", k_yellow},
      {"        esim. Jos vastaus on Suomessa, niin vastaukseksi ei kelpaa Suomi.", k_yellow},
      {"        Jos et tiedä kysymystä, niin ENTERin painaminen tulkitsee"},
      {"        kysymyksen vastauksen vääräksi ja siirtyy seuraavaan. (ei abc)"}},
     21,
     k_close_blank},
};

const std::string k_history_title = "          Kysymoran historia";
const std::vector<PageScreen> k_history_page = {
    {"history_1",
     k_history_title,
     rule(9, 20),
     {{"        Versio 1.1"},
      {"        ·Uusi päämenu"},
      {"        ·Äänet kysymysten yhteydessä"},
      {"        ·Oma Kysymora-logo"},
      {"        ·Pisteidenlasku"},
      {"        ·Kirjoitusvirheiden korjauksia"},
      {"        ·Tekstitiedosto ohjelman yhteyteen"}},
     20,
     k_close_four},
    {"history_2",
     k_history_title,
     rule(9, 20),
     {{"        Versio 1.2 (ei SW)"}, {"        ·Uusi logo"}},
     15,
     k_close_four},
    {"history_3",
     k_history_title,
     rule(9, 20),
     {{"        Versio 2.0 (SW 1.31)"},
      {"        ·Uusi ääni kun vastaat oikein"},
      {"        ·Pienet kuvat kun vastaat oikein tai väärin"},
      {"        ·'Logot' jokaiselle aiheelle"},
      {"        ·E-Mail palaute mahdollista"},
      {"        ·Uudet tausta- ja tekstivärit"},
      {"        ·Teknisiä muutoksia tilan säästämiseksi"}},
     20,
     k_close_four},
    {"history_4",
     k_history_title,
     rule(9, 20),
     {{"        Versio 2.1"},
      {"        ·ABC-tekniikalla toimiva uusi aihe (Tietotekniikka)"},
      {"        ·Internet sivut avattu"},
      {"        ·COM-tiedostot muunnettu EXE:ksi"},
      {"        ·Paljon 'pikkuparannuksia'"}},
     18,
     k_close_four},
    {"history_5",
     k_history_title,
     rule(9, 20),
     {{"        Versio 2.1a"},
      {"        ·E-Mail päivitysmahdollisuus"},
      {"        ·Uusi väärin-ääni"},
      {"        ·Paljon pikkuparannuksia menuun"}},
     17,
     k_close_four},
    {"history_6",
     k_history_title,
     rule(9, 20),
     {{"        Versio 3.0"},
      {"        ·Äänikorttituki"},
      {"        ·Kaksinpeli"},
      {"        ·Kaksi uutta aihetta (yleistieto ja ihminen)"},
      {"        ·Ulkoasulle 'kasvojenkohotus'"},
      {"        ·Muutoksia menuun"}},
     19,
     k_close_four},
    {"history_7",
     "        Odotettavissa seuraaviin versioihin:",
     rule(7, 38),
     {{"        ·Top 10-taulukko"},
      {"        ·Pienet animaatiot oikein/väärin-tekstien tilalle"},
      {"        ·MOD-musiikki alkuun"},
      {"        ·Uusia aiheita"},
      {""},
      {"        Kaikkia ylläolevia asioita ei välttämättä tule heti"},
      {"        seuraavaan versioon. (tai ei ollenkaan)"}},
     20,
     k_close_four},
};

// The makers: role labels from column 9, the credits from column 29.
const std::vector<PageScreen> k_makers_page = {
    {"makers",
     "        Ohjelman tekijät:",
     rule(7, 19),
     {{"        Perusidea:          Kysymora-tiimi"},
      {"        Ohjelmointi:        Kysymora-tiimin ohjelmoijat"},
      {"        Äänet:              Kysymora-tiimin äänisuunnittelijat"},
      {"        Kysymykset:         Kysymora-tiimin kysymysten laatijat"},
      {"        Testaus:            Kysymora-tiimin testaajat"},
      {"        Erityset kiitokset: Kaikille pelaajille, jotka ovat lähettäneet"},
      {"                            palautetta ja kysymysehdotuksia!"}},
     20,
     k_close_blank},
};

// The contact page: the addresses yellow in their columns.
const std::vector<PageScreen> k_contact_page = {
    {"contact",
     "        Internet & E-Mail",
     rule(7, 19),
     {{"        Kysymoran Internet -sivut on avattu!"},
      {"        Osoite:http://www.example.org/kysymora/", {{1, 15}, {16, 14}}},
      {"        Sivuilta voit lukea mm.Kysymoran alkukuvan suunnittelukilpailusta."},
      {"        Jos et omista Internet-yhteyttä tai E-Mail -osoitetta, niin voit"},
      {"        jättää viestisi yksityispostina Kysymora-BBS:n tai Visailu-BBS:n kautta"},
      {"        Kysymora-tiimille."},
      {"        E-Mailin kautta voit kysyä lisätietoja ja ilmoittaa bugeja tms."},
      {"        Osoitteet: kysymora@example.com       tai", {{1, 15}, {20, 14}, {47, 15}}},
      {"                   palaute@example.com", {{1, 14}}}},
     22,
     k_close_three},
};

// Every page screen and every return to the information menu, one play: each screen closed
// by another kind of key, digits and two-byte keys among them.
TEST(InformationPages, EveryScreenShowsItsTextsInTheirColoursAndRowsInOrder) {
  GameDir game;
  const std::string keys =
      "6{SHOT menu_1}"
      "3{SHOT files_1}{ENTER}{SHOT files_2}{ESC}{SHOT menu_2}"
      "4{SHOT history_1}{F1}{SHOT history_2}{UP}{SHOT history_3}x{SHOT history_4} {SHOT history_5}"
      "0{SHOT history_6}3{SHOT history_7}a{SHOT menu_3}"
      "5{SHOT makers}{DEL}{SHOT menu_4}"
      "6{SHOT contact}{F12}{SHOT menu_5}"
      "0{SHOT main}";
  EXPECT_EQ(game.play(keys), 3) << game.output();

  for (const char* menu : {"menu_1", "menu_2", "menu_3", "menu_4", "menu_5"})
    expect_screen(game.shot(menu), k_menu, menu);
  for (const auto* page : {&k_files_page, &k_history_page, &k_makers_page, &k_contact_page}) {
    for (const PageScreen& screen : *page) expect_screen(game.shot(screen.shot), page_rows(screen), screen.shot);
  }

  // "0" leads to the main menu, drawn anew with the date of the start.
  const std::optional<Shot> main = game.shot("main");
  ASSERT_TRUE(main.has_value());
  EXPECT_EQ(main->row(1), std::string(48, ' ') + "Tänään on 24. Joulukuuta, 1996");
  EXPECT_EQ(main->text(18, 32, 10), "Valintasi:");
}

// The underlines are two characters longer than their titles' words.
TEST(InformationPages, UnderlinesOutrunTheirTitlesByTwo) {
  for (const auto* page : {&k_files_page, &k_history_page, &k_makers_page, &k_contact_page}) {
    for (const PageScreen& screen : *page) {
      std::size_t title_chars = 0;
      for (std::size_t i = screen.title.find_first_not_of(' '); i < screen.title.size();) {
        next_utf8(screen.title, i);
        ++title_chars;
      }
      std::size_t rule_chars = 0;
      for (std::size_t i = screen.underline.find_first_not_of(' '); i < screen.underline.size();) {
        next_utf8(screen.underline, i);
        ++rule_chars;
      }
      EXPECT_EQ(rule_chars, title_chars + 2) << screen.shot;
    }
  }
}

// The left-to-us values keep to their columns and reach nobody.
TEST(InformationPages, ContactValuesFitTheirColumnsAndUseReservedDomains) {
  GameDir game;
  EXPECT_EQ(game.play("66{SHOT contact}"), 3) << game.output();
  const std::optional<Shot> shot = game.shot("contact");
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->text(13, 16, 23), "http://www.example.org/");
  // The first address ends before the blank in front of "tai" in column 47.
  EXPECT_EQ(shot->text(19, 20, 27), "kysymora@example.com       ");
  EXPECT_EQ(shot->text(19, 46, 4), " tai");
  EXPECT_NE(shot->row(20).find("@example.com"), std::string::npos);
  // No line reaches the last column, where printing would move on to the next row.
  for (int r = 12; r <= 20; ++r) EXPECT_EQ(shot->text(r, 80, 1), " ") << "row " << r;
}

TEST(InformationPages, KeysTypedAheadCloseAPageScreenButNotTheMenu) {
  struct Case {
    std::string_view what;
    std::string_view keys;
    std::vector<Row> shown;
  };
  const std::vector<Case> cases = {
      // The page key typed during the main menu is discarded by the information menu.
      {"menu discards", "6{AHEAD}3{SHOT s}", k_menu},
      // Three keys typed ahead close three history screens at once.
      {"pages take", "64{AHEAD}a{AHEAD}b{AHEAD}c{SHOT s}", page_rows(k_history_page[3])},
      {"two-screen page", "63{AHEAD}{ENTER}{SHOT s}", page_rows(k_files_page[1])},
      // A key that closes the last screen early leaves the keys after it to the menu, which
      // drops them.
      {"back to the menu", "65{AHEAD}x{AHEAD}3{SHOT s}", k_menu},
  };
  for (const Case& c : cases) {
    GameDir game;
    EXPECT_EQ(game.play(c.keys), 3) << c.what << ": " << game.output();
    expect_screen(game.shot("s"), c.shown, c.what);
  }
}

TEST(InformationPages, TheMenuIgnoresEveryOtherKey) {
  GameDir game;
  EXPECT_EQ(game.play("6a1278 K{ENTER}{ESC}{F1}{F10}{UP}{DEL}{BS}{TAB}ä{SHOT s}"), 3) << game.output();
  expect_screen(game.shot("s"), k_menu, "after other keys");
}

}  // namespace
}  // namespace ky::test
