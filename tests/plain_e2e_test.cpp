// The plain front end as a script or a screen reader's user meets it: the launcher started
// with standard input from a file or pipe, what it writes on standard output read back.
#include <spawn.h>

#include "tests/terminal_driver.hpp"

namespace ky::test {
namespace {

struct PlainRun {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// The launcher with these arguments in the environment with these changes, its standard
// input from the file (the input text written into one when input_file is empty).
// With one_stream, standard error goes where standard output goes, as in a terminal.
PlainRun run_plain(const std::vector<std::string>& args, std::string_view input, const EnvChanges& env,
                   fs::path input_file = {}, bool one_stream = false) {
  const TempDir temp;
  if (input_file.empty()) {
    input_file = temp.path() / "input.txt";
    write_bytes(input_file, input);
  }
  std::vector<std::string> argv = {launcher_path().string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  std::vector<std::string> envs = environment_with(env);
  std::vector<char*> cenv;
  for (std::string& e : envs) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  const fs::path out = temp.path() / "out.txt";
  const fs::path err = temp.path() / "err.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input_file.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (one_stream) {
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data());
  posix_spawn_file_actions_destroy(&actions);
  PlainRun run;
  if (rc != 0) {
    ADD_FAILURE() << "cannot start the launcher";
    return run;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = read_bytes(out);
  if (!one_stream) run.err = read_bytes(err);
  return run;
}

// Without a display or a terminal type, in a UTF-8 locale.
const EnvChanges k_plain_env = {{"DISPLAY", ""},     {"WAYLAND_DISPLAY", ""}, {"TERM", "xterm"},
                                {"LANG", "C.UTF-8"}, {"LC_ALL", ""},          {"LC_CTYPE", ""}};

EnvChanges with(EnvChanges env, const EnvChanges& changes) {
  for (const auto& change : changes) {
    std::erase_if(env, [&](const auto& e) { return e.first == change.first; });
    env.push_back(change);
  }
  return env;
}

// A game of Maantieto: three answers right, one wrong, then 0 to leave it and 0 to leave the
// game, every line as a player types it (an empty line for "Näpäytä nappia..").
constexpr std::string_view k_maantieto_game = "1\n1\nMontevideo\n\nSaimaa\n\nAfrikassa\n\nVenäjä\n\n0\n0\n";

// The whole transcript, held against the stored one (tests/plain/maantieto.txt), which
// KY_UPDATE_GOLDEN=1 writes anew.
TEST(PlainFrontEnd, AGameReadsAsItsStoredTranscript) {
  GameDir game;
  const PlainRun run = run_plain({"--plain", "--dir", game.dir().string(), "--date", std::string(k_default_date)},
                                 k_maantieto_game, k_plain_env);
  EXPECT_EQ(run.status, 0) << run.err;
  const fs::path stored = fs::path(KY_SOURCE_DIR) / "tests/plain/maantieto.txt";
  if (std::getenv("KY_UPDATE_GOLDEN") != nullptr) write_bytes(stored, run.out);
  EXPECT_EQ(run.out, read_bytes(stored));
  // Text and nothing else: no escape sequence, no colour, no bell without --bell.
  EXPECT_EQ(run.out.find_first_of("\x1b\a\r"), std::string::npos);
}

// Plain text where it is the only sensible way: a dumb terminal, or a script that feeds the
// game and reads what it says, even with a display; else the terminal's refusal stands.
TEST(PlainFrontEnd, ChosenByItselfWhereTERMIsDumbOrAScriptFeedsTheGame) {
  const struct {
    const char* what;
    EnvChanges env;
    bool from_null;  // standard input /dev/null, a device, instead of a file
    bool plain;
  } cases[] = {
      {"input from a file", {}, false, true},
      {"input from a file, with a display", {{"DISPLAY", ":99"}}, false, true},
      {"TERM=dumb", {{"TERM", "dumb"}}, true, true},
      {"neither", {}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameDir game;
    const PlainRun run = run_plain({"--dir", game.dir().string(), "--date", std::string(k_default_date)}, "0\n",
                                   with(k_plain_env, c.env), c.from_null ? fs::path("/dev/null") : fs::path());
    if (c.plain) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_TRUE(run.out.starts_with("Tänään on 24. Joulukuuta, 1996\nKYSYMORA\n")) << run.out;
    } else {
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.out, "");
    }
  }
}

// The first program of a front end's game is started as the next ones are: a kysf30.exe link
// of the game directory pointed at another program of that name starts the installed one.
TEST(PlainFrontEnd, AProgramLinkPointedElsewhereStartsTheInstalledOne) {
  GameDir game;
  const fs::path planted = game.temp().path() / "elsewhere" / "kysf30.exe";
  fs::create_directory(planted.parent_path());
  write_bytes(planted, "#!/bin/sh\necho planted\n");
  fs::permissions(planted, fs::perms::owner_all);
  game.remove_file("kysf30.exe");
  fs::create_symlink(planted, game.file("kysf30.exe"));
  const PlainRun run =
      run_plain({"--plain", "--dir", game.dir().string(), "--date", std::string(k_default_date)}, "0\n", k_plain_env);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("Tänään on 24. Joulukuuta, 1996\nKYSYMORA\n")) << run.out;
}

// A command that the game starts (kyplay after an answer) gets no share of the program's
// socket to the front end, where it could speak for the program or, left running, keep the
// game from ending; only a socket of its own for its log lines, on descriptor 3.
TEST(PlainFrontEnd, ACommandGetsNoShareOfTheProgramsSocket) {
  GameDir game;
  game.set_settings("SB", "ON");
  const fs::path command = game.temp().path() / "command.txt";
  game.remove_file("kyplay");
  game.add_program("kyplay", "ls -l /proc/$$/fd > '" + command.string() + "'");
  const PlainRun run = run_plain({"--plain", "--dir", game.dir().string(), "--date", std::string(k_default_date)},
                                 "1\n1\nMontevideo\n\n0\n0\n", k_plain_env);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> listing = read_lines(command);
  EXPECT_FALSE(listing.empty());
  for (const std::string& line : listing) {
    if (line.find("-> socket:[") == std::string::npos) continue;
    const std::size_t arrow = line.find(" -> ");
    EXPECT_EQ(line.substr(line.rfind(' ', arrow - 1) + 1, arrow - line.rfind(' ', arrow - 1) - 1), "3") << line;
  }
}

// Piped input comes back as the keys it gives and no more than the game's line input takes:
// an escape sequence piped in (a title, a colour) never reaches the terminal, and a flood of
// NULs, as from /dev/zero, comes back as little more than line ends.
TEST(PlainFrontEnd, TheEchoIsTheKeysOfTheLineAndNoMore) {
  const auto play = [](const std::string& input) {
    const GameDir game;
    return run_plain({"--plain", "--date", std::string(k_default_date), "--dir", game.dir().string()}, input,
                     k_plain_env);
  };
  const PlainRun run = play("1\n1\n\x1b]0;title\x07\x1b[31mMontevideo\n\n" + std::string(1000, 'a') + "\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find_first_of(std::string("\x1b\a\0", 3)), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nVastaus: ]0;title[31mMontevideo\nVÄÄRIN\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nVastaus: " + std::string(255, 'a') + "\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find(std::string(256, 'a')), std::string::npos) << run.out;

  const PlainRun flood = play(std::string(10'000'000, '\0') + "0\n");
  EXPECT_EQ(flood.status, 0) << flood.err;
  EXPECT_LT(flood.out.size(), 64U * 1024) << "10 MB of NULs written back as " << flood.out.size() << " bytes";
  EXPECT_EQ(flood.out.find('\0'), std::string::npos);
}

// Plain cases, each an input and the stretch of its transcript that shows the point: a line
// is one answer or one choice (at a menu the rest of it is dropped, so a right answer typed a
// screen early is no wrong answer to the next question), "Vastaus:" is always said and the
// result comes on a line of its own, a line cut short by the end of the input is no answer
// (and the end of the input ends the game, status 0), --bell rings at a wrong answer and only
// there, --plain-width wraps at words, the menu's two columns read one item a line.
TEST(PlainFrontEnd, CasesReadAsTheirTranscripts) {
  const struct {
    const char* what;
    std::vector<std::string> options;
    std::string_view input;
    std::vector<std::string_view> shown;      // each a stretch of the transcript, in order
    std::vector<std::string_view> not_shown;  // nowhere in it
  } cases[] = {
      {"a line at a menu is one choice",
       {},
       "11\n1\nMontevideo\n",
       {"Valintasi:\n11\nKYSYMORA\nKuinka monta pelaajaa? (1-2)\n0 palaa päämenuun.\n1\nM A A N T I E T O\n",
        "Paina 0, jos haluat poistua.\nVastaus: Montevideo\nOIKEIN\nNäpäytä nappia..\n"},
       {}},
      {"an answer typed at \"Näpäytä nappia..\" is dropped with it",
       {},
       "1\n1\nMontevideo\nSaimaa\n",
       {"Näpäytä nappia..\nSaimaa\nM A A N T I E T O\nMikä on Suomen suurin järvi?\nPaina 0, jos haluat "
        "poistua.\nVastaus: \n"},
       {"VÄÄRIN", "aimaa\nOIKEIN"}},
      {"a line cut short by the end of the input is no answer",
       {},
       "1\n1\nMontevid",
       {"Paina 0, jos haluat poistua.\nVastaus: \n"},
       {"VÄÄRIN", "Montevid"}},
      {"the menu's columns, one item a line",
       {},
       "0\n",
       {"KYSYMORA\nVersio 3.0\n1. Maantieto\n2. Urheilu\n3. Tietotekniikka\n4. Yleistieto\n6. Lisätietoja\n7. "
        "Asetukset\n0. Poistu\nValintasi:\n0\n"},
       {}},
      {"no bell without --bell",
       {},
       "1\n1\nx\n\n",
       {"Vastaus: x\nVÄÄRIN\nOikea vastaus: Montevideo\nNäpäytä nappia..\n"},
       {"\a"}},
      {"--bell rings at the wrong answer",
       {"--bell"},
       "1\n1\nMontevideo\n\nx\n",
       {"Vastaus: Montevideo\nOIKEIN\n", "Vastaus: x\nVÄÄRIN\n\aOikea vastaus: Saimaa\n"},
       {"OIKEIN\n\a"}},
      {"--plain-width 20 wraps at words and squeezes blanks",
       {"--plain-width", "20"},
       "1\n1\nMontevideo\n\nSaimaa\n\nx\n\n0\n",
       {"Tänään on 24.\nJoulukuuta, 1996\n", "Missä maanosassa\nsijaitsee Gobin\nautiomaa?\n",
        "Sait tähän mennessä\n2 pistettä.\n"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameDir game;
    std::vector<std::string> args = {"--plain", "--dir", game.dir().string(), "--date", std::string(k_default_date)};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const PlainRun run = run_plain(args, c.input, k_plain_env);
    EXPECT_EQ(run.status, 0) << run.err;
    std::size_t at = 0;
    for (const std::string_view stretch : c.shown) {
      const std::size_t found = run.out.find(stretch, at);
      EXPECT_NE(found, std::string::npos) << "missing, in order: " << stretch << "\nin\n" << run.out;
      if (found != std::string::npos) at = found + stretch.size();
    }
    for (const std::string_view stretch : c.not_shown) EXPECT_EQ(run.out.find(stretch), std::string::npos) << stretch;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\a'), c.options == std::vector<std::string>{"--bell"} ? 1 : 0);
  }
}

// The sound player's line (no audio device here) is written between screens, never among the
// lines of one, even where standard error and output are one stream.
TEST(PlainFrontEnd, OtherProgramsLinesComeBetweenScreens) {
  GameDir game;
  game.set_settings("SB", "ON");
  const PlainRun run = run_plain({"--plain", "--dir", game.dir().string(), "--date", std::string(k_default_date)},
                                 "1\n1\nMontevideo\n\nx\n\n0\n0\n",
                                 with(k_plain_env, {{"SDL_AUDIODRIVER", "none-such"}}), {}, true);
  EXPECT_EQ(run.status, 0) << run.out;
  const std::size_t note = run.out.find("kyplay:");
  ASSERT_NE(note, std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("kyplay:", note + 1), std::string::npos) << "once:\n" << run.out;
  const std::size_t next = run.out.find('\n', note) + 1;
  EXPECT_TRUE(run.out.compare(0, note, "") == 0 || run.out.compare(note - 3, 3, "..\n") == 0 ||
              run.out.compare(note - 2, 2, "\n\n") == 0)
      << "after a screen's last line:\n" << run.out;
  EXPECT_TRUE(next == run.out.size() || run.out.compare(next, 17, "M A A N T I E T O") == 0 ||
              run.out.compare(next, 8, "KYSYMORA") == 0)
      << "before a new screen:\n" << run.out;
}

// In a locale of one byte a character (ISO-8859-1) the text comes in its bytes, and the
// lines read are read in them: the answer "Venäjä" typed so is right.
TEST(PlainFrontEnd, TextGoesAndComesInTheLocalesCharacterSet) {
  if (!find_tool("localedef")) GTEST_SKIP() << "the test needs localedef";
  const TempDir scratch;
  const fs::path locales = scratch.path() / "locales";
  fs::create_directories(locales);
  const ToolRun made =
      run_tool({"localedef", "-i", "fi_FI", "-f", "ISO-8859-1", (locales / "fi_FI.ISO-8859-1").string()},
               environment_with({}), scratch.path());
  if (!fs::exists(locales / "fi_FI.ISO-8859-1")) GTEST_SKIP() << "cannot make the locale: " << made.output;
  GameDir game;
  const PlainRun run = run_plain({"--plain", "--dir", game.dir().string(), "--date", std::string(k_default_date)},
                                 "1\n1\nMontevideo\n\nSaimaa\n\nAasiassa\n\nVen\xe4j\xe4\n\n0\n0\n",
                                 with(k_plain_env, {{"LOCPATH", locales.string()}, {"LANG", "fi_FI.ISO-8859-1"}}));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("T\xe4n\xe4\xe4n on 24. Joulukuuta, 1996\nKYSYMORA\n")) << run.out;
  EXPECT_EQ(run.out.find("\xc3"), std::string::npos) << "no UTF-8";
  EXPECT_NE(run.out.find("Vastaus: Ven\xe4j\xe4\nOIKEIN\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Sait t\xe4h\xe4n menness\xe4 4 pistett\xe4."), std::string::npos) << run.out;
}

// In a terminal, as a screen reader's user plays it: the terminal echoes what is typed
// behind the prompt, the text only ever grows at the bottom (no escape sequence, no cursor
// moves), Ctrl+D ends the game, and the terminal's modes are as they were.
class PlainInTerminal : public testing::Test, protected TerminalDriver {
 protected:
  void SetUp() override { set_up(); }
  void TearDown() override { tear_down(); }
};

TEST_F(PlainInTerminal, TheTypingIsEchoedBehindThePromptAndTheTextOnlyGrows) {
  GameDir game;
  start_recorded(game, {"--plain"}, "xterm-256color");
  const auto shows = [&](std::string_view text) {
    return eventually([&] { return pane_text().find(text) != std::string::npos; });
  };
  ASSERT_TRUE(shows("Valintasi:\n")) << pane_text();
  send_text("1");
  send({"Enter"});
  ASSERT_TRUE(shows("0 palaa päämenuun.\n")) << pane_text();
  send_text("1");
  send({"Enter"});
  // The pane keeps no blanks at the ends of rows: the prompt's own is not seen.
  ASSERT_TRUE(shows("Paina 0, jos haluat poistua.\nVastaus:")) << pane_text();
  send_text("Montevideo");
  send({"Enter"});
  ASSERT_TRUE(shows("Vastaus: Montevideo\nOIKEIN\n")) << pane_text();
  send({"Enter"});
  ASSERT_TRUE(shows("Mikä on Suomen suurin järvi?\nPaina 0, jos haluat poistua.\nVastaus:")) << pane_text();
  send({"C-d"});
  expect_ended_and_restored(0);
  EXPECT_EQ(recorded().find('\x1b'), std::string::npos) << recorded();
  const std::string text = pane_text();
  EXPECT_EQ(text.find("Montevideo"), text.rfind("Montevideo")) << "the answer once, as typed:\n" << text;
}

// Suspended by Ctrl+Z in a shell with job control, the game gives the shell its lines; after
// fg it writes the screen it stands at again, whole, and its prompt, and plays on.
TEST_F(PlainInTerminal, AfterASuspendFgWritesTheScreenAgain) {
  GameDir game;
  std::string command;
  for (const std::string& a : launcher_args(game, {"--plain"})) command += " '" + a + "'";
  const fs::path job = game.temp().path() / "job.sh";
  write_bytes(job, "set -m\nTERM=xterm" + command + "\necho stopped here\nread line\nfg\n");
  start("bash --norc --noprofile '" + job.string() + "'");
  const auto shows = [&](std::string_view text, std::size_t times = 1) {
    return eventually([&] {
      const std::string pane = pane_text();
      std::size_t n = 0;
      for (std::size_t at = pane.find(text); at != std::string::npos; at = pane.find(text, at + 1)) ++n;
      return n >= times;
    });
  };
  ASSERT_TRUE(shows("Valintasi:\n")) << pane_text();
  send_text("1");
  send({"Enter"});
  ASSERT_TRUE(shows("Kuinka monta pelaajaa? (1-2)\n0 palaa päämenuun.\n")) << pane_text();
  send_text("1");
  send({"Enter"});
  ASSERT_TRUE(shows("Paina 0, jos haluat poistua.\nVastaus:")) << pane_text();
  send({"C-z"});
  ASSERT_TRUE(shows("stopped here")) << pane_text();
  send({"Enter"});
  ASSERT_TRUE(
      shows("M A A N T I E T O\nMikä on Uruguayn pääkaupunki?\nPaina 0, jos haluat poistua.\nVastaus:", 2))
      << pane_text();
  send_text("Montevideo");
  send({"Enter"});
  ASSERT_TRUE(shows("Vastaus: Montevideo\nOIKEIN\n")) << pane_text();
  send({"C-d"});
  expect_ended_and_restored(0);
}

}  // namespace
}  // namespace ky::test
