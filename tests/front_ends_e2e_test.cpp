// What a player meets at every front end, end to end: the same scenario played at each row of
// the front-end table (frontend/front_ends.def) through its driver, and held against the
// headless device's shots of the same keys. What only one front end has is tested in its own
// file (tests/window_e2e_test.cpp, tests/terminal_e2e_test.cpp).
#include "frontend/front_end_kinds.hpp"
#include "tests/terminal_driver.hpp"
#include "tests/window_driver.hpp"

namespace ky::test {
namespace {

// The driver of each front end of the table; a new front end needs its own.
std::unique_ptr<FrontEndDriver> driver_for(std::string_view front_end) {
  if (front_end == "window") return std::make_unique<WindowDriver>();
  if (front_end == "terminal") return std::make_unique<TerminalDriver>();
  return nullptr;
}

class FrontEnds : public testing::TestWithParam<std::string_view> {
 protected:
  void SetUp() override {
    driver_ = driver_for(GetParam());
    ASSERT_TRUE(driver_) << "no test driver for the front end " << GetParam();
    driver_->set_up();
  }
  void TearDown() override {
    if (driver_) driver_->tear_down();
  }
  FrontEndDriver& at() { return *driver_; }

  std::unique_ptr<FrontEndDriver> driver_;
};

TEST_P(FrontEnds, ShowEachScreenAsTheHeadlessDeviceDrawsIt) {
  GameDir headless;
  headless.play("{SHOT menu}6{SHOT info}0{SHOT menu2}0");
  GameDir game;
  at().start_game(game);
  at().expect_screen(headless, "menu");
  at().play("6");
  at().expect_screen(headless, "info");
  at().play("0");
  at().expect_screen(headless, "menu2");
  at().play("0");
  at().expect_ended(0);
}

// The installed game, as a player who never built it starts it: the launcher from bin/ finds
// its front end and programs in lib/kysymora, and fills a new game directory, named or the
// player's own in their home, with links to them.
TEST_P(FrontEnds, TheInstalledGamePlays) {
  const fs::path prefix = at().scratch() / "prefix";
  const ToolRun install = run_tool({KY_CMAKE_COMMAND, "--install", build_dir().string(), "--prefix", prefix.string()},
                                   environment_with({}), at().scratch());
  ASSERT_EQ(install.status, 0) << install.output;
  GameDir headless;
  headless.play("{SHOT menu}0");
  const fs::path home = at().scratch() / "home";
  fs::create_directories(home);
  const struct {
    const char* what;
    std::vector<std::string> options;
    fs::path game_dir;
  } cases[] = {
      {"--dir", {"--dir", (at().scratch() / "new game").string()}, at().scratch() / "new game"},
      {"the home's", {}, home / ".local/share/kysymora"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> options = {"--date", "12-24-1996"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    at().start_launcher(prefix / "games/kysymora", options, {{"HOME", home.string()}, {"XDG_DATA_HOME", ""}});
    at().expect_screen(headless, "menu");
    at().play("0");
    at().expect_ended(0);
    EXPECT_EQ(fs::read_symlink(c.game_dir / "kysf30.exe"), prefix / "lib/kysymora/kysf30.exe");
    at().tear_down();
    at().set_up();
  }
}

TEST_P(FrontEnds, LettersAndEditingKeysArriveAsTyped) {
  // An Esc followed by a letter is the Esc key, however soon the letter comes.
  const std::string typed = "äöåx{BS}abc{ESC}ÄÖ{F1}{F5}{HOME}{UP}{DEL}Å";
  GameDir headless;
  headless.play(k_to_first_question + typed + "{SHOT typed}");
  GameDir game;
  at().start_at_first_question(game, headless);
  at().play(typed);
  at().expect_screen(headless, "typed");
}

TEST_P(FrontEnds, KeepTheScreenWhileTheProgramsReplaceEachOther) {
  GameDir headless;
  headless.play("{SHOT menu}1{SHOT count}2{SHOT duel}0\n{SHOT scores}1{SHOT menu2}0");
  ASSERT_EQ(headless.events(), (std::vector<std::string>{"start kysf30", "exec vastaus.dat", "start vastaus",
                                                         "exec kysf30.exe", "start kysf30", "exit 0"}));
  GameDir game;
  at().start_game(game);
  at().expect_screen(headless, "menu");
  const pid_t front_end = at().front_end_pid();
  ASSERT_GT(front_end, 0);
  const std::vector<pid_t> program = children_of(front_end);
  ASSERT_EQ(program.size(), 1U);
  at().play("1");
  at().expect_screen(headless, "count");
  // In one go: the keys after "2" reach the two-player program that replaces the main one.
  at().play_at_once("20{ENTER}");
  at().expect_screen(headless, "scores");
  at().expect_same_screen_kept();
  at().play("1");
  at().expect_screen(headless, "menu2");
  at().expect_same_screen_kept();
  // The programs followed each other in the same process.
  EXPECT_EQ(children_of(front_end), program);
  at().play("0");
  at().expect_ended(0);
}

TEST_P(FrontEnds, BlinkingTextBlinks) {
  GameDir headless;
  headless.play(k_to_first_question + "x\n{SHOT banner}");
  GameDir game;
  at().start_at_first_question(game, headless);
  at().play("x\n");
  at().expect_blinking(headless, "banner");
}

TEST_P(FrontEnds, TheCursorShowsWhereTheAnswerIsTyped) {
  GameDir headless;
  headless.play(k_to_first_question + "ab{SHOT typed}");
  GameDir game;
  at().start_at_first_question(game, headless);
  at().play("ab");
  at().expect_cursor(headless, "typed");
}

TEST_P(FrontEnds, F12SavesTheScreenIntoTheGameDirectory) {
  GameDir headless;
  headless.play("{SHOT menu}");
  GameDir game;
  at().start_game(game);
  at().expect_screen(headless, "menu");
  at().play("{F12}");
  fs::path saved;
  ASSERT_TRUE(eventually([&] {
    for (const auto& e : fs::directory_iterator(game.dir())) {
      const std::string name = e.path().filename().string();
      if (name.starts_with("kysymora-") && name.ends_with(".png")) saved = e.path();
    }
    return !saved.empty();
  }));
  // Written whole before it shows: give the writer its moment.
  ASSERT_TRUE(eventually([&] { return read_png_file(saved).has_value(); }));
  // In the shape of the picture the player sees, scaled as the window scales it.
  const std::optional<Picture> picture = read_png_file(saved);
  const std::optional<Picture> shot = read_png_file(headless.shots() / "menu.png");
  ASSERT_TRUE(shot);
  EXPECT_EQ(picture->width, 640);
  EXPECT_EQ(picture->height, at().picture_height());
  expect_sharp_bilinear_of(*picture, *shot);
}

// A live game recorded with --record, as a player sends it with a bug report: replayed
// headless, it shows at every F12 the screen the front end showed, on the day it was played.
TEST_P(FrontEnds, ARecordedGameReplaysToTheSameScreens) {
  // The answer c, the key that closes its banner and one key more in one go: the next
  // question's prompt discards the last, which the record types ahead.
  GameDir headless;
  headless.play("{SHOT menu}3{SHOT count}1{SHOT first}ca{AHEAD}b{SHOT second}0{SHOT left}1{SHOT menu2}0");
  ASSERT_TRUE(headless.shot("exit"));
  GameDir game;
  const fs::path record = at().scratch() / "game.keys";
  at().start_launcher(launcher_path(), {"--dir", game.dir().string(), "--date", std::string(k_default_date),
                                        "--record", record.string()});
  at().expect_screen(headless, "menu");
  at().play("3");
  at().expect_screen(headless, "count");
  at().play("1");
  at().expect_screen(headless, "first");
  at().play_at_once("cab");
  at().expect_screen(headless, "second");
  at().play("{F12}0");
  at().expect_screen(headless, "left");
  at().play("1");
  at().expect_screen(headless, "menu2");
  at().play("{F12}0");
  at().expect_ended(0);

  const std::string keys = read_bytes(record);
  std::printf("the record: %s\n", keys.c_str());
  EXPECT_TRUE(keys.starts_with("{DATE 12-24-1996}3")) << keys;
  EXPECT_NE(keys.find("ca{AHEAD}b{SHOT kysymora-"), std::string::npos) << keys;
  std::vector<std::string> marks;
  for (std::size_t at = keys.find("{SHOT "); at != std::string::npos; at = keys.find("{SHOT ", at + 1)) {
    marks.push_back(keys.substr(at + 6, keys.find('}', at) - at - 6));
  }
  ASSERT_EQ(marks.size(), 2U) << keys;
  for (const std::string& mark : marks) EXPECT_TRUE(game.has_file(mark + ".png")) << "F12 saved no " << mark;

  GameDir replay;
  EXPECT_EQ(replay.play(keys, ""), 0) << replay.output();
  const std::pair<std::string, std::string> same[] = {{marks[0], "second"}, {marks[1], "menu2"}, {"exit", "exit"}};
  for (const auto& [replayed, seen] : same) {
    SCOPED_TRACE(seen);
    EXPECT_EQ(read_bytes(replay.shots() / (replayed + ".txt")), read_bytes(headless.shots() / (seen + ".txt")));
    EXPECT_EQ(read_bytes(replay.shots() / (replayed + ".png")), read_bytes(headless.shots() / (seen + ".png")));
  }
  EXPECT_EQ(replay.events(), headless.events());
}

// The front ends that show the screen and take keys. The plain one takes lines and writes
// text, and is played as such in tests/plain_e2e_test.cpp.
std::vector<std::string_view> front_end_names() {
  std::vector<std::string_view> names;
  for (const FrontEndKind& kind : k_front_ends) {
    if (kind.name != "plain") names.push_back(kind.name);
  }
  return names;
}

INSTANTIATE_TEST_SUITE_P(EveryFrontEnd, FrontEnds, testing::ValuesIn(front_end_names()),
                         [](const testing::TestParamInfo<std::string_view>& info) { return std::string(info.param); });

}  // namespace
}  // namespace ky::test
