// Asking one question: what an answer line or a choice key comes to, which keys are taken
// and when, and the waits and sounds of the feedback. What the question screens and the
// feedback screens look like is stored, played from packs of made-up questions:
// tests/screens/questions_typed (one line, two lines and a hint, the most rows a question
// may take, refused lines and their scrolling, the right and the wrong banner with the
// answer shown) and tests/screens/questions_choice (the options, a wrong choice), each in
// both games.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/cp437.hpp"
#include "console/keyscript.hpp"
#include "game/settings.hpp"
#include "quiz/answer.hpp"
#include "tests/game_fixture.hpp"

namespace ky {
namespace {

constexpr std::string_view k_leave_hint = "              Paina 0, jos haluat poistua.";
constexpr std::string_view k_prompt = "              Vastaus:";

struct OutOfKeys : std::runtime_error {
  OutOfKeys() : std::runtime_error("the program waited for a key after the last one") {}
};

// What the screen showed when the program began to wait for a key.
struct Seen {
  Mode mode = Mode::text;
  std::array<Cell, k_rows * k_cols> cells{};
};

// A keyboard that a test types on: `waiting` were pressed before the program looked,
// `typed` are pressed one at a time whenever the program waits. Running out of keys throws,
// so a program that waits once too often fails its test instead of hanging.
class TestKeyboard final : public Device {
 public:
  std::deque<Key> waiting;
  std::deque<Key> typed;
  std::vector<Seen> seen;  // one per wait that found no key waiting
  int tones = 0;

  void present(const VideoMemory&) override {}
  std::optional<Key> poll_key(const VideoMemory&) override {
    if (waiting.empty()) return std::nullopt;
    const Key key = waiting.front();
    waiting.pop_front();
    return key;
  }
  Key wait_key(const VideoMemory& vm) override {
    if (const std::optional<Key> key = poll_key(vm)) return *key;
    Seen s;
    s.mode = vm.mode;
    s.cells = vm.cells;
    seen.push_back(s);
    if (typed.empty()) throw OutOfKeys();
    const Key key = typed.front();
    typed.pop_front();
    return key;
  }
  void play(const Note& note) override {
    if (!note.is_rest()) ++tones;
  }
};

// Keys written as a key script ("Helsinki\n", "{UP}a").
std::deque<Key> keys_of(std::string_view script) {
  const std::vector<Key> keys = test::keys_in(script);
  return {keys.begin(), keys.end()};
}

std::string row_text(const std::array<Cell, k_rows * k_cols>& cells, int row) {
  std::string out;
  for (int c = 1; c <= k_cols; ++c)
    out += static_cast<char>(cells[static_cast<std::size_t>((row - 1) * k_cols + c - 1)].ch);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}
std::string row_text(const VideoMemory& vm, int row) { return row_text(vm.cells, row); }

bool same_cells(const std::array<Cell, k_rows * k_cols>& a, const std::array<Cell, k_rows * k_cols>& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].ch != b[i].ch || a[i].fg != b[i].fg || a[i].bg != b[i].bg) return false;
  }
  return true;
}

const Question k_capital{
    .kind = QuestionKind::typed,
    .lines = {"Mikä on Suomen pääkaupunki?"_cp},
    .accepted = {"Helsinki", "HKI"},
    .shown_answer = "Helsinki",
};

const Question k_two_lines_with_hint{
    .kind = QuestionKind::typed,
    .lines = {"Kuinka monta kilometriä"_cp, "on maratonilla?"},
    .hint = "Vastaa numeroin.",
    .accepted = {"42,195", "42"},
    .shown_answer = "42,195 km",
};

const Question k_planet{
    .kind = QuestionKind::choice,
    .lines = {"Mikä planeetta on lähimpänä aurinkoa?"_cp},
    .options = {"Venus", "Merkurius", "Mars"},
    .right_option = 'b',
};

class Asking : public testing::Test {
 protected:
  // The question screen as the game draws it: title rows above, the question from row 6.
  void show(const Question& q) {
    con->select_graphics();
    con->set_colour(14, 1);
    con->clear();
    con->locate(6, 1);
    print_question(*con, q, k_leave_hint);
  }
  Verdict ask(const Question& q, std::string_view script) {
    keyboard.typed = keys_of(script);
    show(q);
    return read_answer(*con, q);
  }
  const VideoMemory& vm() const { return con->video(); }

  TestKeyboard keyboard;
  std::unique_ptr<Console> con = std::make_unique<Console>(keyboard, "test");
};

// The answer lines a player may type at a typed question, and what each one comes to.
TEST_F(Asking, AnswerLinesAreJudgedAsOneItem) {
  const Question k_decimal{
      .kind = QuestionKind::typed,
      .lines = {"Kuinka monta litraa on puolitoista litraa?"},
      .accepted = {"1,5"},
      .shown_answer = "1,5",
  };
  // No bank lists "0", which every game keeps for leaving; were one to, the variant wins.
  const Question k_zero{
      .kind = QuestionKind::typed,
      .lines = {"Montako maalia tehtiin maalittomassa ottelussa?"},
      .accepted = {"0", "nolla"},
      .shown_answer = "0",
  };
  struct Case {
    const Question* q;
    const char* line;
    Verdict verdict;
  };
  const Case cases[] = {
      {&k_capital, "Helsinki", Verdict::right},
      {&k_capital, "HKI", Verdict::right},               // any variant counts
      {&k_capital, "   Helsinki   ", Verdict::right},    // blanks around it are dropped
      {&k_capital, "\t Helsinki", Verdict::right},       // so are tabs in front
      {&k_capital, "\"Helsinki\"", Verdict::right},      // quotes are taken off
      {&k_capital, "  \"Helsinki\"  ", Verdict::right},  // blanks after the closing quote end the line
      {&k_capital, "\"Helsinki", Verdict::right},        // a quote left open runs to the line end
      {&k_capital, "\" Helsinki\"", Verdict::wrong},     // inside quotes every blank counts
      {&k_capital, "helsinki", Verdict::wrong},          // letter case counts
      {&k_capital, "HELSINKI", Verdict::wrong},
      {&k_capital, "Hki", Verdict::wrong},
      {&k_capital, "Helsink", Verdict::wrong},
      {&k_capital, "Helsinki x", Verdict::wrong},
      {&k_capital, "", Verdict::wrong},  // Enter alone
      {&k_capital, "   ", Verdict::wrong},
      {&k_capital, "0", Verdict::leave},
      {&k_capital, "  0  ", Verdict::leave},
      {&k_capital, "\"0\"", Verdict::leave},
      {&k_capital, "00", Verdict::wrong},
      {&k_capital, "0.0", Verdict::wrong},
      {&k_capital, "0 0", Verdict::wrong},
      {&k_capital, "O", Verdict::wrong},
      {&k_zero, " 0", Verdict::right},
      {&k_zero, "00", Verdict::wrong},
      {&k_decimal, "\"1,5\"", Verdict::right},  // a comma inside quotes belongs to the item
      {&k_decimal, "1.5", Verdict::wrong},
      {&k_decimal, "\"1, 5\"", Verdict::wrong},
  };
  for (const Case& c : cases) {
    keyboard.seen.clear();
    EXPECT_EQ(ask(*c.q, std::string(c.line) + "\n"), c.verdict) << '[' << c.line << ']';
    EXPECT_TRUE(keyboard.typed.empty()) << '[' << c.line << ']';
    // Judged at once: the screen holds no refusal.
    for (int row = 1; row <= k_rows; ++row) EXPECT_NE(row_text(vm(), row), "Redo from start") << c.line;
  }
}

// Lines that are not one item are refused and read again; tests/screens/questions_typed shows
// these same lines refused on the screen, one after another, until they scroll.
TEST_F(Asking, RefusedLinesAreReadAgainUnderRedoFromStart) {
  const char* const refused[] = {
      "Helsinki, Espoo",  // a comma outside quotes
      "Helsinki,",         ",Helsinki",
      "\"Helsinki\" x",  // text after the closing quote
      "\"Helsinki\"Espoo", "\"Hel\"sinki", "0,0",
  };
  for (const char* line : refused) {
    keyboard.seen.clear();
    // The refused line is not judged, not even when its first item would be right or "0":
    // the line after it is.
    EXPECT_EQ(ask(k_capital, std::string(line) + "\nHelsinki\n"), Verdict::right) << line;
    EXPECT_TRUE(keyboard.typed.empty()) << line;
    int refusals = 0;
    for (int row = 1; row <= k_rows; ++row) refusals += row_text(vm(), row) == "Redo from start" ? 1 : 0;
    EXPECT_EQ(refusals, 1) << line;
  }
}

TEST_F(Asking, ChoiceKeys) {
  struct Case {
    const char* waiting;  // pressed while the question was drawn
    const char* typed;
    Verdict verdict;
  };
  const Case cases[] = {
      {"", "b", Verdict::right},
      {"", "B", Verdict::right},
      {"", "a", Verdict::wrong},
      {"", "C", Verdict::wrong},
      {"", "0", Verdict::leave},
      // Keys outside the set do nothing; the wait goes on.
      {"", "d\n{UP}{F1}{ESC} 1x9b", Verdict::right},
      {"", "{DOWN}{LEFT}{RIGHT}{DEL}c", Verdict::wrong},
      // Keys pressed before the screen was complete are thrown away.
      {"b", "a", Verdict::wrong},
      {"0b", "c", Verdict::wrong},
      {"a0", "b", Verdict::right},
  };
  for (const Case& c : cases) {
    keyboard.seen.clear();
    keyboard.waiting = keys_of(c.waiting);
    const std::size_t keys = keys_of(c.typed).size();
    EXPECT_EQ(ask(k_planet, c.typed), c.verdict) << c.waiting << '|' << c.typed;
    EXPECT_TRUE(keyboard.typed.empty()) << c.typed;
    EXPECT_EQ(keyboard.seen.size(), keys) << c.typed;
    // Nothing on the screen answers a key.
    EXPECT_TRUE(same_cells(keyboard.seen.back().cells, vm().cells)) << c.typed;
  }
}

TEST_F(Asking, TypedLineTakesKeysPressedWhileTheQuestionWasDrawn) {
  keyboard.waiting = keys_of("Hel");
  EXPECT_EQ(ask(k_capital, "sinki\n"), Verdict::right);
  std::string shown(k_prompt);
  shown += "Helsinki";
  EXPECT_EQ(row_text(vm(), 9), shown);
}

// give_feedback reads the settings file of the current directory, as the game does.
class GivingFeedback : public Asking {
 protected:
  GivingFeedback() { set_settings("PC", "OFF"); }
  void set_settings(std::string_view output, std::string_view sound) {
    test::write_bytes(dir.path() / "kyasetus.30", settings_file_bytes(output, sound));
  }
  test::TempDir dir;
  test::ScopedCurrentDir in_dir{dir.path()};
};

// A judged answer's banner waits for one key, any key, in the text mode, and the game goes on
// in the graphics mode. The banners themselves, with the answer shown under a wrong one to a
// typed question and none to a choice question, are the stored screens right and wrong of
// tests/screens/questions_typed and wrong of tests/screens/questions_choice.
TEST_F(GivingFeedback, AnyKeyEndsTheBannersWaitAndTheGameGoesOnInGraphics) {
  struct Case {
    const Question* q;
    Verdict verdict;
    const char* key;
  };
  const Case cases[] = {
      {&k_two_lines_with_hint, Verdict::wrong, "x"},
      {&k_planet, Verdict::wrong, "{F5}"},
      {&k_capital, Verdict::right, " "},
  };
  for (const Case& c : cases) {
    keyboard.seen.clear();
    keyboard.typed = keys_of(c.key);
    give_feedback(*con, *c.q, c.verdict);
    ASSERT_EQ(keyboard.seen.size(), 1U) << c.key;
    EXPECT_EQ(keyboard.seen.front().mode, Mode::text) << c.key;
    EXPECT_TRUE(keyboard.typed.empty()) << c.key;
    EXPECT_EQ(vm().mode, Mode::graphics) << c.key;
  }
}

TEST_F(GivingFeedback, KeyPressedDuringTheWrongSoundEndsTheWaitAtOnce) {
  keyboard.waiting = keys_of("a");
  give_feedback(*con, k_capital, Verdict::wrong);  // would throw if it waited for a new key
  EXPECT_TRUE(keyboard.seen.empty());
  EXPECT_TRUE(keyboard.waiting.empty());
  EXPECT_EQ(vm().mode, Mode::graphics);
}

TEST_F(GivingFeedback, LeavingGivesNoFeedback) {
  show(k_capital);
  const auto before = vm().cells;
  give_feedback(*con, k_capital, Verdict::leave);
  EXPECT_TRUE(keyboard.seen.empty());
  EXPECT_EQ(vm().mode, Mode::graphics);
  EXPECT_TRUE(same_cells(vm().cells, before));
}

TEST_F(GivingFeedback, SoundFollowsTheSettings) {
  set_settings("PC", "ON");
  keyboard.typed = keys_of("xy");
  give_feedback(*con, k_capital, Verdict::wrong);
  EXPECT_EQ(keyboard.tones, 5);
  give_feedback(*con, k_capital, Verdict::right);
  EXPECT_EQ(keyboard.tones, 5 + 6);
}

}  // namespace
}  // namespace ky
