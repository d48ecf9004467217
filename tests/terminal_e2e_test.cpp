// The terminal, end to end, in a tmux pane of its own: the game started through the
// launcher, keys sent with send-keys, the pane read with capture-pane and compared row by
// row with the headless device's shot of the same screen.
#include "tests/front_end_fixture.hpp"

namespace ky::test {
namespace {

// The logo's rows, where the terminal shows block characters and the shot blanks.
constexpr int k_logo_first_row = 2;
constexpr int k_logo_last_row = 8;

bool is_block(char32_t c) { return (c >= U'▀' && c <= U'▟') || c == U' '; }

std::u32string decode(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) out += next_utf8(utf8, i);
  return out;
}

// The headless keys to Maantieto's first question, with shots of the screens on the way.
const std::string k_to_first_question = "{SHOT menu}1{SHOT count}1{SHOT question}";

class Terminal : public testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = missing_tools({"tmux"});
    if (!missing.empty()) GTEST_SKIP() << "the terminal tests need tmux; " << missing;
    adopt_orphans();
    socket_ = scratch_.path() / "tmux.sock";
  }
  void TearDown() override {
    if (started_) end_server();
  }
  // Ends this tmux server and waits until it and whatever ran in its pane are gone.
  void end_server() {
    std::vector<pid_t> processes;
    const pid_t server = std::atoi(pane_format("#{pid}").c_str());
    if (server > 0) processes.push_back(server);
    const pid_t shell = std::atoi(pane_format("#{pane_pid}").c_str());
    if (shell > 0) {
      for (const pid_t pid : process_tree(shell)) processes.push_back(pid);
    }
    tmux({"kill-server"});
    started_ = false;
    await_end(processes);
    reap_ended_children();
  }
  // Ends this tmux server; the next start makes a new one on a socket of its own, so that
  // it never meets the old one on its way out.
  void new_server() {
    end_server();
    socket_ = scratch_.path() / ("tmux-" + std::to_string(++servers_) + ".sock");
  }

  ToolRun tmux(std::vector<std::string> args, const std::vector<std::pair<std::string, std::string>>& env = {}) const {
    args.insert(args.begin(), {"tmux", "-S", socket_.string(), "-f", "/dev/null"});
    std::vector<std::pair<std::string, std::string>> changes = {{"TMUX", ""}, {"TERM", "xterm-256color"}};
    changes.insert(changes.end(), env.begin(), env.end());
    return run_tool(args, environment_with(changes), scratch_.path());
  }

  // Runs a shell command line in a new pane of the size; when it ends, its status lands in
  // status.txt and the terminal's modes in stty.txt, and the pane stays to be looked at.
  void start(const std::string& command, int cols = 80, int rows = 25,
             const std::vector<std::pair<std::string, std::string>>& env = {}) {
    // The modes are written before the status, which the tests wait for.
    const std::string line = command + "; status=$?; stty -a > '" + (scratch_.path() / "stty.txt").string() +
                             "'; echo $status > '" + (scratch_.path() / "status.txt").string() + "'; exec sleep 600";
    // Sound goes to SDL's dummy driver, so that kyplay finds a device to play on wherever
    // the tests run, as a player's machine would have.
    std::vector<std::pair<std::string, std::string>> changes = {{"COLORTERM", ""}, {"SDL_AUDIODRIVER", "dummy"}};
    changes.insert(changes.end(), env.begin(), env.end());
    // Even a start that fails may have left a server to end.
    started_ = true;
    ASSERT_EQ(
        tmux({"new-session", "-d", "-s", "game", "-x", std::to_string(cols), "-y", std::to_string(rows), line}, changes)
            .status,
        0);
  }
  // Starts the game with these launcher options and TERM under script(1), which records every
  // byte the game sends to the terminal in recorded().
  void start_recorded(const GameDir& game, std::initializer_list<std::string> options, const std::string& term) {
    std::string command = "TERM=" + term + " exec";
    for (const std::string& a : launcher_args(game, options)) command += " '" + a + "'";
    const fs::path script = scratch_.path() / "run.sh";
    write_bytes(script, command + "\n");
    start("script -q -f -e -c 'sh " + script.string() + "' '" + (scratch_.path() / "typescript").string() + "'");
  }
  [[nodiscard]] std::string recorded() const { return read_bytes(scratch_.path() / "typescript"); }

  void start_game(const GameDir& game, const std::vector<std::pair<std::string, std::string>>& env = {}) {
    std::string command;
    for (const std::string& a : launcher_args(game, {"--terminal"})) command += "'" + a + "' ";
    start(command, 80, 25, env);
  }
  // Starts the game and walks to Maantieto's first question as the headless run of a
  // script beginning with k_to_first_question did, waiting for each screen: a choice
  // prompt discards whatever was typed ahead.
  void start_at_first_question(const GameDir& game, const GameDir& headless,
                               const std::vector<std::pair<std::string, std::string>>& env = {}) {
    start_game(game, env);
    expect_screen(headless, "menu");
    send({"1"});
    expect_screen(headless, "count");
    send({"1"});
    expect_screen(headless, "question");
  }

  void send(std::initializer_list<std::string> keys) const {
    std::vector<std::string> args = {"send-keys", "-t", "game"};
    args.insert(args.end(), keys.begin(), keys.end());
    EXPECT_EQ(tmux(args).status, 0);
  }
  void send_text(const std::string& utf8) const { EXPECT_EQ(tmux({"send-keys", "-t", "game", "-l", utf8}).status, 0); }

  [[nodiscard]] std::vector<std::u32string> pane() const {
    const ToolRun r = tmux({"capture-pane", "-p", "-t", "game"});
    std::vector<std::u32string> rows;
    std::stringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) rows.push_back(decode(line));
    return rows;
  }
  [[nodiscard]] std::string pane_format(const std::string& format) const {
    std::string out = tmux({"display-message", "-p", "-t", "game", format}).output;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  [[nodiscard]] std::string pane_text() const {
    std::string out;
    for (const std::u32string& row : pane()) out += Shot::utf8(row) + "\n";
    return out;
  }

  // Whether the pane shows the shot: every row as the shot has it; in the logo's rows the
  // logo's blocks may stand where the shot has blanks.
  static bool shows(const std::vector<std::u32string>& rows, const Shot& shot) {
    if (rows.size() < static_cast<std::size_t>(k_rows)) return false;
    for (int r = 1; r <= k_rows; ++r) {
      std::u32string got = rows[static_cast<std::size_t>(r - 1)];
      got.resize(k_cols, U' ');
      const std::u32string& want = shot.cells[static_cast<std::size_t>(r - 1)];
      for (int c = 0; c < k_cols; ++c) {
        const char32_t g = got[static_cast<std::size_t>(c)];
        const char32_t w = want[static_cast<std::size_t>(c)];
        const bool logo = shot.mode == "graphics" && r >= k_logo_first_row && r <= k_logo_last_row && w == U' ';
        if (g != w && !(logo && is_block(g))) return false;
      }
    }
    return true;
  }

  void expect_screen(const GameDir& headless, const std::string& shot_name) const {
    const auto shot = headless.shot(shot_name);
    ASSERT_TRUE(shot) << "no shot " << shot_name;
    if (eventually([&] { return shows(pane(), *shot); })) return;
    ADD_FAILURE() << "the terminal never showed " << shot_name << "; it shows:\n" << pane_text();
  }

  // The launcher's process (the front end, as it has become) and the program under it.
  [[nodiscard]] pid_t front_end_pid() const {
    const pid_t shell = std::atoi(pane_format("#{pane_pid}").c_str());
    const std::vector<pid_t> kids = children_of(shell);
    return kids.size() == 1 ? kids[0] : -1;
  }

  // Waits for the game's end and checks that the terminal is as it was before.
  void expect_ended_and_restored(int status) const {
    const fs::path status_file = scratch_.path() / "status.txt";
    ASSERT_TRUE(eventually([&] { return !read_bytes(status_file).empty(); })) << pane_text();
    EXPECT_EQ(std::atoi(read_bytes(status_file).c_str()), status);
    EXPECT_EQ(pane_format("#{alternate_on} #{cursor_flag}"), "0 1") << "alternate screen, cursor shown";
    std::string modes = " " + read_bytes(scratch_.path() / "stty.txt");
    std::replace(modes.begin(), modes.end(), '\n', ' ');
    for (const char* mode : {" icanon", " echo ", " isig", " icrnl", " opost"}) {
      EXPECT_NE(modes.find(mode), std::string::npos) << mode << " in " << modes;
    }
  }

  TempDir scratch_;
  fs::path socket_;
  bool started_ = false;
  int servers_ = 0;
};

TEST_F(Terminal, ShowsTheScreensAsTextAndTheLogoAsBlocks) {
  GameDir headless;
  headless.play("{SHOT menu}6{SHOT info}0{SHOT menu2}0");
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
  send({"6"});
  expect_screen(headless, "info");
  send({"0"});
  expect_screen(headless, "menu2");
  send({"0"});
  expect_ended_and_restored(0);
}

// The installed game, as a player who never built it starts it: the launcher from bin/ finds
// its front end and programs in lib/kysymora and makes the player's directory in their home.
TEST_F(Terminal, TheInstalledGamePlays) {
  const fs::path prefix = scratch_.path() / "prefix";
  const ToolRun install = run_tool({KY_CMAKE_COMMAND, "--install", build_dir().string(), "--prefix", prefix.string()},
                                   environment_with({}), scratch_.path());
  ASSERT_EQ(install.status, 0) << install.output;
  GameDir headless;
  headless.play("{SHOT menu}0");
  const fs::path home = scratch_.path() / "home";
  fs::create_directories(home);
  start("'" + (prefix / "bin/kysymora").string() + "' --terminal --date 12-24-1996", 80, 25,
        {{"HOME", home.string()}, {"XDG_DATA_HOME", ""}});
  expect_screen(headless, "menu");
  send({"0"});
  expect_ended_and_restored(0);
  EXPECT_EQ(fs::read_symlink(home / ".local/share/kysymora/kysf30.exe"), prefix / "lib/kysymora/kysf30.exe");
}

TEST_F(Terminal, LettersAndEditingKeysArriveAsTyped) {
  GameDir headless;
  headless.play(k_to_first_question + "äöåx{BS}abc{ESC}ÄÖ{F1}{F5}{HOME}{UP}{DEL}Å{SHOT typed}");
  GameDir game;
  start_at_first_question(game, headless);
  send_text("äöåx");
  send({"BSpace"});
  send_text("abc");
  // An Esc followed by a letter is the Esc key, however soon the letter comes.
  send({"Escape"});
  send_text("ÄÖ");
  send({"F1", "F5", "Home", "Up", "DC"});
  send_text("Å");
  expect_screen(headless, "typed");
}

TEST_F(Terminal, KeepsTheScreenWhileTheProgramsReplaceEachOther) {
  GameDir headless;
  headless.play("{SHOT menu}1{SHOT count}2{SHOT duel}0\n{SHOT scores}1{SHOT menu2}0");
  GameDir game;
  start_game(game);
  expect_screen(headless, "menu");
  const pid_t front_end = front_end_pid();
  ASSERT_GT(front_end, 0);
  const std::vector<pid_t> program = children_of(front_end);
  ASSERT_EQ(program.size(), 1U);
  send({"1"});
  expect_screen(headless, "count");
  // In one go: the keys after "2" reach the two-player program that replaces the main one.
  send({"2", "0", "Enter"});
  expect_screen(headless, "scores");
  EXPECT_EQ(pane_format("#{alternate_on}"), "1");
  send({"1"});
  expect_screen(headless, "menu2");
  EXPECT_EQ(pane_format("#{alternate_on}"), "1");
  EXPECT_EQ(children_of(front_end), program);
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
  EXPECT_NE(message.find("80x25 characters;"), std::string::npos) << message;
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

TEST_F(Terminal, TheCursorStandsWhereTheAnswerIsTyped) {
  GameDir headless;
  headless.play(k_to_first_question + "ab{SHOT typed}");
  GameDir game;
  start_at_first_question(game, headless);
  send_text("ab");
  expect_screen(headless, "typed");
  const auto shot = headless.shot("typed");
  ASSERT_TRUE(shot);
  const std::string want = "1 " + std::to_string(shot->cursor_col - 1) + " " + std::to_string(shot->cursor_row - 1);
  EXPECT_TRUE(eventually([&] { return pane_format("#{cursor_flag} #{cursor_x} #{cursor_y}") == want; }))
      << pane_format("#{cursor_flag} #{cursor_x} #{cursor_y}") << ", want " << want;
  // The answer given, the banner has no cursor.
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

TEST_F(Terminal, BlinkingTextBlinksAsTheTerminalDoes) {
  GameDir headless;
  headless.play(k_to_first_question + "x\n{SHOT banner}");
  GameDir game;
  start_at_first_question(game, headless);
  send({"x", "Enter"});
  expect_screen(headless, "banner");
  const std::string with_attributes = tmux({"capture-pane", "-p", "-e", "-t", "game"}).output;
  EXPECT_NE(with_attributes.find("\x1b[5m"), std::string::npos) << with_attributes;
}

// A paste into a game busy echoing: every key arrives, in order, the final Enter too.
TEST_F(Terminal, APastedAnswerArrivesWholeWithItsEnter) {
  std::string pasted;
  for (int i = 0; i < 2000; ++i) pasted += static_cast<char>('a' + i % 26);
  GameDir headless;
  headless.play(k_to_first_question + pasted + "\n{SHOT answered}");
  GameDir game;
  start_at_first_question(game, headless);
  // tmux pastes the line feed as the Enter key.
  EXPECT_EQ(tmux({"set-buffer", "-b", "paste", pasted + "\n"}).status, 0);
  EXPECT_EQ(tmux({"paste-buffer", "-b", "paste", "-t", "game"}).status, 0);
  expect_screen(headless, "answered");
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
  headless.play("{SHOT menu}");
  GameDir game;
  game.add_program("vastaus.dat", "kill -SEGV $$");
  start_game(game);
  expect_screen(headless, "menu");
  send({"1"});
  send({"2"});
  expect_ended_and_restored(128 + SIGSEGV);
  EXPECT_TRUE(eventually([&] {
    return pane_text().find("kysymora: the program vastaus.dat died of signal 11 (Segmentation fault)\n") !=
           std::string::npos;
  })) << pane_text();
}

}  // namespace
}  // namespace ky::test
