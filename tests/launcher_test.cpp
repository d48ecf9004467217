// The launcher: its options, its refusals, and the game directory it prepares.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "tests/game_fixture.hpp"

namespace ky::test {
namespace {

TEST(Launcher, RefusesBadInputWithOneLineAndStatus2) {
  TempDir tmp;
  const fs::path keys = tmp.path() / "keys.txt";
  write_bytes(keys, "1{NOPE}0");
  const fs::path file = tmp.path() / "a-file";
  write_bytes(file, "x");
  const fs::path bad_date = tmp.path() / "bad-date.txt";
  write_bytes(bad_date, "{DATE 02-30-1996}0");
  const fs::path dir = tmp.path() / "game";
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--headless", "--dir", dir.string(), "--keys", keys.string()}, "{NOPE}"},
      {{"--headless", "--dir", dir.string(), "--keys", (tmp.path() / "missing.txt").string()}, "missing.txt"},
      {{"--headless", "--dir", dir.string(), "--shots", (file / "shots").string()},
       "cannot create the shots directory " + (file / "shots").string() + ": Not a directory"},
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
      {{"--headless", "--dir", dir.string(), "--keys", bad_date.string()}, "02-30-1996"},
      {{"--headless", "--dir", dir.string(), "--record", file.string()}, "--record"},
      {{"--headless", "--dir", dir.string(), "--scale", "0"}, "--scale"},
      {{"--headless", "--dir", dir.string(), "--scale=2x"}, "--scale"},
      {{"--no-such-option"}, "--no-such-option"},
      {{"--no-such-option=1"}, "--no-such-option"},
      {{"-x"}, "-x"},
      {{"--keys"}, "--keys"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--s", "x"}, "--scale, --steady, --speak, --seed, --shots"},
      {{"--headless", "extra"}, "extra"},
      {{"--headless", "--", "--dir"}, "--dir"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = launch(c.args);
    EXPECT_EQ(run.status, 2) << c.says;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  }
  // Nothing was started, so no game directory was made either.
  EXPECT_FALSE(fs::exists(dir));
}

// A recorded game replays on the day it was played; --date still names another.
TEST(Launcher, AKeyScriptsDateIsTheDayOfTheRun) {
  GameDir game;
  const struct {
    const char* date_option;
    const char* shown;
  } cases[] = {{"", "Tänään on 29. Helmikuuta, 1996"}, {"12-24-1996", "Tänään on 24. Joulukuuta, 1996"}};
  for (const auto& c : cases) {
    ASSERT_EQ(game.play("{DATE 02-29-1996}{SHOT menu}0", c.date_option), 0) << game.output();
    const auto menu = game.shot("menu");
    ASSERT_TRUE(menu);
    std::string rows;
    for (int r = 1; r <= k_rows; ++r) rows += menu->row(r) + "\n";
    EXPECT_NE(rows.find(c.shown), std::string::npos) << rows;
  }
}

TEST(Launcher, HelpListsTheOptions) {
  for (const char* help : {"--help", "-h", "--he" "lp=", "--hel"}) {
    const ProgramRun run = launch({help});
    if (std::string_view(help).ends_with("=")) {
      EXPECT_EQ(run.status, 2) << help;  // a switch takes no value
      continue;
    }
    EXPECT_EQ(run.status, 0) << help;
    for (const char* option : {"--dir", "--date", "--headless", "--keys", "--shots", "--version"}) {
      EXPECT_NE(run.output.find(option), std::string::npos) << option;
    }
  }
  const ProgramRun version = launch({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.output.starts_with("kysymora ")) << version.output;
  EXPECT_EQ(std::count(version.output.begin(), version.output.end(), '\n'), 1) << version.output;
}

// Every option that --help lists has its entry in the manual page, the English and the Finnish.
TEST(Launcher, ManualPageDescribesEveryOption) {
  for (const char* page : {"dist/kysymora.6.in", "dist/kysymora.fi.6.in"}) {
    SCOPED_TRACE(page);
    const ProgramRun help = launch({"--help"});
    // The tags of the page's entries: the line after each .TP.
    const std::vector<std::string> lines = read_lines(fs::path(KY_SOURCE_DIR) / page);
    ASSERT_FALSE(lines.empty());
    auto has_entry = [&](const std::string& option) {
      for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i - 1] != ".TP") continue;
        const std::size_t at = lines[i].find(option);
        const std::size_t after = at + option.size();
        if (at != std::string::npos && (after == lines[i].size() || lines[i][after] == ' ' || lines[i][after] == '"')) {
          return true;
        }
      }
      return false;
    };
    int options = 0;
    for (std::size_t at = help.output.find("\n  "); at != std::string::npos; at = help.output.find("\n  ", at + 1)) {
      const std::size_t dashes = help.output.find("--", at);
      if (dashes == std::string::npos || help.output.find('\n', at + 1) < dashes) continue;
      const std::size_t end = help.output.find_first_of(" =\n", dashes);
      std::string in_groff;
      for (const char c : help.output.substr(dashes, end - dashes)) in_groff += c == '-' ? "\\-" : std::string(1, c);
      ++options;
      EXPECT_TRUE(has_entry(in_groff)) << in_groff;
    }
    EXPECT_GE(options, 10);
  }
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
      {{"--head", "--di", dir.string(), "--k", keys.string(), "--sho", shots.string(), "--da", "01-01-1980"},
       "1. Tammikuuta, 1980"},
      {{"--headless", "--dir", dir.string(), "--keys", keys.string(), "--shots", shots.string(), "--date",
        "12-31-2099", "--"},
       "31. Joulukuuta, 2099"},
      {{"--headless", "--dir", dir.string(), "--keys", keys.string(), "--shots", shots.string(), "--date",
        "02-29-2000"},
       "29. Helmikuuta, 2000"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = launch(c.args);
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
  ProgramRun run;
  {
    const ScopedCurrentDir here(gone);
    fs::remove(gone);
    run = launch({"--headless", "--dir", (tmp.path() / "game").string(), "--keys", "../keys.txt"});
  }
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_NE(run.output.find("../keys.txt"), std::string::npos) << run.output;
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
}

// Whether `dir` holds the shipped files as a new game directory does: links to the shipped
// programs and sounds, and its own copy of kyasetus.30.
void expect_shipped_files(const fs::path& dir) {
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

// The names beside a game directory that the launcher made, where its temporary directories
// would show.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Launcher, NewOrEmptyGameDirectoryGetsLinksAndItsOwnSettingsFile) {
  TempDir tmp;
  const fs::path keys = tmp.path() / "keys.txt";
  write_bytes(keys, "0");
  const fs::path empty = tmp.path() / "empty";
  fs::create_directories(empty);
  fs::permissions(empty, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  const fs::path elsewhere = tmp.path() / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directory_symlink(elsewhere, tmp.path() / "link");
  for (const fs::path& dir : {tmp.path() / "a" / "new game", empty, tmp.path() / "link"}) {
    EXPECT_EQ(launch({"--headless", "--dir", dir.string(), "--keys", keys.string()}).status, 0) << dir;
    expect_shipped_files(dir);
    // The folder that --pack NAME looks in, with a word on what goes there.
    const std::string readme = read_bytes(dir / "packs" / "LUEMINUT.txt");
    EXPECT_NE(readme.find("--pack NIMI\n"), std::string::npos) << dir;
    EXPECT_NE(readme.find("--check-pack NAME\n"), std::string::npos) << dir;
  }
  // Its commands work as written from any directory, also where the game directory's name
  // holds a blank: the export lands in packs/, and the check finds it there by name.
  const std::string readme = read_bytes(tmp.path() / "a" / "new game" / "packs" / "LUEMINUT.txt");
  auto command_after = [&](const std::string& label) {
    const std::size_t at = readme.find(label);
    const std::size_t start = readme.find("kysymora", at);
    std::string command = readme.substr(start, readme.find('\n', start) - start);
    return launcher_path().string() + command.substr(std::string("kysymora").size());
  };
  const ScopedCurrentDir elsewhere_dir(elsewhere);
  EXPECT_EQ(run_and_read({"/bin/sh", "-c", command_after("Start from a topic")}, {}).status, 0);
  EXPECT_TRUE(fs::exists(tmp.path() / "a" / "new game" / "packs" / "NAME.toml"));
  const ProgramRun check = run_and_read({"/bin/sh", "-c", command_after("Check:")}, {});
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_NE(check.output.find("a good pack"), std::string::npos) << check.output;
  fs::remove(tmp.path() / "a" / "new game" / "packs" / "NAME.toml");
  EXPECT_EQ(fs::status(empty).permissions(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  EXPECT_TRUE(fs::is_symlink(tmp.path() / "link"));
  EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{"a", "elsewhere", "empty", "keys.txt", "link"}));
  EXPECT_EQ(names_in(tmp.path() / "a"), std::vector<std::string>{"new game"});
}

// A directory that the launcher makes is filled under another name and renamed into place, so
// that launchers starting together all find it whole.
TEST(Launcher, LaunchersStartingTogetherOnANewDirectoryAllPlay) {
  TempDir tmp;
  const fs::path keys = tmp.path() / "keys.txt";
  write_bytes(keys, "{SHOT menu}0");
  const fs::path dir = tmp.path() / "game";
  constexpr int k_launchers = 20;
  std::vector<ProgramRun> runs(k_launchers);
  std::vector<std::thread> threads;
  for (int i = 0; i < k_launchers; ++i) {
    threads.emplace_back([&, i] {
      runs[static_cast<std::size_t>(i)] = launch({"--headless", "--dir", dir.string(), "--keys", keys.string(),
                                                  "--shots", (tmp.path() / ("shots" + std::to_string(i))).string()});
    });
  }
  for (std::thread& t : threads) t.join();
  for (const ProgramRun& run : runs) EXPECT_EQ(run.status, 0) << run.output;
  expect_shipped_files(dir);
  for (const std::string& name : names_in(tmp.path())) {
    EXPECT_TRUE(name == "game" || name == "keys.txt" || name.starts_with("shots")) << name;
  }
}

// The per-user directory is the launcher's: its links are pointed at the programs of the
// launcher that runs and missing ones come back, while the player's own files stay, the
// settings file above all, whatever the case of its name.
TEST(Launcher, PerUserDirectoryIsMendedAndKeepsThePlayersFiles) {
  TempDir tmp;
  const fs::path keys = tmp.path() / "keys.txt";
  write_bytes(keys, "{SHOT menu}0");
  const fs::path dir = tmp.path() / "kysymora";
  fs::create_directories(dir);
  fs::create_symlink("/nonexistent/old-installation/kysf30.exe", dir / "kysf30.exe");
  fs::create_symlink(shipped_game_dir() / "pcx.dat", dir / "sound.dat");  // another installation's
  write_bytes(dir / "KYASETUS.30", "PC\r\nOFF\r\n");
  write_bytes(dir / "kyplay", "my own player");
  write_bytes(dir / "notes.txt", "mine");
  const ProgramRun run = launch({"--headless", "--keys", keys.string(), "--shots", (tmp.path() / "shots").string()},
                                  {"XDG_DATA_HOME=" + tmp.path().string()});
  EXPECT_EQ(run.status, 0) << run.output;
  for (const char* name : {"kysf30.exe", "sound.dat", "vastaus.dat", "kysymys.dat", "pcx.dat", "oikein.wav"}) {
    EXPECT_TRUE(fs::is_symlink(dir / name)) << name;
    EXPECT_EQ(fs::read_symlink(dir / name), shipped_game_dir() / name) << name;
  }
  EXPECT_EQ(read_bytes(dir / "KYASETUS.30"), "PC\r\nOFF\r\n");
  EXPECT_FALSE(fs::exists(dir / "kyasetus.30") && !fs::equivalent(dir / "kyasetus.30", dir / "KYASETUS.30"));
  EXPECT_EQ(read_bytes(dir / "kyplay"), "my own player");
  EXPECT_EQ(read_bytes(dir / "notes.txt"), "mine");
  EXPECT_TRUE(read_shot(tmp.path() / "shots" / "menu.txt").has_value());
  EXPECT_EQ(names_in(dir).size(), 10U);  // the nine shipped names and notes.txt, no temporary left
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
  const ProgramRun run = launch({"--headless", "--keys", keys.string()}, {"XDG_DATA_HOME=" + tmp.path().string()});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(fs::exists(tmp.path() / "kysymora" / "kysf30.exe"));
  EXPECT_TRUE(fs::exists(tmp.path() / "kysymora" / "kyasetus.30"));
}

// A directory named with --dir that holds files is used as it is, so that what it lacks is
// named, with how to mend it.
TEST(Launcher, MissingProgramsAreNamedWithHowToMendThem) {
  GameDir only_settings(GameDir::Contents::empty);
  only_settings.write_file("kyasetus.30", "SB\r\nON\r\n");
  GameDir moved_build;
  moved_build.remove_file("kysf30.exe");
  fs::create_symlink("/nonexistent/build/game/kysf30.exe", moved_build.file("kysf30.exe"));
  moved_build.remove_file("väärin.wav");
  const struct {
    GameDir* game;
    const char* lacks;
  } cases[] = {
      {&only_settings, "lacks kysf30.exe, vastaus.dat, kysymys.dat, sound.dat, pcx.dat, kyplay, oikein.wav, väärin.wav:"},
      {&moved_build, "lacks kysf30.exe, väärin.wav:"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.game->play("0"), 2);
    const std::string& said = c.game->output();
    EXPECT_NE(said.find(c.lacks), std::string::npos) << said;
    EXPECT_NE(said.find("empty or remove the directory"), std::string::npos) << said;
    EXPECT_NE(said.find(shipped_game_dir().string()), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
}

}  // namespace
}  // namespace ky::test
