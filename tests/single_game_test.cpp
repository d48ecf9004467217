// The single-player game and the choice of players, played through the launcher as a player
// meets them: the main menu, the player-count prompt, the question screens of every topic,
// the results and quit screens, and the hand-over to the two-player programs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "quiz/topics.hpp"
#include "tests/game_fixture.hpp"
#include "tests/stored_screens.hpp"

namespace ky {
namespace {

using test::GameDir;
using test::Shot;

// The topics as the main menu offers them, from the game's topic table.
const std::span<const Topic> k_topics = built_in_topics();

const TopicBank& bank_of(const Topic& t) { return *t.bank; }

std::string key_of(const Topic& t) { return std::string(1, t.key); }

// Key script text of a code page 437 text.
std::string keys(std::string_view cp437) {
  std::string out;
  for (const char c : cp437) {
    if (c == '{') {
      out += "{{";
    } else {
      append_utf8(out, k_cp437_unicode[static_cast<unsigned char>(c)]);
    }
  }
  return out;
}

// The keys of a right answer to question i: the first variant of a typed one, the right
// letter of a choice one (upper-case on every other question: case does not matter).
std::string right_answer(const Question& q, int i) {
  if (q.kind == QuestionKind::typed) return keys(q.accepted.front()) + "\n";
  const char letter = i % 2 == 0 ? q.right_option : static_cast<char>(q.right_option - 'a' + 'A');
  return std::string(1, letter);
}

std::string wrong_answer(const Question& q) {
  if (q.kind == QuestionKind::typed) return "xyzzy\n";
  return q.right_option == 'a' ? "b" : "a";
}

// A question screen as the player sees it while it waits for the answer: question n of the
// topic as stored (tests/screens/one_player_TOPIC_every_answer_wrong), with the cursor where
// the answer goes and the current colours.
void expect_question_screen(const Shot& s, const Topic& topic, int n) {
  std::string name = "one_player_";
  for (const char c : topic.name) name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  test::expect_shot_as_stored(s, name + "_every_answer_wrong/q" + std::to_string(n));
}

// The score out of ten on row 9, then the rest as on the stored results screens, which show
// 10 points and none.
void expect_results_screen(const Shot& s, std::string_view score) {
  EXPECT_EQ(s.row(9), std::string(14, ' ') + "Pisteesi:" + std::string(score));
  EXPECT_EQ(s.row(11), std::string(14, ' ') + "Maksimipisteet 10");
  test::expect_screen_as_stored(
      s, score == " 10" ? "one_player_maantieto_right/results" : "one_player_tietotekniikka_wrong/results");
}

// The stored quit screen shows 0 points; the score's digit stands in column 35 in yellow.
void expect_quit_screen(const Shot& s, char score_digit) {
  const std::string_view name = "one_player_urheilu_quit/quit_at_once";
  test::expect_screen_as_stored(s, name, {9});
  const Shot want = test::stored_shot(name);
  EXPECT_EQ(s.text(9, 1, 34), want.text(9, 1, 34));
  EXPECT_EQ(s.text(9, 35, 1), std::string(1, score_digit));
  EXPECT_EQ(s.fg_at(9, 35), 14);
  EXPECT_EQ(s.text(9, 36, 45), want.text(9, 36, 45));
  EXPECT_EQ(s.fg_rows[8].substr(35), want.fg_rows[8].substr(35));
}

void expect_player_count_prompt(const Shot& s) {
  test::expect_screen_as_stored(s, "one_player_maantieto_right/prompt");
}

bool is_main_menu(const Shot& s) {
  const Shot want = test::stored_shot("main_menu/menu");
  return s.mode == want.mode && s.cells == want.cells && s.fg_rows == want.fg_rows;
}

// The game directory of these tests: sound off, so that no player program is started.
class SingleGame : public testing::Test {
 protected:
  SingleGame() { game.set_settings("SB", "OFF"); }

  const Shot& shot(std::string_view name) {
    auto s = game.shot(name);
    if (!s) throw std::runtime_error("no shot " + std::string(name));
    shots.push_back(*s);
    return shots.back();
  }

  GameDir game;
  std::deque<Shot> shots;
};

TEST_F(SingleGame, EveryTopicPlayedRightScoresTen) {
  for (const Topic& topic : k_topics) {
    SCOPED_TRACE(topic.code);
    const TopicBank& bank = bank_of(topic);
    std::string script = key_of(topic) + "{SHOT prompt}1";
    for (int i = 1; i <= 10; ++i) {
      const Question& q = bank.questions[static_cast<std::size_t>(i - 1)];
      script += "{SHOT q" + std::to_string(i) + "}" + right_answer(q, i) + "{SHOT right" + std::to_string(i) + "} ";
    }
    script += "{SHOT results}1{SHOT menu}0";
    ASSERT_EQ(game.play(script), 0) << game.output();
    expect_player_count_prompt(shot("prompt"));
    for (int i = 1; i <= 10; ++i) {
      const std::string n = std::to_string(i);
      expect_question_screen(shot("q" + n), topic, i);
      // The right answer's banner is the same after every question of every topic.
      test::expect_shot_as_stored(shot("right" + n), "one_player_maantieto_right/right");
    }
    expect_results_screen(shot("results"), " 10");
    EXPECT_TRUE(is_main_menu(shot("menu")));
  }
}

// Every topic played wrong, every question screen and every wrong answer's screen with the
// right answer shown, is the stored screens tests/screens/one_player_TOPIC_every_answer_wrong.

TEST_F(SingleGame, ZeroOnTheFirstQuestionLeavesWithNoPoints) {
  const struct {
    const char* topic_key;
    const char* answer;
  } cases[] = {{"1", "0\n"}, {"2", "  0  \n"}, {"3", "0"}, {"4", "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.topic_key);
    const std::string script = std::string(c.topic_key) + "1" + c.answer + "{SHOT quit}1{SHOT menu}0";
    ASSERT_EQ(game.play(script), 0) << game.output();
    expect_quit_screen(shot("quit"), '0');
    EXPECT_TRUE(is_main_menu(shot("menu")));
  }
}

// A refused answer line asked again on the same question screen, twice, and then a right
// answer judged as usual: the stored screens tests/screens/one_player_refused_answer_line.

TEST_F(SingleGame, ZeroOnALaterQuestionShowsTheScoreSoFar) {
  const TopicBank& maa = bank_of(k_topics[0]);
  const TopicBank& atk = bank_of(k_topics[2]);
  struct Case {
    const Topic* topic;
    std::string answers;
    char score;
  };
  const Case cases[] = {
      // right, wrong, right, then "0" with blanks on question 4
      {&k_topics[0],
       right_answer(maa.questions[0], 0) + " " + wrong_answer(maa.questions[1]) + " " +
           right_answer(maa.questions[2], 0) + " " + " 0 \n",
       '2'},
      // nine right and "0" on the last question
      {&k_topics[2],
       [&] {
         std::string s;
         for (int i = 0; i < 9; ++i) s += right_answer(atk.questions[static_cast<std::size_t>(i)], i) + " ";
         return s + "0";
       }(),
       '9'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topic->code);
    ASSERT_EQ(game.play(key_of(*c.topic) + "1" + c.answers + "{SHOT quit}0"), 0) << game.output();
    expect_quit_screen(shot("quit"), c.score);
  }
}

TEST_F(SingleGame, QuitScreenKeys) {
  // Other keys do nothing; "0" ends the program through the exit sequence.
  ASSERT_EQ(game.play("310{SHOT quit}x2{ENTER}{ESC}{F1}{UP}a{SHOT still}0"), 0) << game.output();
  const Shot& quit = shot("quit");
  const Shot& still = shot("still");
  expect_quit_screen(still, '0');
  EXPECT_TRUE(still.cells == quit.cells);
  // The programs leave the screen as stored: cleared, white on black.
  test::expect_shot_as_stored(shot("exit"), "one_player_urheilu_quit/exit");
  ASSERT_FALSE(game.events().empty());
  EXPECT_EQ(game.events().back(), "exit 0");

  // "1" shows the main menu, which goes on working.
  ASSERT_EQ(game.play("4101{SHOT menu}4{SHOT prompt}0"), 3) << game.output();
  EXPECT_TRUE(is_main_menu(shot("menu")));
  expect_player_count_prompt(shot("prompt"));
}

TEST_F(SingleGame, ResultsScreenKeys) {
  const TopicBank& yle = bank_of(k_topics[3]);
  std::string all_right;
  for (int i = 0; i < 10; ++i) all_right += right_answer(yle.questions[static_cast<std::size_t>(i)], i) + " ";

  // Other keys do nothing; "1" shows the main menu.
  ASSERT_EQ(game.play("41" + all_right + "{SHOT results}2x{ENTER}{F10}9{SHOT still}1{SHOT menu}0"), 0) << game.output();
  EXPECT_TRUE(shot("still").cells == shot("results").cells);
  expect_results_screen(shot("still"), " 10");
  EXPECT_TRUE(is_main_menu(shot("menu")));

  // "0" asks for the number of players again, for the same topic; one player starts it
  // anew from question 1 with no points.
  ASSERT_EQ(game.play("41" + all_right + "0{SHOT prompt}1{SHOT q1}" + right_answer(yle.questions[0], 0) +
                      " {SHOT q2}0{SHOT quit}0"),
            0)
      << game.output();
  expect_player_count_prompt(shot("prompt"));
  expect_question_screen(shot("q1"), k_topics[3], 1);
  expect_question_screen(shot("q2"), k_topics[3], 2);
  expect_quit_screen(shot("quit"), '1');
}

TEST_F(SingleGame, PlayerCountPromptKeys) {
  // Keys typed while the prompt is drawn and keys outside "1", "2", "0" do nothing; "0"
  // shows the main menu.
  ASSERT_EQ(game.play("2{AHEAD}1{SHOT prompt}3a{ENTER}{ESC}{F2}{SHOT still}0{SHOT menu}"), 3) << game.output();
  expect_player_count_prompt(shot("prompt"));
  EXPECT_TRUE(shot("still").cells == shot("prompt").cells);
  EXPECT_TRUE(is_main_menu(shot("menu")));
}

TEST_F(SingleGame, KeysTypedWhileAChoiceQuestionIsDrawnAreThrownAway) {
  const TopicBank& atk = bank_of(k_topics[2]);
  // "0" typed ahead would leave; the question waits for a key pressed after it was drawn.
  ASSERT_EQ(game.play("31{AHEAD}0{SHOT q1}" + right_answer(atk.questions[0], 0) + " {AHEAD}0{SHOT q2}"), 3)
      << game.output();
  expect_question_screen(shot("q1"), k_topics[2], 1);
  expect_question_screen(shot("q2"), k_topics[2], 2);
}

// A key typed while a typed question is drawn goes into its answer line, behind the prompt:
// the stored screens tests/screens/one_player_typed_ahead.

TEST_F(SingleGame, KeysTypedDuringTheSoundEndTheWaitAfterIt) {
  game.set_settings("PC", "ON");
  for (const Topic* topic : {&k_topics[1], &k_topics[3]}) {
    SCOPED_TRACE(topic->code);
    const TopicBank& bank = bank_of(*topic);
    const Question& q1 = bank.questions[0];
    const Question& q2 = bank.questions[1];
    // The key typed with the answer waits through the melody and ends the key prompt's wait.
    std::string script = key_of(*topic) + "1";
    if (q1.kind == QuestionKind::typed) {
      script += keys(q1.accepted.front()) + "{ENTER}{AHEAD}z";
    } else {
      script += right_answer(q1, 0) + "{AHEAD}z";
    }
    script += "{SHOT q2}";
    if (q2.kind == QuestionKind::typed) {
      script += "xyzzy{ENTER}{AHEAD}z";
    } else {
      script += wrong_answer(q2) + "{AHEAD}z";
    }
    script += bank.kind == QuestionKind::typed ? "{SHOT q3}0\n{SHOT quit}1" : "{SHOT q3}0{SHOT quit}1";
    ASSERT_EQ(game.play(script), 3) << game.output();
    expect_question_screen(shot("q2"), *topic, 2);
    expect_question_screen(shot("q3"), *topic, 3);
    expect_quit_screen(shot("quit"), '1');
    // The whole right melody, then the whole wrong one.
    std::vector<int> tones;
    for (const std::string& e : game.sounds()) {
      if (e.rfind("tone ", 0) == 0) tones.push_back(std::atoi(e.c_str() + 5));
    }
    EXPECT_EQ(tones, (std::vector<int>{247, 440, 622, 1109, 587, 1109, 311, 277, 220, 185, 156}));
  }
}

TEST_F(SingleGame, TwoPlayersStartTheTopicsOwnProgram) {
  for (const Topic& topic : k_topics) {
    SCOPED_TRACE(topic.code);
    GameDir dir;
    dir.set_settings("SB", "OFF");
    dir.add_program(topic.program_file, "exit 0");
    ASSERT_EQ(dir.play(key_of(topic) + "2"), 0) << dir.output();
    const std::vector<std::string> events = dir.events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "exec " + std::string(topic.program_file));
  }
}

TEST_F(SingleGame, TwoPlayerProgramIsFoundRegardlessOfLetterCase) {
  game.remove_file("pcx.dat");
  game.add_program("PCX.DAT", "echo started >started.txt");
  ASSERT_EQ(game.play("4{SHOT prompt}2"), 0) << game.output();
  EXPECT_EQ(game.events().back(), "exec pcx.dat");
  EXPECT_TRUE(game.has_file("started.txt"));
}

TEST_F(SingleGame, TwoPlayersAfterAGameStartTheSameTopicsProgram) {
  const TopicBank& urh = bank_of(k_topics[1]);
  std::string script = "21";
  for (int i = 0; i < 10; ++i) script += wrong_answer(urh.questions[static_cast<std::size_t>(i)]) + " ";
  game.add_program("kysymys.dat", "exit 0");
  ASSERT_EQ(game.play(script + "02"), 0) << game.output();
  EXPECT_EQ(game.events().back(), "exec kysymys.dat");
}

// A two-player program file that is missing, or there but not startable, is "File not found".
TEST_F(SingleGame, TwoPlayerProgramThatCannotBeStartedIsFileNotFound) {
  for (const Topic& topic : k_topics) {
    for (const bool present : {false, true}) {
      SCOPED_TRACE(std::string(topic.code) + (present ? " not startable" : " missing"));
      game.remove_file(topic.program_file);
      if (present) game.write_file(topic.program_file, "not a program\n");
      ASSERT_EQ(game.play(key_of(topic) + "2{SHOT fatal}x"), 1) << game.output();
      const std::vector<std::string> events = game.events();
      ASSERT_GE(events.size(), 3U);
      if (present) {
        EXPECT_EQ(events[events.size() - 3], "exec " + std::string(topic.program_file));
      }
      EXPECT_EQ(events[events.size() - 2], "fatal File not found");
      EXPECT_EQ(events.back(), "exit 1");
      // The message stands on the row under the prompt, the key request under it.
      const Shot& s = shot("exit");
      EXPECT_EQ(s.row(11), "File not found");
      EXPECT_EQ(s.row(12), "Hit any key to return to system");
      EXPECT_TRUE(shot("fatal").cells == s.cells);
    }
  }
}

// Screens hand control on instead of calling each other: thousands of rounds through the
// menus and games run in a stack far smaller than a call chain of them would need.
TEST_F(SingleGame, ThousandsOfRoundsRunInASmallStack) {
  const TopicBank& yle = bank_of(k_topics[3]);
  std::string whole_game;
  for (int i = 0; i < 10; ++i)
    whole_game += (i % 3 == 0 ? wrong_answer(yle.questions[static_cast<std::size_t>(i)])
                              : right_answer(yle.questions[static_cast<std::size_t>(i)], i)) +
                  " ";
  constexpr int k_rounds = 2000;
  std::string script;
  for (int round = 0; round < k_rounds; ++round) {
    script += "3101";                                         // Tietotekniikka, leave at once, back to the menu
    script += "11 0\n1";                                      // Maantieto the same with a typed "0"
    script += "20";                                           // the prompt back to the menu
    script += "8";                                            // the menu drawn anew
    if (round % 50 == 0) script += "41" + whole_game + "00";  // a whole game, its results, the prompt
  }
  script += "{SHOT last}0";
  const test::fs::path key_file = game.dir().parent_path() / "rounds.txt";
  test::write_bytes(key_file, script);
  const std::string command = "ulimit -s 256 && exec '" + test::launcher_path().string() + "' --headless --keys '" +
                              key_file.string() + "' --shots '" + game.shots().string() + "' --dir '" +
                              game.dir().string() + "' --date 12-24-1996 >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(is_main_menu(shot("last")));
}

}  // namespace
}  // namespace ky
