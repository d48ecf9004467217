// The console's files, commands, program replacement and fatal errors, in a game directory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>

#include "console/files.hpp"
#include "console/platform.hpp"
#include "platform/posix/process.hpp"
#include "tests/game_fixture.hpp"

namespace ky::test {
namespace {

TEST(Files, NamesMatchRegardlessOfLetterCase) {
  InProcessGame game("", GameDir::Contents::empty);
  game.dir().write_file("väärin.wav", "x");
  game.dir().write_file("KYASETUS.30", "y");
  EXPECT_EQ(find_file("VÄÄRIN.WAV"_cp), fs::path("väärin.wav"));
  EXPECT_EQ(find_file("kyasetus.30"), fs::path("KYASETUS.30"));
  EXPECT_EQ(find_file("kyasetus.31"), std::nullopt);
}

TEST(Files, ReplaceKeepsTheNameAndLeavesNoTemporaryFile) {
  InProcessGame game("", GameDir::Contents::empty);
  game.dir().write_file("KyAsetus.30", "old");
  game.con().replace_file("kyasetus.30", "new bytes");
  EXPECT_EQ(game.dir().file_names(), std::vector<std::string>{"KyAsetus.30"});
  EXPECT_EQ(game.dir().read_file("KyAsetus.30"), "new bytes");
}

TEST(Date, TodayIsMonthDayAndYearWithTwoDigitMonthAndDay) {
  InProcessGame game;
  const std::string date = game.con().today();
  ASSERT_EQ(date.size(), 10U) << date;
  for (const std::size_t i : {0U, 1U, 3U, 4U, 6U, 7U, 8U, 9U}) EXPECT_TRUE(date[i] >= '0' && date[i] <= '9') << date;
  EXPECT_EQ(date[2], '-');
  EXPECT_EQ(date[5], '-');
  const int month = std::stoi(date.substr(0, 2));
  const int day = std::stoi(date.substr(3, 2));
  EXPECT_TRUE(month >= 1 && month <= 12) << date;
  EXPECT_TRUE(day >= 1 && day <= 31) << date;
}

TEST(Commands, WhatACommandPrintsAppearsOnTheScreen) {
  InProcessGame game;
  game.dir().add_program("Tervehdi", "echo \"Hei, $1!\"");
  Console& con = game.con();
  con.select_text();
  con.set_colour(14, 1);
  con.clear();
  con.locate(5, 1);
  con.run_command("tervehdi Kallé"_cp);
  con.run_command("puuttuva");
  const auto shot = game.shot("after");
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->row(5), "Hei, Kallé!");
  EXPECT_EQ(shot->row(6), "Bad command or file name");
  EXPECT_EQ(shot->fg_at(5, 1), 14);
  EXPECT_EQ(game.events(), (std::vector<std::string>{"start test", "run tervehdi Kallé", "run puuttuva"}));
}

// The wait for a command ends with the command: at its end, even when it left something
// running that holds its output open; or at the bound, when the command itself is ended.
TEST(Commands, TheWaitEndsWithTheCommandOrAtTheBound) {
  TempDir dir;
  const ScopedCurrentDir in_dir(dir.path());
  const auto alive = [](const std::string& pid_file) {
    const pid_t pid = std::atoi(read_bytes(pid_file).c_str());
    return pid > 0 && ::kill(pid, 0) == 0;
  };

  EXPECT_EQ(run_command_within({"sh", "-c", "echo started; echo $$ > hangs.pid; exec sleep 600"}, 200), "started\n");
  EXPECT_FALSE(alive("hangs.pid")) << "the command was left running";

  // A bound far longer than the test may take: the wait must end with the command.
  EXPECT_EQ(run_command_within({"sh", "-c", "sleep 600 & echo $! > left.pid; echo done"}, 3'600'000), "done\n");
  EXPECT_TRUE(alive("left.pid"));
  ::kill(std::atoi(read_bytes("left.pid").c_str()), SIGKILL);

  // What a command prints without end is kept up to a bound, its end the part kept.
  const auto flood = run_command_within({"sh", "-c", "yes | head -c 10000000; echo end"}, 3'600'000);
  ASSERT_TRUE(flood);
  EXPECT_LE(flood->size(), 64U * 1024);
  EXPECT_EQ(flood->substr(flood->size() - 6), "y\nend\n");

  EXPECT_EQ(run_command_within({"no-such-command-here"}, 1000), std::nullopt);
}

// Every field of a session is checked by its kind as a program reads it: a malformed one,
// as a program started by hand may find, is refused with one line that names the variable,
// before anything shows, whichever program reads it (the main program, a two-player program,
// kyplay, the front end), and with status 2, not as a crash.
TEST(Session, AMalformedFieldIsRefusedByNameInEveryProgram) {
  GameDir game;
  const ScopedCurrentDir in_dir(game.dir());
  const std::string frontend = (build_dir() / "kysymora-frontend").string();
  const std::string whole = " wants a whole number from 0 to 2147483647, not ";
  const struct {
    const char* variable;
    std::string value;
    std::string says;  // after the variable's name
  } cases[] = {
      {"KYSYMORA_DEVICE", "bogus", " wants one of the devices headless, remote, page, not bogus"},
      {"KYSYMORA_DEVICE", "HEADLESS", " wants one of the devices headless, remote, page, not HEADLESS"},
      {"KYSYMORA_DATE", "02-30-2000", " wants a day from 1980 to 2099 as MM-DD-YYYY, for example 12-24-1996, not 02-30-2000"},
      {"KYSYMORA_DATE", "1996-12-24", " wants a day from 1980 to 2099 as MM-DD-YYYY, for example 12-24-1996, not 1996-12-24"},
      {"KYSYMORA_SEED", "abc", " wants a whole number from 0 to 9999999999999999999, not abc"},
      {"KYSYMORA_SEED", "-1", " wants a whole number from 0 to 9999999999999999999, not -1"},
      {"KYSYMORA_SEED", "10000000000000000000", " wants a whole number from 0 to 9999999999999999999, not 10000000000000000000"},
      {"KYSYMORA_KEY_POS", "2147483648", whole + "2147483648"},
      {"KYSYMORA_KEY_POS", "12 ", whole + "12 "},
      {"KYSYMORA_SCALE", "+2", whole + "+2"},
      {"KYSYMORA_SCALE", "0x10", whole + "0x10"},
      {"KYSYMORA_DEVICE_FD", "-1", whole + "-1"},
      {"KYSYMORA_PACK_SETS", "0\n1x", " wants whole numbers from 0 to 2147483647, one a line, not 0\n1x"},
      {"KYSYMORA_KEYS_WAITING", "abc", " wants pairs of hexadecimal digits, not abc"},
      {"KYSYMORA_KEYS_WAITING", "1g", " wants pairs of hexadecimal digits, not 1g"},
      {"KYSYMORA_FULLSCREEN", "yes", " wants 1 or nothing, not yes"},
      {"KYSYMORA_BELL", "0", " wants 1 or nothing, not 0"},
  };
  const std::vector<std::vector<std::string>> programs = {
      {"./kysf30.exe"}, {"./vastaus.dat"}, {"./kyplay", "oikein.wav"}, {frontend, "kysf30.exe"}};
  std::size_t turn = 0;
  for (const auto& c : cases) {
    std::vector<std::string> args = {"/usr/bin/timeout", "60"};
    const std::vector<std::string>& program = programs[turn++ % programs.size()];
    args.insert(args.end(), program.begin(), program.end());
    std::vector<std::string> env = {std::string(c.variable) + "=" + c.value};
    // A headless session but for the bad field, so that nothing but that field stops it.
    if (c.variable != std::string_view(session_env::k_device)) env.push_back("KYSYMORA_DEVICE=headless");
    const ProgramRun run = run_and_read(args, env);
    EXPECT_EQ(run.status, 2) << program[0] << " " << c.variable << "=" << c.value;
    EXPECT_EQ(run.output, "kysymora: " + std::string(c.variable) + c.says + "\n") << program[0];
  }
}

// The writer and the reader of the session agree on every field: a session with every field
// set goes into the environment and comes back the same, and what it leaves there for the
// next program is all of it.
TEST(Session, AFullSessionComesBackFromTheEnvironmentUnchanged) {
  Session full;
  full.device = DeviceKind::remote;
  full.keys_path = "/tmp/pelit/päivä 1.keys";
  full.shots_dir = "/tmp/pelit/kuvat";
  full.date = "02-29-2000";
  full.seed = 9999999999999999999u;
  full.key_pos = 2147483647;
  full.keys_waiting = std::string("\0\x1bK\xff", 4);
  full.device_fd = 7;
  full.pack_files = {"/tmp/a.toml", "/tmp/kaksi sanaa/ö.toml"};
  full.pack_sets = {0, 2};
  full.pack_topics = {0, 3};
  full.programs_dir = "/usr/lib/kysymora";
  full.front_end.kind = "terminal";
  full.front_end.fullscreen = true;
  full.front_end.scale = 3;
  full.front_end.integer_scale = true;
  full.front_end.no_aspect = true;
  full.front_end.bell = true;
  full.front_end.plain_width = 40;
  full.front_end.steady = true;
  full.front_end.speak = true;
  full.front_end.record = "/tmp/peli.keys";
  const std::vector<std::pair<const char*, std::string>> variables = session_variables(full);
  for (const auto& [name, value] : variables) EXPECT_FALSE(value.empty()) << name << " is not set by this test";

  std::vector<std::unique_ptr<ScopedEnv>> restore;
  for (const auto& [name, value] : variables) restore.push_back(std::make_unique<ScopedEnv>(name, nullptr));
  export_session(full);
  for (const auto& [name, value] : variables) EXPECT_STREQ(std::getenv(name), value.c_str()) << name;
  const Session back = read_session([](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value != nullptr ? value : "");
  });
  EXPECT_EQ(back, full);
  // A session of nothing but none leaves no variable behind.
  export_session(Session{});
  for (const auto& [name, value] : variables) EXPECT_EQ(std::getenv(name), nullptr) << name;
}

// A program of a headless run reads its key script itself: a directory or FIFO in its place
// is refused with one line, as a missing script is, without waiting for a writer.
TEST(KeyScript, AnythingButARegularFileIsRefused) {
  GameDir game;
  const fs::path dir = game.dir().parent_path() / "keys.d";
  const fs::path fifo = game.dir().parent_path() / "keys.fifo";
  fs::create_directory(dir);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const ScopedCurrentDir in_dir(game.dir());
  for (const auto& [keys, why] : {std::pair{dir, "a directory, not a file"}, std::pair{fifo, "not a regular file"},
                                   std::pair{game.dir() / "missing.txt", "No such file or directory"}}) {
    const fs::path out = game.dir().parent_path() / "out.txt";
    const int status = run_program({"/usr/bin/timeout", "60", "./kysf30.exe"}, out,
                                   {"KYSYMORA_DEVICE=headless", "KYSYMORA_KEYS=" + keys.string()});
    EXPECT_EQ(status, 2) << keys;
    EXPECT_EQ(read_bytes(out), "kysymora: cannot read the key script " + keys.string() + ": " + why + "\n");
  }
}

// A session that no launcher sets up is refused with one line before anything shows: a
// device this build does not have, a socket that is not open, a front end not in the table.
// (A malformed field: the test below.)
TEST(Session, OneTheLauncherCannotHaveMadeIsRefused) {
  GameDir game;
  const ScopedCurrentDir in_dir(game.dir());
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string says;
  } cases[] = {
      {{"./kysf30.exe"}, {"KYSYMORA_DEVICE=page"}, "unknown device page in KYSYMORA_DEVICE"},
      {{"./kysf30.exe"},
       {"KYSYMORA_DEVICE=remote", "KYSYMORA_DEVICE_FD=99"},
       "KYSYMORA_DEVICE_FD names no open socket to the device"},
      {{(build_dir() / "kysymora-frontend").string(), "kysf30.exe"},
       {"KYSYMORA_FRONT_END=bogus"},
       "kysymora-frontend is started by the launcher kysymora"},
      {{(build_dir() / "kysymora-frontend").string()},
       {"KYSYMORA_FRONT_END=terminal"},
       "kysymora-frontend is started by the launcher kysymora"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"/usr/bin/timeout", "60"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramRun run = run_and_read(args, c.env);
    EXPECT_EQ(run.status, 2) << c.says;
    EXPECT_EQ(run.output, "kysymora: " + c.says + "\n");
  }
}

TEST(FatalErrors, MessageKeyAndStatus1) {
  InProcessGame game("x");
  EXPECT_EXIT(
      {
        game.con().select_text();
        game.con().print_inline("abc");
        game.con().open_input("puuttuu.txt");
      },
      ::testing::ExitedWithCode(1), "");
  const auto shot = game.dir().shot("exit");
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->row(1), "abc");
  EXPECT_EQ(shot->row(2), "File not found");
  EXPECT_EQ(shot->row(3), "Hit any key to return to system");
  EXPECT_EQ(game.events(), (std::vector<std::string>{"start test", "fatal File not found", "exit 1"}));
}

TEST(ProgramReplacement, MissingProgramIsFileNotFound) {
  InProcessGame game("x", GameDir::Contents::empty);
  EXPECT_EXIT(game.con().replace_program("vastaus.dat"), ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(game.dir().shot("exit")->row(1), "File not found");
}

TEST(ProgramReplacement, FoundRegardlessOfCaseAndReplacesTheProcess) {
  InProcessGame game("", GameDir::Contents::empty);
  game.dir().add_program("VASTAUS.DAT", "echo replaced > proof.txt; exit 7");
  EXPECT_EXIT(game.con().replace_program("vastaus.dat"), ::testing::ExitedWithCode(7), "");
  EXPECT_EQ(game.dir().read_file("proof.txt"), "replaced\n");
  EXPECT_EQ(game.events(), (std::vector<std::string>{"start test", "exec vastaus.dat"}));
}

}  // namespace
}  // namespace ky::test
