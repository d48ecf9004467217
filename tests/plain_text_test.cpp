// The screen as plain text lines, as the plain front end writes them and the page's live
// region says them: the game's own routines played on a device that keeps what a reader is
// told, screen by screen, and the prompt at every key wait.
#include "game/plain_text.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

#include "console/cp437.hpp"
#include "game/feedback.hpp"
#include "game/logo.hpp"
#include "quiz/answer.hpp"
#include "tests/game_fixture.hpp"

namespace ky {
namespace {

using Lines = std::vector<std::string>;

std::string S(std::string_view cp437) { return std::string(cp437); }

// Every line PlainText gives for the screens presented, and at each key wait "> " and its
// prompt; keys from a list.
class ReaderDevice final : public Device {
 public:
  explicit ReaderDevice(std::string keys) {
    for (const char k : keys) keys_.push_back(Key::of(k == '\n' ? keys::k_enter : k));
  }
  void present(const VideoMemory& vm) override {
    for (const std::string& line : plain_.update(vm)) told.push_back(line);
  }
  std::optional<Key> poll_key(const VideoMemory&) override { return std::nullopt; }
  Key wait_key(const VideoMemory& vm) override {
    present(vm);
    told.push_back("> " + plain_.wait(vm));
    if (keys_.empty()) throw std::runtime_error("no key left");
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void play(const Note&) override {}

  Lines told;

 private:
  PlainText plain_;
  std::deque<Key> keys_;
};

// A game directory with the sound off, as current directory, and a console on the reader.
struct Reader {
  explicit Reader(std::string keys = "") : cwd(dir.dir()), device(std::move(keys)), con(device, "test") {
    dir.set_settings("PC", "OFF");
  }
  test::GameDir dir;
  test::ScopedCurrentDir cwd;
  ReaderDevice device;
  Console con;
};

void logo_and_date(Console& con) {
  con.select_graphics();
  con.set_colour(15, 1);
  con.clear();
  draw_logo(con);
  con.locate(1, 49);
  con.print(S("Tänään on 24. Joulukuuta, 1996"_cp));
}

// The rows of the screen that have text, from row 1.
std::vector<std::pair<int, std::string>> text_rows(const VideoMemory& vm) {
  std::vector<std::pair<int, std::string>> out;
  const PlainRows rows = plain_rows(vm);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (!rows[r].empty()) out.emplace_back(static_cast<int>(r) + 1, rows[r]);
  }
  return out;
}

TEST(PlainText, RowsAreTheirTextWithoutBlanksAtTheEndsOrRulesTheLogoItsWord) {
  struct Case {
    const char* what;
    void (*make)(Console&);
    std::vector<std::pair<int, std::string>> rows;
  };
  const Case cases[] = {
      {"the logo, beside the date line", logo_and_date, {{1, S("Tänään on 24. Joulukuuta, 1996"_cp)}, {2, "KYSYMORA"}}},
      {"a logo written over is no logo: its cells are what they show",
       [](Console& con) {
         logo_and_date(con);
         con.locate(4, 3);
         con.print("x");
       },
       {{1, S("Tänään on 24. Joulukuuta, 1996"_cp)}, {4, "x"}}},
      {"a title and its rule; line characters among text stay",
       [](Console& con) {
         con.select_text();
         con.locate(3, 9);
         con.print(S("Lisätietoja Kysymorasta:"_cp));
         con.locate(4, 8);
         con.print(S("──────────────────────────"_cp));
         con.locate(6, 10);
         con.print(S("3. Tiedostolista   │ ░"_cp));
       },
       {{3, S("Lisätietoja Kysymorasta:"_cp)}, {6, S("3. Tiedostolista   │ ░"_cp)}}},
      // Its rows of blocks are drawing, but for the one with a letter in it.
      {"a banner not whole is no banner",
       [](Console& con) {
         wrong_feedback(con);
         con.locate(10, 1);
         con.print("x");
       },
       {{10, "x" + std::string(wrong_banner().rows[7].substr(1))}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reader reader;
    c.make(reader.con);
    EXPECT_EQ(text_rows(reader.con.video()), c.rows);
  }
}

// The banners through the game's feedback: the word, then what the screen gains.
TEST(PlainText, TheBannersAreTheirWordsAndTheLinesTheScreenGains) {
  Question typed;
  typed.lines = {S("Missä maanosassa sijaitsee Gobin autiomaa?"_cp)};
  typed.accepted = {"Aasiassa"};
  typed.shown_answer = "Aasiassa";
  struct Case {
    const char* what;
    Verdict verdict;
    Lines told;
  };
  const Case cases[] = {
      {"right", Verdict::right, {"OIKEIN", S("Näpäytä nappia.."_cp), "> "}},
      {"wrong", Verdict::wrong, {S("VÄÄRIN"_cp), "Oikea vastaus: Aasiassa", S("Näpäytä nappia.."_cp), "> "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reader reader(" ");
    give_feedback(reader.con, typed, c.verdict);
    EXPECT_EQ(reader.device.told, c.told);
  }
}

TEST(PlainText, ANewScreenIsWrittenWholeAPartChangeOnlyItsRows) {
  Reader reader("  ");
  Console& con = reader.con;
  logo_and_date(con);
  con.locate(11, 17);
  con.print("1. Maantieto");
  con.wait_key();
  // Gained: a row printed, a row lengthened.
  con.locate(12, 17);
  con.print("2. Urheilu");
  con.locate(11, 29);
  con.print(" (10)");
  con.wait_key();
  // The same screen drawn again says nothing new.
  logo_and_date(con);
  con.locate(11, 17);
  con.print("1. Maantieto (10)");
  con.locate(12, 17);
  con.print("2. Urheilu");
  reader.device.present(con.video());
  // A row that says something else makes it a new screen: every row again.
  con.locate(12, 17);
  con.print("2. Yleistieto");
  reader.device.present(con.video());
  EXPECT_EQ(reader.device.told, (Lines{S("Tänään on 24. Joulukuuta, 1996"_cp), "KYSYMORA", "1. Maantieto", "> ",
                                       "1. Maantieto (10)", "2. Urheilu", "> ", S("Tänään on 24. Joulukuuta, 1996"_cp),
                                       "KYSYMORA", "1. Maantieto (10)", "2. Yleistieto"}));
}

// A typed answer: the prompt is its row up to the cursor, said once; the typing and the
// editing of the line are the player's own and not said back.
TEST(PlainText, ALineReadIsItsPromptAndItsTypingIsNotSaid) {
  Reader reader(
      "Ab\bc\x1b"
      "Aasiassa\n");
  Console& con = reader.con;
  con.select_graphics();
  con.set_colour(15, 1);
  con.clear();
  con.locate(6, 1);
  con.print(S("              Mikä on Uruguayn pääkaupunki?"_cp));
  con.print("");
  const std::string answer = con.read_line("              Vastaus:");
  EXPECT_EQ(answer, "Aasiassa");
  reader.device.present(con.video());
  Lines told = {S("Mikä on Uruguayn pääkaupunki?"_cp)};
  told.emplace_back("> Vastaus:");
  for (int key = 1; key < 14; ++key) told.emplace_back("> ");
  told.emplace_back("Vastaus:Aasiassa");
  EXPECT_EQ(reader.device.told, told);
}

// How the lines read: columns one item a line, the left column first, and only where rows of
// as many columns follow each other; blanks squeezed; wrapping at words, a long word cut.
TEST(PlainText, ColumnsReadOneItemALineAndLinesWrapAtWords) {
  const struct {
    const char* what;
    Lines in;
    std::size_t width;
    Lines out;
  } cases[] = {
      {"a menu of two columns under a row of one",
       {"1. Maantieto", "2. Urheilu             6. Lisätietoja", "3. Tieto      7. Asetukset", "Valintasi:"},
       0,
       {"1. Maantieto", "2. Urheilu", "3. Tieto", "6. Lisätietoja", "7. Asetukset", "Valintasi:"}},
      {"two blanks are no column, only squeezed", {"Sait 3  pistettä.", "a    b", "c"}, 0,
       {"Sait 3 pistettä.", "a", "b", "c"}},
      {"wrapped at words", {"Missä maanosassa sijaitsee Gobin autiomaa?"}, 20,
       {"Missä maanosassa", "sijaitsee Gobin", "autiomaa?"}},
      {"a word longer than the line is cut", {"Pinta-alaltaan"}, 10, {"Pinta-alal", "taan"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Lines in;
    for (const std::string& line : c.in) in.push_back(*cp437_from_utf8(line));
    Lines out;
    for (const std::string& line : wrapped_lines(reading_lines(in), c.width)) out.push_back(utf8_from_cp437(line));
    EXPECT_EQ(out, c.out);
  }
}

}  // namespace
}  // namespace ky
