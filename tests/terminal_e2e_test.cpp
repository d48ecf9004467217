// What only the terminal has, end to end, in a tmux pane of its own
// (tests/terminal_driver.hpp); what every front end does is tested in
// tests/front_ends_e2e_test.cpp.
#include "console/render.hpp"
#include "frontend/front_end.hpp"
#include "tests/terminal_driver.hpp"

namespace ky::test {
namespace {

class Terminal : public testing::Test, protected TerminalDriver {
 protected:
  void SetUp() override { set_up(); }
  void TearDown() override { tear_down(); }
};

// The logo in block characters, on a screen of the terminal's own with the cursor hidden.
TEST_F(Terminal, ShowsTheLogoAsBlocksOnAScreenOfItsOwn) {
  GameDir headless;
  headless.play("{SHOT menu}0");
  GameDir game;
  start_game(game);
  expect_screen(headless, "menu");
  int blocks = 0;
  const auto rows = pane();
  for (int r = k_logo_first_row; r <= k_logo_last_row; ++r) {
    for (const char32_t c : rows.at(static_cast<std::size_t>(r - 1))) blocks += c >= U'▀' && c <= U'▟' ? 1 : 0;
  }
  EXPECT_GT(blocks, 100) << "the logo in blocks:\n" << pane_text();
  EXPECT_EQ(pane_format("#{alternate_on} #{cursor_flag}"), "1 0");
  send({"0"});
  expect_ended_and_restored(0);
}

TEST_F(Terminal, IsGivenBackHoweverTheGameEnds) {
  const struct {
    const char* what;
    const char* keys;  // tmux key names, or none
    int signal;        // sent to the front end, or 0
    int status;
  } cases[] = {
      {"the exit sequence", "0", 0, 0},
      {"Ctrl+C", "C-c", 0, 130},
      {"SIGTERM", nullptr, SIGTERM, 128 + SIGTERM},
      {"SIGHUP", nullptr, SIGHUP, 128 + SIGHUP},
      {"SIGINT", nullptr, SIGINT, 128 + SIGINT},
      {"a crash", nullptr, SIGSEGV, 128 + SIGSEGV},
  };
  GameDir headless;
  headless.play("{SHOT menu}");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameDir game;
    start_game(game);
    expect_screen(headless, "menu");
    const pid_t front_end = front_end_pid();
    ASSERT_GT(front_end, 0);
    const std::vector<pid_t> program = children_of(front_end);
    ASSERT_EQ(program.size(), 1U);
    if (c.keys != nullptr) send({c.keys});
    if (c.signal != 0) ::kill(front_end, c.signal);
    expect_ended_and_restored(c.status);
    EXPECT_TRUE(eventually([&] { return !alive(program[0]); })) << "the program was left running";
    new_server();
    std::filesystem::remove(scratch_.path() / "status.txt");
  }
}

TEST_F(Terminal, TooSmallATerminalWaitsUntilItIsLargeEnough) {
  GameDir headless;
  headless.play("{SHOT menu}6{SHOT info}0{SHOT menu2}");
  GameDir game;
  std::string command;
  for (const std::string& a : launcher_args(game, {"--terminal"})) command += "'" + a + "' ";
  start(command, 40, 20);
  // The message wrapped to the width, word by word.
  ASSERT_TRUE(eventually([&] { return pane_text().find("this one is 40x20.") != std::string::npos; })) << pane_text();
  const std::string message = pane_text();
  // Every screen leaves its last row blank: 24 rows are enough.
  EXPECT_NE(message.find("80x24 characters;"), std::string::npos) << message;
  EXPECT_NE(message.find("waits."), std::string::npos) << message;
  // Behind the message the game has gone on: once the screen fits, the menu is there.
  EXPECT_EQ(tmux({"resize-window", "-t", "game", "-x", "80", "-y", "25"}).status, 0);
  expect_screen(headless, "menu");
  // Keys typed at the message wait for the screen to fit. Typed only now that the menu waits
  // for a key: a game still starting up would discard them, as the menu discards keys typed
  // ahead of it.
  EXPECT_EQ(tmux({"resize-window", "-t", "game", "-x", "40", "-y", "20"}).status, 0);
  ASSERT_TRUE(eventually([&] { return pane_text().find("this one is 40x20.") != std::string::npos; })) << pane_text();
  send({"6"});
  EXPECT_EQ(tmux({"resize-window", "-t", "game", "-x", "80", "-y", "25"}).status, 0);
  expect_screen(headless, "info");
  send({"0"});
  expect_screen(headless, "menu2");
}

TEST_F(Terminal, EightColoursKeepTheLogoWithoutBrightBackgrounds) {
  GameDir headless;
  headless.play("{SHOT menu}");
  GameDir game;
  start_recorded(game, {"--terminal"}, "linux");
  expect_screen(headless, "menu");
  send({"0"});
  expect_ended_and_restored(0);
  const std::string bytes = recorded();
  // Every SGR parameter, none a bright background; bright foregrounds come in bold.
  int bold = 0;
  int sgr = 0;
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
    const std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || bytes[end] != 'm') continue;
    ++sgr;
    std::stringstream params(bytes.substr(at + 2, end - at - 2));
    for (std::string p; std::getline(params, p, ';');) {
      const int n = std::atoi(p.c_str());
      EXPECT_FALSE(n >= 100 && n <= 107) << "SGR " << n;
      EXPECT_FALSE(n >= 90 && n <= 97) << "SGR " << n;
      bold += n == 1 ? 1 : 0;
    }
  }
  EXPECT_GT(sgr, 10);
  EXPECT_GT(bold, 0);
  std::printf("TERM=linux: %zu bytes to the main menu and back, %d SGR sequences\n", bytes.size(), sgr);
}

// The answer given, the banner has no cursor.
TEST_F(Terminal, TheCursorHidesOnceTheAnswerIsGiven) {
  GameDir headless;
  headless.play(k_to_first_question + "ab{SHOT typed}");
  GameDir game;
  start_at_first_question(game, headless);
  send_text("ab");
  expect_cursor(headless, "typed");
  send({"Enter"});
  EXPECT_TRUE(eventually([&] { return pane_format("#{cursor_flag}") == "0"; }));
}

TEST_F(Terminal, TheBellRingsAtAWrongAnswerOnlyWhenAskedFor) {
  GameDir headless;
  headless.play(k_to_first_question + "x\n{SHOT banner}");
  for (const bool bell : {false, true}) {
    SCOPED_TRACE(bell ? "--bell" : "no --bell");
    GameDir game;
    if (bell) {
      start_recorded(game, {"--terminal", "--bell"}, "xterm-256color");
    } else {
      start_recorded(game, {"--terminal"}, "xterm-256color");
    }
    expect_screen(headless, "menu");
    send({"1"});
    expect_screen(headless, "count");
    send({"1"});
    expect_screen(headless, "question");
    send({"x", "Enter"});
    expect_screen(headless, "banner");
    EXPECT_TRUE(eventually([&] { return (recorded().find('\a') != std::string::npos) == bell; }));
    send({"C-c"});
    expect_ended_and_restored(130);
    EXPECT_EQ(recorded().find('\a') != std::string::npos, bell);
    new_server();
    std::filesystem::remove(scratch_.path() / "status.txt");
  }
}

// --steady: the terminal is asked for a cursor that does not blink (and for its own one back at
// the end), the banner is drawn blinking (SGR 5) for five seconds at most and then without the
// blink, and then the front end sleeps while it waits for the key.
TEST_F(Terminal, SteadyAsksForASteadyCursorAndEndsTheBannersBlink) {
  GameDir headless;
  headless.play(k_to_first_question + "x\n{SHOT banner}");
  GameDir game;
  start_recorded(game, {"--terminal", "--steady"}, "xterm-256color");
  expect_screen(headless, "menu");
  EXPECT_NE(recorded().find("\x1b[2 q"), std::string::npos);
  send({"1"});
  expect_screen(headless, "count");
  send({"1"});
  expect_screen(headless, "question");
  send({"x", "Enter"});
  expect_screen(headless, "banner");
  const auto blinking = [&] {
    return tmux({"capture-pane", "-p", "-e", "-t", "game"}).output.find("\x1b[5m") != std::string::npos;
  };
  EXPECT_TRUE(eventually([&] { return !blinking(); })) << "the banner blinks on";
  expect_screen(headless, "banner");
  pid_t front_end = -1;
  for (const pid_t pid : process_tree(std::atoi(pane_format("#{pane_pid}").c_str()))) {
    if (read_bytes("/proc/" + std::to_string(pid) + "/comm").starts_with("kysymora-front")) front_end = pid;
  }
  ASSERT_GT(front_end, 0);
  // Over three half-periods of a blink, nothing wakes it.
  const long sleeps = sleeps_of(front_end);
  std::this_thread::sleep_for(3 * std::chrono::milliseconds(k_blink_half_period_ms));
  EXPECT_EQ(sleeps_of(front_end), sleeps) << "woken while it waits for a key";
  send({"C-c"});
  expect_ended_and_restored(130);
  const std::string sent = recorded();
  EXPECT_NE(sent.find("\x1b[0 q", sent.rfind("\x1b[?1049l") == std::string::npos ? 0 : sent.rfind("\x1b[?1049l")),
            std::string::npos);
}

TEST_F(Terminal, ColoursAsTheTerminalTellsItCanShowThem) {
  GameDir headless;
  headless.play("{SHOT menu}");
  const struct {
    const char* colorterm;
    const char* date_colour;  // the main menu's date, colour 3 on 1, as tmux reports it
  } cases[] = {
      {"truecolor", "\x1b[38;2;0;170;170m\x1b[48;2;0;0;170m"},
      {"", "\x1b[36m\x1b[44m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colorterm);
    GameDir game;
    start_game(game, {{"COLORTERM", c.colorterm}});
    expect_screen(headless, "menu");
    std::string first_row;
    EXPECT_TRUE(eventually([&] {
      first_row = tmux({"capture-pane", "-p", "-e", "-t", "game", "-S", "0", "-E", "0"}).output;
      return first_row.find(c.date_colour) != std::string::npos;
    })) << first_row;
    new_server();
  }
}

// A paste into a game busy echoing: every key arrives, in order, the final Enter too. The
// answer is right only with its first letters, which the line input keeps: the blanks a
// copied table cell brings after it are more than one read of the terminal holds.
TEST_F(Terminal, APastedAnswerArrivesWholeWithItsEnter) {
  const std::string pasted = "Montevideo" + std::string(2000, ' ');
  GameDir headless;
  headless.play(k_to_first_question + pasted + "\n{SHOT answered}");
  GameDir right;
  right.play(k_to_first_question + "Montevideo\n{SHOT right}");
  ASSERT_TRUE(headless.shot("answered")->cells == right.shot("right")->cells) << "the paste is no right answer";
  GameDir game;
  start_at_first_question(game, headless);
  // tmux pastes the line feed as the Enter key.
  EXPECT_EQ(tmux({"set-buffer", "-b", "paste", pasted + "\n"}).status, 0);
  EXPECT_EQ(tmux({"paste-buffer", "-b", "paste", "-t", "game"}).status, 0);
  expect_screen(headless, "answered");
}

// Keys pasted while the terminal is too small wait for it to fit, as many as wait for a busy
// program: the first 4096, which type a letter and take it back again and again, and end in
// "abcdef"; the rest are dropped, and the front end says so once, after the game.
TEST_F(Terminal, KeysHeldForATooSmallTerminalAreTheFirst4096) {
  const std::size_t pairs = (ProgramLink::k_keys_waiting - 16) / 2;
  std::string held_script = "Montevideo";
  std::string pasted = "Montevideo";
  for (std::size_t i = 0; i < pairs; ++i) {
    held_script += "x{BS}";
    pasted += "x\x7f";
  }
  held_script += "abcdef";
  pasted += "abcdefZZZ\n";
  GameDir headless;
  headless.play(k_to_first_question + held_script + "{SHOT held}");
  GameDir game;
  start_at_first_question(game, headless);
  EXPECT_EQ(tmux({"resize-window", "-t", "game", "-x", "40", "-y", "20"}).status, 0);
  ASSERT_TRUE(eventually([&] { return pane_text().find("this one is 40x20.") != std::string::npos; })) << pane_text();
  EXPECT_EQ(tmux({"set-buffer", "-b", "paste", pasted}).status, 0);
  EXPECT_EQ(tmux({"paste-buffer", "-b", "paste", "-t", "game"}).status, 0);
  EXPECT_EQ(tmux({"resize-window", "-t", "game", "-x", "80", "-y", "25"}).status, 0);
  expect_screen(headless, "held");
  send({"C-c"});
  expect_ended_and_restored(130);
  const std::string after = pane_text();
  const std::string line = "kysymora-frontend: more than 4096 keys typed ahead of the game";
  std::size_t said = 0;
  for (std::size_t at = after.find(line); at != std::string::npos; at = after.find(line, at + 1)) ++said;
  EXPECT_EQ(said, 1U) << after;
}

// The shipped sound card setting on a machine without an audio device, as over SSH: the
// banners keep the sound's time, kyplay's complaint stays off the screen, and the reason is
// written once on the front end's standard error, here the pane once the game is over.
TEST_F(Terminal, WithoutAnAudioDeviceTheSoundsAreSilentAndKeepTheirTime) {
  GameDir headless;
  headless.play(k_to_first_question + "Montevideo\n{SHOT right} {SHOT second}x\n{SHOT wrong}");
  GameDir game;
  start_at_first_question(game, headless, {{"SDL_AUDIODRIVER", "no-such-driver"}});
  send_text("Montevideo");
  using Clock = std::chrono::steady_clock;
  // Timed from the Enter, before which the banner cannot come: timed from the moment the test
  // saw the banner, a look delayed by a busy machine would be taken off the wait.
  const auto answered = Clock::now();
  send({"Enter"});
  const auto banner_row = headless.shot("right")->row(5);
  ASSERT_TRUE(eventually([&] {
    const auto rows = pane();
    return rows.size() > 4 && Shot::utf8(rows[4]).rfind(banner_row, 0) == 0;
  })) << pane_text();
  ASSERT_TRUE(eventually([&] { return pane_text().find("Näpäytä nappia..") != std::string::npos; })) << pane_text();
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - answered);
  std::printf("the right answer's banner came and waited %lld ms\n", static_cast<long long>(waited.count()));
  // oikein.wav lasts 850 ms; without a device the banner went on at once.
  EXPECT_GT(waited.count(), 400);
  expect_screen(headless, "right");
  send({"Space"});
  expect_screen(headless, "second");
  send({"x", "Enter"});
  expect_screen(headless, "wrong");
  send({"C-c"});
  expect_ended_and_restored(130);
  const std::string after = pane_text();
  std::size_t notes = 0;
  for (std::size_t at = after.find("kyplay: "); at != std::string::npos; at = after.find("kyplay: ", at + 1)) ++notes;
  EXPECT_EQ(notes, 1U) << after;
}

// The PC speaker setting on a machine without an audio device: the melodies pass in silence,
// and the front end says why once, after the game, as kyplay does for the sound card.
TEST_F(Terminal, WithoutAnAudioDeviceThePcSpeakerSaysSoOnceAfterTheGame) {
  GameDir headless;
  headless.set_settings("PC", "ON");
  headless.play(k_to_first_question + "x\n{SHOT wrong} {SHOT second}y\n{SHOT wrong2}");
  GameDir game;
  game.set_settings("PC", "ON");
  start_at_first_question(game, headless, {{"SDL_AUDIODRIVER", "no-such-driver"}});
  play("x\n");
  expect_screen(headless, "wrong");
  play(" ");
  expect_screen(headless, "second");
  play("y\n");
  expect_screen(headless, "wrong2");
  EXPECT_EQ(pane_text().find("PC speaker"), std::string::npos) << "said on the game's screen:\n" << pane_text();
  send({"C-c"});
  expect_ended_and_restored(130);
  const std::string after = pane_text();
  const std::string line = "kysymora: no audio device, so the PC speaker's melodies stay silent (";
  std::size_t said = 0;
  for (std::size_t at = after.find(line); at != std::string::npos; at = after.find(line, at + 1)) ++said;
  EXPECT_EQ(said, 1U) << after;
}

// A pack spoilt while the game runs: the two-player program that reads it again shows its
// faults and ends the game, and the list is written again on the terminal once it is given
// back, where it stays to be read.
TEST_F(Terminal, APackSpoiltDuringTheGameLeavesItsFaultsOnTheTerminal) {
  GameDir game;
  const fs::path pack = game.temp().path() / "oma.toml";
  const ProgramRun exported = launch({"--export-pack", "2"});
  ASSERT_EQ(exported.status, 0);
  write_bytes(pack, exported.output);
  GameDir headless;
  headless.options = {"--pack", pack.string()};
  headless.play("{SHOT menu}2{SHOT count}");
  start_launcher(launcher_path(), {"--dir", game.dir().string(), "--date", std::string(k_default_date), "--pack",
                                   pack.string()});
  expect_screen(headless, "menu");
  std::string spoilt = exported.output;
  spoilt.replace(spoilt.find("accepted = [\"Rugby\"]"), 20, "accepted = [\"Rugby €\"]");
  write_bytes(pack, spoilt);
  send({"2"});
  expect_screen(headless, "count");
  send({"2"});
  ASSERT_TRUE(eventually([&] { return pane_text().find("Bad question pack") != std::string::npos; })) << pane_text();
  send({"Space"});
  expect_ended_and_restored(1);
  const std::string after = pane_text();
  EXPECT_NE(after.find(pack.string() + ":"), std::string::npos) << after;
  EXPECT_NE(after.find(": error: question 2: \"accepted\" 1: \"€\""), std::string::npos) << after;
  EXPECT_NE(after.find("oma.toml: not a good pack: 1 fault"), std::string::npos) << after;
}

// A picture that cannot be saved (even root cannot write into a removed directory) is told
// after the game, once however often F12 is pressed: the terminal's screen is the game's.
TEST_F(Terminal, F12ThatCannotSaveIsToldOnceAfterTheGame) {
  GameDir headless;
  headless.play("{SHOT menu}");
  GameDir game;
  start_game(game);
  expect_screen(headless, "menu");
  fs::remove_all(game.dir());
  send({"F12"});
  send({"F12"});
  expect_screen(headless, "menu");
  send({"C-c"});
  expect_ended_and_restored(130);
  const std::string after = pane_text();
  // The first line of it: the pane wraps the rest.
  const std::string wanted = "kysymora: F12 could not save the screen in the game directory";
  const std::size_t first = after.find(wanted);
  EXPECT_NE(first, std::string::npos) << after;
  EXPECT_EQ(after.find(wanted, first + 1), std::string::npos) << after;
}

// F12's saved picture is named where the player looks, for a moment, never over what the
// game writes: in the row under the screen where the terminal has one, else in the screen's
// last row, which every screen leaves blank; an 80x24 terminal, which shows no blank row,
// hears of it after the game.
TEST_F(Terminal, F12NamesTheSavedPictureBesideTheGamesRows) {
  GameDir headless;
  headless.play("{SHOT menu}");
  const struct {
    int rows;
    int note_row;  // of the pane, from 1; 0: after the game
  } cases[] = {{27, 27}, {25, 25}, {24, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    GameDir game;
    std::string command;
    for (const std::string& a : launcher_args(game, {"--terminal"})) command += "'" + a + "' ";
    start(command, 80, c.rows);
    const int top = c.rows > k_rows ? (c.rows - k_rows) / 2 : 0;
    const auto menu_shown = [&] {
      const std::vector<std::u32string> rows = pane();
      if (rows.size() < static_cast<std::size_t>(c.rows)) return false;
      const std::vector<std::u32string> screen(rows.begin() + top, rows.end());
      return shows(screen, *headless.shot("menu"), std::min(k_rows, c.rows) - (c.rows == k_rows ? 1 : 0));
    };
    ASSERT_TRUE(eventually(menu_shown)) << pane_text();
    send({"F12"});
    if (c.note_row > 0) {
      std::string row;
      ASSERT_TRUE(eventually([&] {
        row = Shot::utf8(pane().at(static_cast<std::size_t>(c.note_row - 1)));
        return row.find("saved kysymora-") != std::string::npos;
      })) << pane_text();
      EXPECT_TRUE(menu_shown()) << pane_text();
      // Then the row is as it was.
      EXPECT_TRUE(eventually([&] {
        return Shot::utf8(pane().at(static_cast<std::size_t>(c.note_row - 1))).find_first_not_of(' ') ==
               std::string::npos;
      })) << pane_text();
    }
    EXPECT_TRUE(menu_shown()) << pane_text();
    send({"C-c"});
    expect_ended_and_restored(130);
    // What the game writes after it may reach the pane a moment after the game has ended.
    const auto told_after = [&] { return pane_text().find("kysymora: saved kysymora-") != std::string::npos; };
    if (c.note_row == 0) {
      EXPECT_TRUE(eventually(told_after)) << pane_text();
    } else {
      EXPECT_FALSE(told_after()) << pane_text();
    }
    new_server();
  }
}

// A recorded game of a pool, played without --seed, replays with the questions it was played
// with: the record keeps the seed the draw was made by.
TEST_F(Terminal, ARecordedGameOfAPoolReplaysItsDraw) {
  GameDir game;
  std::string text = "menu_key = 1\nname = \"Sekalaiset\"\ntitle = \"S E K A L A I S E T\"\nkind = \"typed\"\n";
  for (int i = 1; i <= 60; ++i) {
    text += "\n[[questions]]\nlines = [\"Kysymys " + std::to_string(i) + "?\"]\naccepted = [\"Vastaus\"]\n";
  }
  const fs::path pool = game.temp().path() / "pool.toml";
  write_bytes(pool, text);
  GameDir headless;
  headless.options = {"--pack", pool.string()};
  headless.play("{SHOT menu}1{SHOT count}");
  const fs::path record = game.temp().path() / "pool.keys";
  std::string command;
  for (const std::string& a : launcher_args(game, {"--terminal", "--pack", pool.string(), "--record", record.string()})) {
    command += "'" + a + "' ";
  }
  start(command);
  expect_screen(headless, "menu");
  send({"1"});
  expect_screen(headless, "count");
  send({"1"});
  // The questions the player met: the first, and the one after a right answer.
  const auto question_row = [&] { return Shot::utf8(pane().at(5)); };
  ASSERT_TRUE(eventually([&] { return question_row().find("Kysymys ") != std::string::npos; })) << pane_text();
  const std::string first = question_row();
  send_text("Vastaus");
  send({"Enter"});
  ASSERT_TRUE(eventually([&] { return pane_text().find("Näpäytä nappia..") != std::string::npos; })) << pane_text();
  send({"Space"});
  ASSERT_TRUE(eventually([&] {
    return question_row().find("Kysymys ") != std::string::npos && question_row() != first;
  })) << pane_text();
  const std::string second = question_row();
  send({"C-c"});
  expect_ended_and_restored(130);

  std::string keys = read_bytes(record);
  EXPECT_TRUE(keys.starts_with("{DATE 12-24-1996}{SEED ")) << keys;
  keys.insert(keys.find("Vastaus"), "{SHOT first}");
  GameDir replay;
  replay.options = {"--pack", pool.string()};
  EXPECT_EQ(replay.play(keys + "{SHOT second}", ""), 3) << replay.output();
  ASSERT_TRUE(replay.shot("first") && replay.shot("second")) << replay.output();
  EXPECT_EQ(replay.shot("first")->row(6), first.substr(0, first.find_last_not_of(' ') + 1));
  EXPECT_EQ(replay.shot("second")->row(6), second.substr(0, second.find_last_not_of(' ') + 1));
}

TEST_F(Terminal, AProgramStartedOnItsOwnPlaysInTheTerminal) {
  GameDir headless;
  headless.play("{SHOT menu}1{SHOT count}2{SHOT duel}");
  GameDir game;
  start("cd '" + game.dir().string() + "' && ./vastaus.dat");
  expect_screen(headless, "duel");
}

// A program of the chain that dies by a signal prints nothing itself: the front end names it
// and the signal once the terminal is given back, and ends with the status a shell gives.
TEST_F(Terminal, AProgramThatDiesIsNamedAfterTheTerminalIsGivenBack) {
  GameDir headless;
  headless.play("{SHOT menu}1{SHOT count}");
  GameDir game;
  game.add_program("vastaus.dat", "kill -SEGV $$");
  start_game(game);
  expect_screen(headless, "menu");
  send({"1"});
  // The count's prompt lets go of keys typed before it shows: 2 only once it is there.
  expect_screen(headless, "count");
  send({"2"});
  expect_ended_and_restored(128 + SIGSEGV);
  EXPECT_TRUE(eventually([&] {
    return pane_text().find("kysymora: the program vastaus.dat died of signal 11 (Segmentation fault)\n") !=
           std::string::npos;
  })) << pane_text();
}

// A job of a shell with job control: the game in the terminal; once it is suspended, the
// terminal's modes as the shell has them written to `suspended`; after a line, fg. With
// `shell_modes`, the shell first sets its own modes again, as an interactive shell does when a
// job stops.
fs::path suspendable_game(const GameDir& game, const fs::path& suspended, bool shell_modes = false) {
  std::string command;
  for (const std::string& a : launcher_args(game, {"--terminal"})) command += " '" + a + "'";
  const fs::path job = game.temp().path() / "job.sh";
  write_bytes(job, "set -m\n" + command + (shell_modes ? "\nstty sane" : "") + "\nstty -a > '" + suspended.string() +
                       "'\nread line\nfg\n");
  return job;
}

// Suspended in a shell with job control, by Ctrl+Z or SIGTSTP from outside, the game gives the
// terminal back as it was (the shell's screen, its modes); fg takes it again in raw mode and
// draws the whole screen anew, and the game plays on. Stopped by SIGSTOP, which no program
// sees, the game cannot give the terminal back, and the shell sets its own modes; fg still
// takes the terminal again in raw mode.
TEST_F(Terminal, ASuspendGivesTheTerminalBackAndFgTakesItAgain) {
  GameDir headless;
  headless.play("{SHOT menu}6{SHOT information}");
  enum class How { ctrl_z, sigtstp, sigstop };
  for (const How how : {How::ctrl_z, How::sigtstp, How::sigstop}) {
    SCOPED_TRACE(how == How::ctrl_z ? "Ctrl+Z" : how == How::sigtstp ? "SIGTSTP" : "SIGSTOP");
    GameDir game;
    const fs::path suspended = game.temp().path() / "suspended.txt";
    const fs::path job = suspendable_game(game, suspended, how == How::sigstop);
    start("bash --norc --noprofile '" + job.string() + "'");
    expect_screen(headless, "menu");
    if (how == How::ctrl_z) {
      send({"C-z"});
    } else {
      // The front end runs under the job's shell, itself the pane's one child.
      const std::vector<pid_t> front_end = children_of(front_end_pid());
      ASSERT_EQ(front_end.size(), 1U);
      ::kill(front_end[0], how == How::sigtstp ? SIGTSTP : SIGSTOP);
    }
    ASSERT_TRUE(eventually([&] { return !read_bytes(suspended).empty(); })) << pane_text();
    if (how != How::sigstop) {
      EXPECT_EQ(pane_format("#{alternate_on} #{cursor_flag}"), "0 1");
      std::string modes = " " + read_bytes(suspended);
      std::replace(modes.begin(), modes.end(), '\n', ' ');
      for (const char* mode : {" icanon", " echo ", " isig", " icrnl", " opost"}) {
        EXPECT_NE(modes.find(mode), std::string::npos) << mode << " in " << modes;
      }
    }
    send({"Enter"});
    expect_screen(headless, "menu");
    EXPECT_EQ(pane_format("#{alternate_on} #{cursor_flag}"), "1 0");
    send({"6"});
    expect_screen(headless, "information");
    send({"C-c"});
    expect_ended_and_restored(130);
    new_server();
  }
}

// SIGTSTP sent to the program alone, not to the game's job (whose Ctrl+Z the front end takes),
// would stop it behind a screen that waits for it: the programs under a front end let it pass,
// and the game plays on.
TEST_F(Terminal, ASigtstpToTheProgramAloneLeavesTheGamePlaying) {
  GameDir headless;
  headless.play("{SHOT menu}6{SHOT information}");
  GameDir game;
  start_game(game);
  expect_screen(headless, "menu");
  const std::vector<pid_t> program = children_of(front_end_pid());
  ASSERT_EQ(program.size(), 1U);
  ASSERT_EQ(::kill(program[0], SIGTSTP), 0);
  send({"6"});
  expect_screen(headless, "information");
  send({"C-c"});
  expect_ended_and_restored(130);
}

// A terminal too small for the screen is asked once to grow to 80x25 (tmux itself does not, so
// the screen stays at the message); after a suspend the shell had it at its own size again, so
// fg asks once more.
TEST_F(Terminal, FgAsksATooSmallTerminalToGrowAgain) {
  GameDir game;
  const fs::path suspended = game.temp().path() / "suspended.txt";
  const fs::path job = suspendable_game(game, suspended);
  start("script -q -f -e -c 'bash --norc --noprofile " + job.string() + "' '" + (scratch_.path() / "typescript").string() + "'",
        40, 20);
  const std::string grow = "\x1b[8;25;80t";
  const auto asked = [&] {
    const std::string bytes = recorded();
    std::size_t count = 0;
    for (std::size_t at = bytes.find(grow); at != std::string::npos; at = bytes.find(grow, at + 1)) ++count;
    return count;
  };
  // Asked once the first screen has come, which the message may come before.
  ASSERT_TRUE(eventually([&] { return asked() == 1U; })) << pane_text();
  ASSERT_TRUE(eventually([&] { return pane_text().find("this one is 40x20.") != std::string::npos; })) << pane_text();
  send({"C-z"});
  ASSERT_TRUE(eventually([&] { return fs::exists(suspended); })) << pane_text();
  // Given back at its own size, which it already has.
  EXPECT_NE(recorded().find("\x1b[8;20;40t"), std::string::npos);
  send({"Enter"});
  ASSERT_TRUE(eventually([&] { return asked() == 2U; })) << pane_text();
  ASSERT_TRUE(eventually([&] { return pane_text().find("this one is 40x20.") != std::string::npos; })) << pane_text();
  send({"C-c"});
  expect_ended_and_restored(130);
}

// Installation A sits at its menu in the player's own game directory when installation B
// starts there and points the directory's links at its programs: A's next two-player game is
// still A's. (B's two-player program here ends at once.)
TEST_F(Terminal, ASecondInstallationLeavesARunningSessionItsOwnPrograms) {
  GameDir headless;
  headless.play("{SHOT menu}1{SHOT count}2{SHOT duel}");
  TempDir b;
  fs::copy_file(launcher_path(), launcher_path(b.path()));
  fs::copy_file(build_dir() / "kysymora-frontend", b.path() / "kysymora-frontend");
  fs::copy(shipped_game_dir(), shipped_game_dir(b.path()), fs::copy_options::recursive);
  fs::remove(shipped_game_dir(b.path()) / "vastaus.dat");
  write_bytes(shipped_game_dir(b.path()) / "vastaus.dat", "#!/bin/sh\nexit 7\n");
  fs::permissions(shipped_game_dir(b.path()) / "vastaus.dat", fs::perms::owner_all);
  TempDir data;
  start("'" + launcher_path().string() + "' --terminal --date " + std::string(k_default_date), 80, 25,
        {{"XDG_DATA_HOME", data.path().string()}});
  expect_screen(headless, "menu");

  const fs::path keys = data.path() / "keys.txt";
  write_bytes(keys, "0");
  const ProgramRun second = run_and_read({launcher_path(b.path()).string(), "--headless", "--keys", keys.string()},
                                         {"XDG_DATA_HOME=" + data.path().string()});
  ASSERT_EQ(second.status, 0) << second.output;
  ASSERT_EQ(fs::read_symlink(data.path() / "kysymora" / "vastaus.dat"), shipped_game_dir(b.path()) / "vastaus.dat");

  send({"1"});
  expect_screen(headless, "count");
  send({"2"});
  expect_screen(headless, "duel");
  send({"C-c"});
  expect_ended_and_restored(130);
}

// The common 80x24 terminal: the screens, whose last row is blank, play in 24 rows, and what
// is typed arrives, Alt+Enter (Esc and Enter at once) doing nothing in the line input.
TEST_F(Terminal, PlaysInTwentyFourRows) {
  GameDir headless;
  headless.play(k_to_first_question + "Aasia{SHOT typed}{BS}{BS}{BS}{BS}{BS}Aasiassa\n{SHOT banner}");
  GameDir game;
  std::string command;
  for (const std::string& a : launcher_args(game, {"--terminal"})) command += "'" + a + "' ";
  start(command, 80, 24);
  expect_rows(headless, "menu", k_rows - 1);
  send({"1"});
  expect_rows(headless, "count", k_rows - 1);
  send({"1"});
  expect_rows(headless, "question", k_rows - 1);
  send_text("Aasia");
  send({"M-Enter"});
  expect_rows(headless, "typed", k_rows - 1);
  send({"BSpace", "BSpace", "BSpace", "BSpace", "BSpace"});
  send_text("Aasiassa");
  send({"Enter"});
  expect_rows(headless, "banner", k_rows - 1);
}

// A terminal of ISO-8859-1 (LANG=fi_FI.ISO-8859-1, xterm +u8) gets its own bytes, and its
// ä typed is the game's ä.
TEST_F(Terminal, LatinOneTerminalGetsAndGivesItsOwnBytes) {
  if (!find_tool("localedef")) GTEST_SKIP() << "the test needs localedef";
  const fs::path locales = scratch_.path() / "locales";
  fs::create_directories(locales);
  const ToolRun made = run_tool({"localedef", "-i", "fi_FI", "-f", "ISO-8859-1", (locales / "fi_FI.ISO-8859-1").string()},
                                environment_with({}), scratch_.path());
  if (!fs::exists(locales / "fi_FI.ISO-8859-1")) GTEST_SKIP() << "cannot make the locale: " << made.output;
  GameDir game;
  std::string command = "LOCPATH='" + locales.string() + "' LANG=fi_FI.ISO-8859-1 LC_ALL= TERM=xterm exec";
  for (const std::string& a : launcher_args(game, {"--terminal"})) command += " '" + a + "'";
  const fs::path script = scratch_.path() / "run.sh";
  write_bytes(script, command + "\n");
  start("script -q -f -e -c 'sh " + script.string() + "' '" + (scratch_.path() / "typescript").string() + "'");
  ASSERT_TRUE(eventually([&] { return recorded().find("T\xe4n\xe4\xe4n on ") != std::string::npos; }))
      << recorded().substr(0, 400) << pane_text();
  EXPECT_EQ(recorded().find("\xc3\xa4"), std::string::npos) << "no UTF-8 ä";
  EXPECT_EQ(recorded().find("\xe2\x96"), std::string::npos) << "no block characters, which ISO-8859-1 lacks";
  send({"1"});
  ASSERT_TRUE(eventually([&] { return recorded().find("Kuinka monta pelaajaa?") != std::string::npos; }));
  send({"1"});
  ASSERT_TRUE(eventually([&] { return pane_text().find("Uruguay") != std::string::npos; })) << pane_text();
  const std::size_t before = recorded().size();
  EXPECT_EQ(tmux({"send-keys", "-t", "game", "-H", "e4", "78"}).status, 0);  // ä x
  // The echo of ä and then of x, in one frame or two.
  EXPECT_TRUE(eventually([&] {
    const std::size_t a_umlaut = recorded().find('\xe4', before);
    return a_umlaut != std::string::npos && recorded().find('x', a_umlaut) != std::string::npos;
  })) << recorded().substr(before);
  send({"C-c"});
  expect_ended_and_restored(130);
}

// A DISPLAY left from a server that is gone: no window opens, and the game started from a
// terminal plays there, saying why once.
TEST_F(Terminal, StaleDisplayPlaysInTheTerminal) {
  GameDir headless;
  headless.play("{SHOT menu}0");
  GameDir game;
  std::string command;
  for (const std::string& a : launcher_args(game, {})) command += "'" + a + "' ";
  start(command, 80, 25, {{"DISPLAY", ":9871"}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}});
  expect_screen(headless, "menu");
  send({"0"});
  expect_ended_and_restored(0);
  const std::string text = pane_text();
  EXPECT_NE(text.find("playing in this terminal"), std::string::npos) << text;
}

}  // namespace
}  // namespace ky::test
