// The information menu and its four pages: file list and instructions, version history,
// makers and contact. Every page screen is text under the logo, closed by any key.
#include <span>
#include <string>
#include <string_view>

#include "console/cp437.hpp"
#include "game/logo.hpp"
#include "game/screen.hpp"
#include "main/menu.hpp"
#include "main/program.hpp"

namespace ky {

namespace {

// A piece of text at a column of its row.
struct RowPiece {
  int col;
  int fg;
  std::string_view text;
};

// A body row: a text from column 1, then any further pieces of the same row.
struct Line {
  // This is the colour of `text` alone; a piece in `more` brings its own.
  int fg;
  std::string_view text;
  // Left empty by rows that are a single text. The span owns nothing, so the pieces need an array
  // that outlives the table: here they are constexpr arrays at namespace scope.
  std::span<const RowPiece> more = {};
};

// One screen of a page. The underline is a run of "─" behind some blanks; the closing line
// stands after `empty_rows` empty rows below the body: the key prompt of the banners with
// more dots.
struct PageScreen {
  std::string_view title;
  // Counted in columns, like the length: indent 7 and length 9 put the line on columns 8-16, one
  // column beyond either end of "Ohjeet:" on columns 9-15. A change of title wording needs a new
  // length here, as nothing derives it.
  int underline_indent;
  int underline_length;
  // The span takes its length from the array, so a row added to a body moves the closing line down
  // by one without any other change.
  std::span<const Line> body;
  int empty_rows;
  std::string_view closing_tail;
};

constexpr int k_title_fg = colour::yellow;
constexpr int k_body_fg = colour::white;
// The same yellow as the titles, but kept apart so that emphasis in a body can change without
// them.
constexpr int k_em_fg = colour::yellow;

// The closing lines stand from column 9; the dots that they add to the prompt's two.
constexpr std::string_view k_closing_indent = "        ";
constexpr std::string_view k_four_dots_and_blank = ".. ";
constexpr std::string_view k_four_dots = "..";
constexpr std::string_view k_three_dots = ".";

// The file list and the instructions. The list names the files of the DOS release as it
// shipped them; the page only shows it.

constexpr Line k_files_body[] = {
    {k_body_fg, "        KYSF30.EXE      Käynnistä tällä nimellä"_cp},
    {k_body_fg, "        KYPCX.EXE       PCX-kuvan näyttäjä"_cp},
    {k_body_fg, "        KYPLAY.EXE      Soittaa äänet"_cp},
    {k_body_fg, "        KYASETUS.30     Älä koske tähän tiedostoon! (ohjelma sekoaa)"_cp},
    {k_body_fg, "        KYMORA.PCX      Alussa tuleva PCX-kuva"_cp},
    {k_body_fg, "        ******.WAV      Äänet"_cp},
    {k_body_fg, "        ******.DAT      Datatiedostoja"_cp},
};

constexpr Line k_instructions_body[] = {
    {k_body_fg, "        Ohjelma käynnistyy nimellä KYSF30"_cp},
    {k_body_fg, "        Valitset vain aiheen ja vastaat kysymyksiin."_cp},
    {k_body_fg, "        0 poistuu ohjelmasta."_cp},
    {k_em_fg, "        HUOM! Vastaus täytyy kirjoittaa oikeassa muodossa!"_cp},
    {k_em_fg, "        esim. Jos vastaus on Suomessa, niin vastaukseksi ei kelpaa Suomi."_cp},
    {k_body_fg, "        Jos et tiedä kysymystä, niin ENTERin painaminen tulkitsee"_cp},
    {k_body_fg, "        kysymyksen vastauksen vääräksi ja siirtyy seuraavaan. (ei abc)"_cp},
};

// The first underline differs from the others: its title starts on column 8 and ends on 45, while
// the line runs over columns 8-47, so it stands out on the right only. Both bodies have seven
// rows, on 12-18; with one empty row the first prompt lands on row 20, with two the second lands
// on row 21.
constexpr PageScreen k_files_page[] = {
    {"       Kysymora sisältää seuraavat tiedostot:"_cp, 7, 40, k_files_body, 1, k_four_dots_and_blank},
    {"        Ohjeet:", 7, 9, k_instructions_body, 2, k_four_dots_and_blank},
};

// The version history: six versions, then what was planned next.

constexpr std::string_view k_history_title = "          Kysymoran historia";

constexpr Line k_history_1_1[] = {
    {k_body_fg, "        Versio 1.1"},
    {k_body_fg, "        ·Uusi päämenu"_cp},
    {k_body_fg, "        ·Äänet kysymysten yhteydessä"_cp},
    {k_body_fg, "        ·Oma Kysymora-logo"_cp},
    {k_body_fg, "        ·Pisteidenlasku"_cp},
    {k_body_fg, "        ·Kirjoitusvirheiden korjauksia"_cp},
    {k_body_fg, "        ·Tekstitiedosto ohjelman yhteyteen"_cp},
};

// With only two rows, on 12 and 13, the closing line comes up to row 15; the seven rows of version
// 1.1 put it on row 20.
constexpr Line k_history_1_2[] = {
    {k_body_fg, "        Versio 1.2 (ei SW)"},
    {k_body_fg, "        ·Uusi logo"_cp},
};

constexpr Line k_history_2_0[] = {
    {k_body_fg, "        Versio 2.0 (SW 1.31)"},
    {k_body_fg, "        ·Uusi ääni kun vastaat oikein"_cp},
    {k_body_fg, "        ·Pienet kuvat kun vastaat oikein tai väärin"_cp},
    {k_body_fg, "        ·'Logot' jokaiselle aiheelle"_cp},
    {k_body_fg, "        ·E-Mail palaute mahdollista"_cp},
    {k_body_fg, "        ·Uudet tausta- ja tekstivärit"_cp},
    {k_body_fg, "        ·Teknisiä muutoksia tilan säästämiseksi"_cp},
};

constexpr Line k_history_2_1[] = {
    {k_body_fg, "        Versio 2.1"},
    {k_body_fg, "        ·ABC-tekniikalla toimiva uusi aihe (Tietotekniikka)"_cp},
    {k_body_fg, "        ·Internet sivut avattu"_cp},
    {k_body_fg, "        ·COM-tiedostot muunnettu EXE:ksi"_cp},
    {k_body_fg, "        ·Paljon 'pikkuparannuksia'"_cp},
};

constexpr Line k_history_2_1a[] = {
    {k_body_fg, "        Versio 2.1a"},
    {k_body_fg, "        ·E-Mail päivitysmahdollisuus"_cp},
    {k_body_fg, "        ·Uusi väärin-ääni"_cp},
    {k_body_fg, "        ·Paljon pikkuparannuksia menuun"_cp},
};

constexpr Line k_history_3_0[] = {
    {k_body_fg, "        Versio 3.0"},
    {k_body_fg, "        ·Äänikorttituki"_cp},
    {k_body_fg, "        ·Kaksinpeli"_cp},
    {k_body_fg, "        ·Kaksi uutta aihetta (yleistieto ja ihminen)"_cp},
    {k_body_fg, "        ·Ulkoasulle 'kasvojenkohotus'"_cp},
    {k_body_fg, "        ·Muutoksia menuun"_cp},
};

// The empty text is a row like the others: it takes row 16 and parts the plans from the remark
// below them.
constexpr Line k_history_next[] = {
    {k_body_fg, "        ·Top 10-taulukko"_cp},
    {k_body_fg, "        ·Pienet animaatiot oikein/väärin-tekstien tilalle"_cp},
    {k_body_fg, "        ·MOD-musiikki alkuun"_cp},
    {k_body_fg, "        ·Uusia aiheita"_cp},
    {k_body_fg, ""},
    {k_body_fg, "        Kaikkia ylläolevia asioita ei välttämättä tule heti"_cp},
    {k_body_fg, "        seuraavaan versioon. (tai ei ollenkaan)"},
};

// Shown in array order, one key for each entry, so it takes seven keys to get back to the menu.
// The shared title has 18 characters from column 11; indent 9 and length 20 put its underline on
// columns 10-29.
constexpr PageScreen k_history_page[] = {
    {k_history_title, 9, 20, k_history_1_1, 1, k_four_dots},
    {k_history_title, 9, 20, k_history_1_2, 1, k_four_dots},
    {k_history_title, 9, 20, k_history_2_0, 1, k_four_dots},
    {k_history_title, 9, 20, k_history_2_1, 1, k_four_dots},
    {k_history_title, 9, 20, k_history_2_1a, 1, k_four_dots},
    {k_history_title, 9, 20, k_history_3_0, 1, k_four_dots},
    {"        Odotettavissa seuraaviin versioihin:", 7, 38, k_history_next, 1, k_four_dots},
};

// The makers: role labels, the credits from column 29.

constexpr int k_credit_col = 29;
// The credits are named arrays because a Line keeps only a span of them. Column 29 leaves one
// blank after the longest label, which ends on column 27; a longer label would run into its credit
// or be overwritten by it.
constexpr RowPiece k_credit_idea[] = {{k_credit_col, k_body_fg, "Kysymora-tiimi"}};
constexpr RowPiece k_credit_code[] = {{k_credit_col, k_body_fg, "Kysymora-tiimin ohjelmoijat"}};
constexpr RowPiece k_credit_sound[] = {{k_credit_col, k_body_fg, "Kysymora-tiimin äänisuunnittelijat"_cp}};
constexpr RowPiece k_credit_questions[] = {{k_credit_col, k_body_fg, "Kysymora-tiimin kysymysten laatijat"_cp}};
constexpr RowPiece k_credit_testing[] = {{k_credit_col, k_body_fg, "Kysymora-tiimin testaajat"}};
constexpr RowPiece k_credit_thanks[] = {{k_credit_col, k_body_fg, "Kaikille pelaajille, jotka ovat lähettäneet"_cp}};
// Second half of the thanks: its row has an empty label, so the text continues in the credit
// column.
constexpr RowPiece k_credit_thanks_more[] = {{k_credit_col, k_body_fg, "palautetta ja kysymysehdotuksia!"}};

constexpr Line k_makers_body[] = {
    {k_body_fg, "        Perusidea:", k_credit_idea},
    {k_body_fg, "        Ohjelmointi:", k_credit_code},
    {k_body_fg, "        Äänet:"_cp, k_credit_sound},
    {k_body_fg, "        Kysymykset:", k_credit_questions},
    {k_body_fg, "        Testaus:", k_credit_testing},
    {k_body_fg, "        Erityset kiitokset:", k_credit_thanks},
    {k_body_fg, "", k_credit_thanks_more},
};

constexpr PageScreen k_makers_page[] = {
    {"        Ohjelman tekijät:"_cp, 7, 19, k_makers_body, 1, k_four_dots_and_blank},
};

// Contact. The addresses are under reserved example domains, so they reach no one.

constexpr RowPiece k_web_address[] = {{16, k_em_fg, "http://www.example.org/kysymora/"}};
// The two pieces are placed separately, so nothing is written between the end of the address on
// column 39 and the word on column 47.
constexpr RowPiece k_mail_addresses[] = {{20, k_em_fg, "kysymora@example.com"}, {47, k_body_fg, "tai"}};
constexpr RowPiece k_mail_address_2[] = {{20, k_em_fg, "palaute@example.com"}};

// The longest body, nine rows on 12-20, with its closing line on row 22. Its widest text takes 79
// columns, so there is hardly room for a longer one on an 80-column row.
constexpr Line k_contact_body[] = {
    {k_body_fg, "        Kysymoran Internet -sivut on avattu!"},
    {k_body_fg, "        Osoite:", k_web_address},
    {k_body_fg, "        Sivuilta voit lukea mm.Kysymoran alkukuvan suunnittelukilpailusta."},
    {k_body_fg, "        Jos et omista Internet-yhteyttä tai E-Mail -osoitetta, niin voit"_cp},
    {k_body_fg, "        jättää viestisi yksityispostina Kysymora-BBS:n tai Visailu-BBS:n kautta"_cp},
    {k_body_fg, "        Kysymora-tiimille."},
    {k_body_fg, "        E-Mailin kautta voit kysyä lisätietoja ja ilmoittaa bugeja tms."_cp},
    {k_body_fg, "        Osoitteet:", k_mail_addresses},
    {k_body_fg, "", k_mail_address_2},
};

constexpr PageScreen k_contact_page[] = {
    {"        Internet & E-Mail", 7, 19, k_contact_body, 1, k_three_dots},
};

constexpr int k_title_row = 9;
// Must stay three below the title row: title, underline and one empty row come between, and the
// drawing below reaches this row by ending lines as well as by placing the cursor.
constexpr int k_body_row = 12;

// Draws one screen from the top down. The title and the body rows are placed by row number, but
// the closing line simply follows the cursor, so the line ends printed after the body decide where
// it stands.
void draw_page_screen(Console& con, const PageScreen& screen) {
  // Set before the clearing, so that the whole screen is cleared to blue.
  con.set_colour(k_title_fg, colour::blue);
  con.clear();
  draw_logo(con);
  // Set again so that the title does not depend on the colour in which the logo leaves the
  // console.
  con.set_colour(k_title_fg, colour::blue);
  con.locate(k_title_row, 1);
  con.print(screen.title);
  std::string underline(static_cast<std::size_t>(screen.underline_indent), ' ');
  // Built by appending, since the line character comes as a text from `_cp` and not as a single
  // char that the string constructor could repeat.
  for (int i = 0; i < screen.underline_length; ++i) underline += "─"_cp;
  con.print(underline);
  // The empty row 11. It also leaves the cursor on row 12, from where the closing line would be
  // counted if a body had no rows.
  con.print("");
  int row = k_body_row;
  for (const Line& line : screen.body) {
    con.set_colour(line.fg, colour::blue);
    con.locate(row, 1);
    // Printed without a line end, so that the pieces can still be placed on the same row.
    con.print_inline(line.text);
    for (const RowPiece& piece : line.more) {
      con.set_colour(piece.fg, colour::blue);
      con.locate(row, piece.col);
      con.print_inline(piece.text);
    }
    // Ends the row. The next pass places the cursor itself, but after the last row this is what
    // brings the cursor to column 1 of the row below, where the empty rows start.
    con.print("");
    ++row;
  }
  // Example: a body on rows 12-18 leaves the cursor on row 19; one empty row moves it to row 20
  // for the closing line.
  for (int i = 0; i < screen.empty_rows; ++i) con.print("");
  con.set_colour(k_title_fg, colour::blue);
  // Indent, prompt and tail are printed one behind the other; only the tail ends the row.
  con.print_inline(k_closing_indent);
  con.print_inline(k_press_a_key);
  con.print(screen.closing_tail);
}

// A page's screens one after another; a key typed ahead closes a screen at once.
MainScreen show_page(MainProgram& p, std::span<const PageScreen> page) {
  for (const PageScreen& screen : page) {
    draw_page_screen(p.con, screen);
    // Which key it was does not matter, so the result is dropped; there is no way back to an
    // earlier screen or out of the page before its last one.
    p.con.wait_key();
  }
  // The menu is handed back as the next screen and not called from here, so moving between menu
  // and pages does not nest calls.
  return {information_menu};
}

// These wrappers give the pages the signature that MenuItem::choose asks for; the key is left
// unnamed because each wrapper serves one item.
MainScreen files_page(MainProgram& p, char) { return show_page(p, k_files_page); }
MainScreen history_page(MainProgram& p, char) { return show_page(p, k_history_page); }
MainScreen makers_page(MainProgram& p, char) { return show_page(p, k_makers_page); }
MainScreen contact_page(MainProgram& p, char) { return show_page(p, k_contact_page); }
MainScreen back_to_main_menu(MainProgram&, char) { return {show_main_menu}; }

constexpr int k_item_col = 10;
// The keys go on from 3 to 6, with 0 for the way back. For the first item the key stands on column
// 10, its full stop on 11, a blank on 12 and the label from 13.
constexpr MenuItem k_items[] = {
    {14, k_item_col, '3', "Tiedostolista & Ohjeet", files_page},
    {15, k_item_col, '4', "Kysymoran historia yms.", history_page},
    {16, k_item_col, '5', "Kysymoran tekijät"_cp, makers_page},
    {17, k_item_col, '6', "Internet & E-Mail", contact_page},
    {18, k_item_col, '0', "Palaa päämenuun"_cp, back_to_main_menu},
};

}  // namespace

// Also the screen that the pages return to, so it draws everything anew and relies on nothing left
// on the console.
MainScreen information_menu(MainProgram& p) {
  Console& con = p.con;
  con.set_colour(colour::yellow, colour::blue);
  con.clear();
  draw_logo(con);
  put(con, 9, 1, colour::yellow, "        Lisätietoja Kysymorasta:"_cp);
  put(con, 10, 1, colour::yellow, "       ──────────────────────────"_cp);
  draw_menu_items(con, k_items);
  put(con, 20, k_item_col, colour::white, k_your_choice);
  // Takes the same table that was drawn, so a new item needs only its row there, as long as it
  // stays above the prompt on row 20.
  return choose_item(p, k_items);
}

}  // namespace ky
