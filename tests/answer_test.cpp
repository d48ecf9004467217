// Asking one question: the question text on the screen, the answer line and the choice key,
// the judging order, and the completed wrong-answer screen.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/cp437.hpp"
#include "console/keyscript.hpp"
#include "quiz/answer.hpp"
#include "shared/settings.hpp"
#include "tests/game_fixture.hpp"

namespace ky {
namespace {

constexpr std::string_view k_leave_hint = "              Paina 0, jos haluat poistua.";
constexpr std::string_view k_prompt = "              Vastaus:";
const std::string k_key_prompt = "  " + std::string("Näpäytä nappia.."_cp);

struct OutOfKeys : std::runtime_error {
  OutOfKeys() : std::runtime_error("the program waited for a key after the last one") {}
};

// What the screen showed when the program began to wait for a key.
struct Seen {
  Mode mode = Mode::text;
  std::array<Cell, k_rows * k_cols> cells{};
  int cursor_row = 0;
  int cursor_col = 0;
  int fg = 0;
  int bg = 0;
};

// A keyboard that a test types on: `waiting` were pressed before the program looked,
// `typed` are pressed one at a time whenever the program waits. Running out of keys throws,
// so a program that waits once too often fails its test instead of hanging.
class TestKeyboard final : public Device {
 public:
  std::deque<std::string> waiting;
  std::deque<std::string> typed;
  std::vector<Seen> seen;  // one per wait that found no key waiting
  int tones = 0;

  void present(const VideoMemory&) override {}
  std::string poll_key(const VideoMemory&) override {
    if (waiting.empty()) return {};
    std::string key = std::move(waiting.front());
    waiting.pop_front();
    return key;
  }
  std::string wait_key(const VideoMemory& vm) override {
    if (!waiting.empty()) return poll_key(vm);
    Seen s;
    s.mode = vm.mode;
    s.cells = vm.cells;
    s.cursor_row = vm.cursor_row;
    s.cursor_col = vm.cursor_col;
    s.fg = vm.fg;
    s.bg = vm.bg;
    seen.push_back(s);
    if (typed.empty()) throw OutOfKeys();
    std::string key = std::move(typed.front());
    typed.pop_front();
    return key;
  }
  void play(const Note& note) override {
    if (!note.is_rest()) ++tones;
  }
};

// Keys written as a key script ("Helsinki\n", "{UP}a").
std::deque<std::string> keys_of(std::string_view script) {
  std::deque<std::string> out;
  for (const ScriptItem& item : parse_key_script(script).items) {
    if (item.kind == ScriptItem::Kind::key) out.emplace_back(item.key());
  }
  return out;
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

std::string indented(std::string_view text) { return "              " + std::string(text); }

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

const Question k_two_line_choice{
    .kind = QuestionKind::choice,
    .lines = {"Kuka kirjoitti", "Seitsemän veljestä?"_cp},
    .options = {"Aleksis Kivi", "Eino Leino", "Juhani Aho"},
    .right_option = 'a',
};

class Asking : public testing::Test {
 protected:
  // The question screen as the game draws it: title rows above, the question from row 6.
  void show(const Question& q, int first_row = 6) {
    con->select_graphics();
    con->set_colour(14, 1);
    con->clear();
    con->locate(first_row, 1);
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

TEST_F(Asking, TypedQuestionStandsFromItsRowWithThePromptBelow) {
  struct Case {
    const Question* q;
    int first_row;
    std::vector<std::string> rows;  // from first_row down
    int prompt_row;
  };
  const Case cases[] = {
      {&k_capital, 6, {indented(k_capital.lines[0]), std::string(k_leave_hint), ""}, 9},
      {&k_capital, 7, {indented(k_capital.lines[0]), std::string(k_leave_hint), ""}, 10},
      {&k_two_lines_with_hint,
       6,
       {indented(k_two_lines_with_hint.lines[0]), indented(k_two_lines_with_hint.lines[1]),
        indented("Vastaa numeroin."), std::string(k_leave_hint), ""},
       11},
  };
  for (const Case& c : cases) {
    keyboard.seen.clear();
    keyboard.typed = keys_of(" 0\n");
    show(*c.q, c.first_row);
    EXPECT_EQ(read_answer(*con, *c.q), Verdict::leave);
    ASSERT_EQ(keyboard.seen.size(), 3U);
    const Seen& first = keyboard.seen.front();
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const int row = c.first_row + static_cast<int>(i);
      EXPECT_EQ(row_text(first.cells, row), c.rows[i]) << "row " << row;
      for (int col = 1; col <= static_cast<int>(c.rows[i].size()); ++col) {
        const Cell& cell = first.cells[static_cast<std::size_t>((row - 1) * k_cols + col - 1)];
        EXPECT_EQ(cell.fg, 15) << row << "," << col;
        EXPECT_EQ(cell.bg, 1) << row << "," << col;
      }
    }
    EXPECT_EQ(row_text(first.cells, c.prompt_row), k_prompt);
    // The typing starts right behind the prompt, in the body colour.
    EXPECT_EQ(first.cursor_row, c.prompt_row);
    EXPECT_EQ(first.cursor_col, 23);
    EXPECT_EQ(first.fg, 15);
    EXPECT_EQ(first.bg, 1);
    EXPECT_EQ(row_text(vm(), c.prompt_row), std::string(k_prompt) + " 0");
    EXPECT_EQ(vm().cursor_row, c.prompt_row + 1);
  }
}

TEST_F(Asking, ChoiceQuestionListsTheOptionsAndWaitsUnderVastaus) {
  struct Case {
    const Question* q;
    int first_row;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {&k_planet,
       6,
       {indented(k_planet.lines[0]), indented("a)Venus"), indented("b)Merkurius"), indented("c)Mars"), "",
        std::string(k_leave_hint), "", std::string(k_prompt)}},
      {&k_two_line_choice,
       7,
       {indented("Kuka kirjoitti"), indented("Seitsemän veljestä?"_cp), indented("a)Aleksis Kivi"),
        indented("b)Eino Leino"), indented("c)Juhani Aho"), "", std::string(k_leave_hint), "", std::string(k_prompt)}},
  };
  for (const Case& c : cases) {
    keyboard.seen.clear();
    keyboard.typed = keys_of("0");
    show(*c.q, c.first_row);
    EXPECT_EQ(read_answer(*con, *c.q), Verdict::leave);
    ASSERT_EQ(keyboard.seen.size(), 1U);
    const Seen& s = keyboard.seen.front();
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const int row = c.first_row + static_cast<int>(i);
      EXPECT_EQ(row_text(s.cells, row), c.rows[i]) << "row " << row;
    }
    const int after = c.first_row + static_cast<int>(c.rows.size());
    EXPECT_EQ(s.cursor_row, after);
    EXPECT_EQ(s.cursor_col, 1);
    EXPECT_EQ(s.fg, 15);
    // The key is not echoed.
    EXPECT_EQ(row_text(vm(), c.first_row + static_cast<int>(c.rows.size()) - 1), k_prompt);
    EXPECT_EQ(row_text(vm(), after), "");
  }
}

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

TEST_F(Asking, RefusedLinesAreReadAgainUnderRedoFromStart) {
  const char* const refused[] = {
      "Helsinki, Espoo",  // a comma outside quotes
      "Helsinki,",         ",Helsinki",
      "\"Helsinki\" x",  // text after the closing quote
      "\"Helsinki\"Espoo", "\"Hel\"sinki", "0,0",
  };
  for (const char* line : refused) {
    keyboard.seen.clear();
    // The refused line is not judged, not even when its first item would be right or "0".
    EXPECT_EQ(ask(k_capital, std::string(line) + "\nHelsinki\n"), Verdict::right) << line;
    EXPECT_EQ(row_text(vm(), 6), indented(k_capital.lines[0])) << line;
    EXPECT_EQ(row_text(vm(), 7), k_leave_hint) << line;
    EXPECT_EQ(row_text(vm(), 9), std::string(k_prompt) + line) << line;
    EXPECT_EQ(row_text(vm(), 10), "") << line;
    EXPECT_EQ(row_text(vm(), 11), "Redo from start") << line;
    EXPECT_EQ(row_text(vm(), 12), std::string(k_prompt) + "Helsinki") << line;
    EXPECT_EQ(vm().cursor_row, 13) << line;
  }
}

TEST_F(Asking, RefusalsThatReachTheBottomScrollTheQuestionAway) {
  // Each refusal takes three rows; from the prompt on row 9 the seventh runs off the bottom.
  std::string script;
  for (int i = 1; i <= 7; ++i) script += "a,b" + std::to_string(i) + "\n";
  script += "  0\n";
  EXPECT_EQ(ask(k_capital, script), Verdict::leave);
  // 9 + 3 * 7 = 30 and the Enter below it: six rows went off the top, the question with them.
  EXPECT_EQ(row_text(vm(), 25), "");
  EXPECT_EQ(row_text(vm(), 24), std::string(k_prompt) + "  0");
  EXPECT_EQ(row_text(vm(), 23), "Redo from start");
  EXPECT_EQ(row_text(vm(), 22), "");
  EXPECT_EQ(row_text(vm(), 21), std::string(k_prompt) + "a,b7");
  EXPECT_EQ(row_text(vm(), 20), "Redo from start");
  EXPECT_EQ(row_text(vm(), 18), std::string(k_prompt) + "a,b6");
  EXPECT_EQ(row_text(vm(), 3), std::string(k_prompt) + "a,b1");
  EXPECT_EQ(row_text(vm(), 1), k_leave_hint);
  EXPECT_EQ(vm().cursor_row, 25);
  EXPECT_EQ(vm().cursor_col, 1);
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
  EXPECT_EQ(row_text(vm(), 9), std::string(k_prompt) + "Helsinki");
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

TEST_F(GivingFeedback, WrongTypedAnswerShowsTheCorrectAnswerAndWaitsForAnyKey) {
  keyboard.typed = keys_of("x");
  give_feedback(*con, k_two_lines_with_hint, Verdict::wrong);
  ASSERT_EQ(keyboard.seen.size(), 1U);
  const Seen& s = keyboard.seen.front();
  EXPECT_EQ(s.mode, Mode::text);
  EXPECT_EQ(row_text(s.cells, 3), row_text(s.cells, 4));  // the banner stays up
  EXPECT_NE(row_text(s.cells, 3), "");
  EXPECT_EQ(row_text(s.cells, 20), "");
  EXPECT_EQ(row_text(s.cells, 21), std::string(21, ' ') + "Oikea vastaus: 42,195 km");
  EXPECT_EQ(row_text(s.cells, 22), "");
  EXPECT_EQ(row_text(s.cells, 23), k_key_prompt);
  for (const int row : {21, 23}) {
    const int first = row == 21 ? 22 : 3;
    for (int col = first; col <= static_cast<int>(row_text(s.cells, row).size()); ++col) {
      const Cell& cell = s.cells[static_cast<std::size_t>((row - 1) * k_cols + col - 1)];
      EXPECT_EQ(cell.fg, 14) << row << "," << col;
      EXPECT_EQ(cell.bg, 1) << row << "," << col;
    }
  }
  // Any key ends the wait, and the game goes on in the graphics mode.
  EXPECT_TRUE(keyboard.typed.empty());
  EXPECT_EQ(vm().mode, Mode::graphics);
}

TEST_F(GivingFeedback, WrongChoiceAnswerShowsNoCorrectAnswer) {
  keyboard.typed = keys_of("{F5}");
  give_feedback(*con, k_planet, Verdict::wrong);
  ASSERT_EQ(keyboard.seen.size(), 1U);
  const Seen& s = keyboard.seen.front();
  EXPECT_EQ(s.mode, Mode::text);
  EXPECT_EQ(row_text(s.cells, 21), "");
  EXPECT_EQ(row_text(s.cells, 23), k_key_prompt);
  EXPECT_EQ(vm().mode, Mode::graphics);
}

TEST_F(GivingFeedback, KeyPressedDuringTheWrongSoundEndsTheWaitAtOnce) {
  keyboard.waiting = keys_of("a");
  give_feedback(*con, k_capital, Verdict::wrong);  // would throw if it waited for a new key
  EXPECT_TRUE(keyboard.seen.empty());
  EXPECT_TRUE(keyboard.waiting.empty());
  EXPECT_EQ(vm().mode, Mode::graphics);
}

TEST_F(GivingFeedback, RightAnswerGetsTheRightFeedback) {
  keyboard.typed = keys_of(" ");
  give_feedback(*con, k_capital, Verdict::right);
  ASSERT_EQ(keyboard.seen.size(), 1U);
  const Seen& s = keyboard.seen.front();
  EXPECT_EQ(s.mode, Mode::text);
  EXPECT_EQ(row_text(s.cells, 4), "");
  EXPECT_NE(row_text(s.cells, 5), "");  // the OIKEIN banner
  EXPECT_EQ(row_text(s.cells, 23), k_key_prompt);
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
