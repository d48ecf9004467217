// The two-player programs as players meet them: started from the main menu, played through,
// and back to a new main program, headless with scripted keys.
#include <gtest/gtest.h>

#include "quiz/duel_banks.hpp"
#include "tests/game_fixture.hpp"
#include "tests/stored_screens.hpp"

namespace ky::test {
namespace {

// Each topic's main-menu key, two-player program and two-player bank, from the topic table.
struct DuelTopic {
  char menu_key;
  const char* program;
  const TopicBank& (*bank)();
};

const DuelTopic k_topics[] = {
#define KY_TOPIC(key, menu_row, code, name, bank, program) {key, #program, duel_bank_##bank},
#include "quiz/topics.def"
#undef KY_TOPIC
};

// The keys that answer a question right, and the key that goes on after the feedback.
std::string right_answer(const Question& q) {
  if (q.kind == QuestionKind::choice) return std::string(1, q.right_option) + " ";
  return utf8_from_cp437(q.accepted.front()) + "\n ";
}

// A wrong answer: an empty line, or the first wrong letter.
std::string wrong_answer(const Question& q) {
  if (q.kind == QuestionKind::typed) return "\n ";
  return std::string(1, q.right_option == 'a' ? 'b' : 'a') + " ";
}

// Plays the ten questions: right where `right` says so.
std::string play_game(const TopicBank& bank, const std::vector<bool>& right) {
  std::string keys;
  for (std::size_t n = 0; n < 10; ++n)
    keys += right[n] ? right_answer(bank.questions[n]) : wrong_answer(bank.questions[n]);
  return keys;
}

// The points of each player as the quit and results screens tell them.
void expect_points(const Shot& s, int first, int second) {
  for (const int player : {1, 2}) {
    EXPECT_EQ(s.row(7 + 2 * player), std::string(14, ' ') + std::to_string(player) + " Pelaaja sai tähän mennessä " +
                                          std::to_string(player == 1 ? first : second) + " pistettä")
        << "player " << player;
  }
}

class DuelGame : public ::testing::Test {
 protected:
  void SetUp() override { game.set_settings("PC", "OFF"); }
  GameDir game;
};

TEST_F(DuelGame, TheWholeChainForEveryTopic) {
  for (const DuelTopic& t : k_topics) {
    const TopicBank& bank = t.bank();
    std::string keys(1, t.menu_key);
    keys += "2" + play_game(bank, std::vector<bool>(10, true)) + "{SHOT results}1{SHOT menu}";
    EXPECT_EQ(game.play(keys), 3) << t.program;
    const auto results = game.shot("results");
    ASSERT_TRUE(results) << t.program;
    // The stored results screen shows 5 and 0 points.
    expect_screen_as_stored(*results, "two_players_yleistieto/results", {11});
    EXPECT_EQ(results->text(11, 1, 36), stored_shot("two_players_yleistieto/results").text(11, 1, 33) + " 5 ");
    const auto menu = game.shot("menu");
    ASSERT_TRUE(menu);
    expect_screen_as_stored(*menu, "main_menu/menu");
    const std::string dat = std::string(t.program) + ".dat";
    std::vector<std::string> lifecycle;
    for (const std::string& e : game.events()) {
      if (e.rfind("start", 0) == 0 || e.rfind("exec", 0) == 0 || e.rfind("exit", 0) == 0) lifecycle.push_back(e);
    }
    EXPECT_EQ(lifecycle, (std::vector<std::string>{"start kysf30", "exec " + dat, std::string("start ") + t.program,
                                                   "exec kysf30.exe", "start kysf30", "exit 3"}));
  }
}

// The headings alternating, player 1 first, and only the answering player scoring: the stored
// screens tests/screens/two_players_maantieto_turns, every question right for player 1 and
// wrong for player 2.

TEST_F(DuelGame, LeavingOnTheFirstAndOnAnEvenQuestion) {
  const TopicBank& bank = duel_bank_tietotekniikka();
  EXPECT_EQ(game.play("320{SHOT quit}"), 3);
  auto quit = game.shot("quit");
  ASSERT_TRUE(quit);
  // No points for either.
  expect_points(*quit, 0, 0);
  expect_screen_as_stored(*quit, "two_players_maantieto/quit");

  // Right, wrong, right, then "0" on question 4: player 2's turn counts for nobody.
  const std::string keys = "32" + right_answer(bank.questions[0]) + wrong_answer(bank.questions[1]) +
                           right_answer(bank.questions[2]) + "0{SHOT quit}x{F1}0";
  EXPECT_EQ(game.play(keys), 0);
  quit = game.shot("quit");
  ASSERT_TRUE(quit);
  expect_points(*quit, 2, 0);
  expect_screen_as_stored(*quit, "two_players_urheilu/quit");
  const auto exit = game.shot("exit");
  ASSERT_TRUE(exit);
  // Cleared, white on black, as the stored end of a two-player program.
  expect_shot_as_stored(*exit, "two_players_urheilu/exit");
  EXPECT_EQ(game.events().back(), "exit 0");
}

// Urheilu's own shown answer ("Uefa") and its two-line question 8 are the stored screens
// tests/screens/two_players_urheilu_two_line_question.

TEST_F(DuelGame, ZeroOnTheResultsScreenStartsANewGameInTheSameProgram) {
  const TopicBank& bank = duel_bank_yleistieto();
  const std::string keys = "42" + play_game(bank, std::vector<bool>(10, false)) + "0{SHOT again}";
  EXPECT_EQ(game.play(keys), 3);
  const auto again = game.shot("again");
  ASSERT_TRUE(again);
  // Question 1 again for player 1, with no points, as the stored screen after "0" there.
  EXPECT_EQ(again->row(2), std::string(29, ' ') + "PELAAJA 1");
  EXPECT_EQ(again->row(7), std::string(14, ' ') + utf8_from_cp437(bank.questions[0].lines.front()));
  expect_shot_as_stored(*again, "two_players_yleistieto/again");
  int execs = 0;
  for (const std::string& e : game.events()) execs += e.rfind("exec", 0) == 0 ? 1 : 0;
  EXPECT_EQ(execs, 1);
}

// Ten questions of one kind, each with two lines (and a hint when typed), played by one or by
// two players.
std::string two_line_pack(int menu_key, QuestionKind kind) {
  std::string pack = "menu_key = " + std::to_string(menu_key) + "\nname = \"Pari\"\ntitle = \"P A R I\"\n";
  pack += kind == QuestionKind::typed ? "kind = \"typed\"\n" : "kind = \"choice\"\n";
  for (int n = 1; n <= 10; ++n) {
    pack += "[[questions]]\nlines = [\"Kysymys " + std::to_string(n) + ",\", \"toinen rivi?\"]\n";
    pack += kind == QuestionKind::typed ? "hint = \"Vastaa yhdellä sanalla.\"\naccepted = [\"Oikein\"]\n"
                                        : "options = [\"yksi\", \"kaksi\", \"kolme\"]\nright_option = \"b\"\n";
  }
  return pack;
}

// The question screens of the two games are one screen: a two-player program's stands a row
// lower under the player's heading, and a wrong answer's banner is the same in both.
TEST_F(DuelGame, QuestionScreensAreTheSingleGamesOneRowLowerUnderTheHeading) {
  const fs::path typed = game.temp().path() / "typed.toml";
  const fs::path choice = game.temp().path() / "choice.toml";
  write_bytes(typed, two_line_pack(1, QuestionKind::typed));
  write_bytes(choice, two_line_pack(3, QuestionKind::choice));
  game.options = {"--pack", typed.string(), "--pack", choice.string()};
  // Per kind: question 1 answered wrong and question 2 left, alone and then by two players.
  const struct {
    char menu_key;
    const char* wrong;
  } kinds[] = {{'1', "Väärin\n"}, {'3', "a"}};
  std::string keys;
  for (const auto& kind : kinds) {
    for (const char players : {'1', '2'}) {
      const std::string name = std::string(1, kind.menu_key) + players;
      keys += std::string(1, kind.menu_key) + players + "{SHOT q1_" + name + "}" + kind.wrong + "{SHOT wrong_" + name +
              "} {SHOT q2_" + name + "}" + (kind.menu_key == '1' ? "0\n" : "0") + "1";
    }
  }
  ASSERT_EQ(game.play(keys), 3) << game.output();

  for (const auto& kind : kinds) {
    for (const char* question : {"q1_", "q2_"}) {
      const std::string one_name = question + std::string(1, kind.menu_key) + "1";
      const std::string two_name = question + std::string(1, kind.menu_key) + "2";
      SCOPED_TRACE(two_name);
      const auto one = game.shot(one_name);
      const auto two = game.shot(two_name);
      ASSERT_TRUE(one && two);
      EXPECT_EQ(two->row(1), "");
      EXPECT_EQ(two->row(2), std::string(29, ' ') + (question == std::string("q1_") ? "PELAAJA 1" : "PELAAJA 2"));
      EXPECT_EQ(two->row(3), "");
      EXPECT_EQ(one->row(3), std::string(30, ' ') + "P A R I");
      for (int row = 3; row < k_rows; ++row) {
        EXPECT_EQ(two->row(row + 1), one->row(row)) << row;
        for (int col = 1; col <= k_cols; ++col) {
          if (one->text(row, col, 1) != " ") {
            EXPECT_EQ(two->fg_at(row + 1, col), one->fg_at(row, col)) << row;
          }
        }
      }
      EXPECT_EQ(one->row(k_rows), "");
      EXPECT_EQ(two->cursor_row, one->cursor_row + 1);
      EXPECT_EQ(two->cursor_col, one->cursor_col);
      EXPECT_EQ(two->fg, one->fg);
    }
    const std::string wrong = "wrong_" + std::string(1, kind.menu_key);
    for (const char* ext : {".txt", ".png"}) {
      EXPECT_EQ(read_bytes(game.shots() / (wrong + "2" + ext)), read_bytes(game.shots() / (wrong + "1" + ext)))
          << wrong;
    }
  }
  // The typed question shows its answer under the banner; the choice question does not.
  EXPECT_EQ(game.shot("wrong_12")->text(21, 22, 21), "Oikea vastaus: Oikein");
  EXPECT_EQ(game.shot("wrong_32")->row(21), "");
}

TEST_F(DuelGame, MissingMainProgramIsFileNotFound) {
  game.remove_file("kysf30.exe");
  // Started on its own, as a player could from the game directory.
  const std::string command = "cd '" + game.dir().string() + "' && KYSYMORA_DEVICE=headless KYSYMORA_KEYS='" +
                              (game.dir() / "../keys.txt").string() + "' KYSYMORA_SHOTS='" + game.shots().string() +
                              "' ./vastaus.dat";
  write_bytes(game.dir() / "../keys.txt", "0\n1x");
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const auto exit = game.shot("exit");
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->row(17), "File not found");
  EXPECT_EQ(exit->row(18), "Hit any key to return to system");
}

}  // namespace
}  // namespace ky::test
