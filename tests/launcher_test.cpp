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
      // Days that no DOS clock holds: not in the calendar, before 1980, after 2099.
      {{"--headless", "--dir", dir.string(), "--date", "02-30-1996"}, "02-30-1996"},
      {{"--headless", "--dir", dir.string(), "--date", "02-29-1999"}, "02-29-1999"},
      {{"--headless", "--dir", dir.string(), "--date", "04-31-1996"}, "04-31-1996"},
      {{"--headless", "--dir", dir.string(), "--date", "12-05-1979"}, "12-05-1979"},
      {{"--headless", "--dir", dir.string(), "--date", "01-01-2100"}, "01-01-2100"},
      {{"--headless", "--dir", dir.string(), "--keys", tmp.path().string()}, "key script"},
      {{"--headless", "--dir", dir.string(), "--scale", "0"}, "--scale"},
      {{"--headless", "--dir", dir.string(), "--scale=2x"}, "--scale"},
      {{"--no-such-option"}, "--no-such-option"},
      {{"--no-such-option=1"}, "--no-such-option"},
      {{"-x"}, "-x"},
      {{"--keys"}, "--keys"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--s", "x"}, "--scale, --shots"},
      {{"--headless", "extra"}, "extra"},
      {{"--headless", "--", "--dir"}, "--dir"},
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
  for (const char* help : {"--help", "-h", "--he" "lp=", "--hel"}) {
    const LaunchResult run = launch({help});
    if (std::string_view(help).ends_with("=")) {
      EXPECT_EQ(run.status, 2) << help;  // a switch takes no value
      continue;
    }
    EXPECT_EQ(run.status, 0) << help;
    for (const char* option : {"--dir", "--date", "--headless", "--keys", "--shots", "--version"}) {
      EXPECT_NE(run.output.find(option), std::string::npos) << option;
    }
  }
  const LaunchResult version = launch({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.output.starts_with("kysymora ")) << version.output;
  EXPECT_EQ(std::count(version.output.begin(), version.output.end(), '\n'), 1) << version.output;
}

// The GNU forms of one command line all play the same game: --opt=value, --opt value,
// unambiguous abbreviations, and the date's extreme days.
TEST(Launcher, TakesTheGnuFormsOfOptions) {
  TempDir tmp;
  const fs::path keys = tmp.path() / "keys.txt";
  write_bytes(keys, "{SHOT menu}0");
  const fs::path dir = tmp.path() / "game";
  const fs::path shots = tmp.path() / "shots";
  const struct {
    std::vector<std::string> args;
    const char* today;  // as the main menu shows the date
  } cases[] = {
      {{"--headless", "--dir=" + dir.string(), "--keys=" + keys.string(), "--shots=" + shots.string(),
        "--date=02-29-1996"},
       "29. Helmikuuta, 1996"},
      {{"--head", "--di", dir.string(), "--k", keys.string(), "--sh", shots.string(), "--da", "01-01-1980"},
       "1. Tammikuuta, 1980"},
      {{"--headless", "--dir", dir.string(), "--keys", keys.string(), "--shots", shots.string(), "--date",
        "12-31-2099", "--"},
       "31. Joulukuuta, 2099"},
      {{"--headless", "--dir", dir.string(), "--keys", keys.string(), "--shots", shots.string(), "--date",
        "02-29-2000"},
       "29. Helmikuuta, 2000"},
  };
  for (const auto& c : cases) {
    const LaunchResult run = launch(c.args);
    EXPECT_EQ(run.status, 0) << run.output;
    const std::optional<Shot> menu = read_shot(shots / "menu.txt");
    ASSERT_TRUE(menu.has_value()) << c.today;
    EXPECT_NE(menu->row(1).find(c.today), std::string::npos) << menu->row(1);
  }
}

// A relative key script named from a working directory that is gone: the script can be read
// through "..", but it has no absolute name to hand to the programs.
TEST(Launcher, RelativeKeyScriptFromADeletedDirectoryIsRefused) {
  TempDir tmp;
  write_bytes(tmp.path() / "keys.txt", "0");
  const fs::path gone = tmp.path() / "gone";
  fs::create_directories(gone);
  LaunchResult run;
  {
    const ScopedCurrentDir here(gone);
    fs::remove(gone);
    run = launch({"--headless", "--dir", (tmp.path() / "game").string(), "--keys", "../keys.txt"});
  }
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_NE(run.output.find("../keys.txt"), std::string::npos) << run.output;
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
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
