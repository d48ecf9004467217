// The launcher: its options, its refusals, and the game directory it prepares.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/game_fixture.hpp"

namespace ky::test {
namespace {

// Runs the launcher with these arguments and the environment additions; gives the exit
// status and what it printed.
struct LaunchResult {
  int status = -1;
  std::string output;
};

LaunchResult launch(std::vector<std::string> args, const std::vector<std::string>& env_extra = {}) {
  TempDir out;
  const fs::path output_file = out.path() / "out.txt";
  args.insert(args.begin(), launcher_path().string());
  LaunchResult run;
  run.status = run_program(args, output_file, env_extra);
  run.output = read_bytes(output_file);
  return run;
}

TEST(Launcher, RefusesBadInputWithOneLineAndStatus2) {
  TempDir tmp;
  const fs::path keys = tmp.path() / "keys.txt";
  write_bytes(keys, "1{NOPE}0");
  const fs::path file = tmp.path() / "a-file";
  write_bytes(file, "x");
  const fs::path dir = tmp.path() / "game";
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--headless", "--dir", dir.string(), "--keys", keys.string()}, "{NOPE}"},
      {{"--headless", "--dir", dir.string(), "--keys", (tmp.path() / "missing.txt").string()}, "missing.txt"},
      {{"--headless", "--dir", dir.string(), "--shots", (file / "shots").string()}, "shots"},
      {{"--headless", "--dir", dir.string(), "--date", "1996-12-05"}, "MM-DD-YYYY"},
      {{"--headless", "--dir", dir.string(), "--date", "13-05-1996"}, "MM-DD-YYYY"},
      {{"--headless", "--dir", dir.string(), "--date", "12-5-1996"}, "MM-DD-YYYY"},
      {{"--no-such-option"}, "--no-such-option"},
      {{"--keys"}, "--keys"},
  };
  for (const auto& c : cases) {
    const LaunchResult run = launch(c.args);
    EXPECT_EQ(run.status, 2) << c.says;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  }
  // Nothing was started, so no game directory was made either.
  EXPECT_FALSE(fs::exists(dir));
}

TEST(Launcher, HelpListsTheOptions) {
  const LaunchResult run = launch({"--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* option : {"--dir", "--date", "--headless", "--keys", "--shots"}) {
    EXPECT_NE(run.output.find(option), std::string::npos) << option;
  }
}

TEST(Launcher, NewGameDirectoryGetsLinksAndItsOwnSettingsFile) {
  TempDir tmp;
  const fs::path dir = tmp.path() / "a" / "new game";
  const fs::path keys = tmp.path() / "keys.txt";
  write_bytes(keys, "0");
  EXPECT_EQ(launch({"--headless", "--dir", dir.string(), "--keys", keys.string()}).status, 0);
  for (const auto& entry : fs::directory_iterator(shipped_game_dir())) {
    const fs::path made = dir / entry.path().filename();
    if (entry.path().filename() == "kyasetus.30") {
      EXPECT_FALSE(fs::is_symlink(made));
      EXPECT_EQ(read_bytes(made), read_bytes(entry.path()));
    } else {
      EXPECT_TRUE(fs::is_symlink(made)) << made;
      EXPECT_TRUE(fs::equivalent(made, entry.path())) << made;
    }
  }
}

TEST(Launcher, ExistingGameDirectoryIsUsedAsItIs) {
  GameDir game;
  game.write_file("kyasetus.30", "mine");
  game.remove_file("sound.dat");
  const std::vector<std::string> before = game.file_names();
  EXPECT_EQ(game.play("0"), 0);
  EXPECT_EQ(game.file_names(), before);
  EXPECT_EQ(game.read_file("kyasetus.30"), "mine");
}

TEST(Launcher, DefaultGameDirectoryIsPerUser) {
  TempDir tmp;
  const fs::path keys = tmp.path() / "keys.txt";
  write_bytes(keys, "0");
  const LaunchResult run = launch({"--headless", "--keys", keys.string()}, {"XDG_DATA_HOME=" + tmp.path().string()});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(fs::exists(tmp.path() / "kysymora" / "kysf30.exe"));
  EXPECT_TRUE(fs::exists(tmp.path() / "kysymora" / "kyasetus.30"));
}

TEST(Launcher, MissingMainProgramIsACleanError) {
  GameDir game(GameDir::Contents::empty);
  EXPECT_EQ(game.play("0"), 2);
  EXPECT_NE(game.output().find("kysf30.exe"), std::string::npos);
}

}  // namespace
}  // namespace ky::test
