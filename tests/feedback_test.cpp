/*
 * Runs the feedback that follows a right or a wrong answer by calling each routine directly on a
 * console inside the test process. Scripted keys and a settings file go in; the screen, the key
 * position and the list of sounds come out and are held against stored screens and expected
 * events. The right routine waits for a key and leaves a cleared graphics screen, while the wrong
 * one returns at once with its banner still up, so their screens are caught at different moments.
 * Settings have to be in place before a routine runs, because it reads them during the call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "game/feedback.hpp"
#include "game/settings.hpp"
#include "tests/game_fixture.hpp"
#include "tests/stored_screens.hpp"

namespace ky {
namespace {

using test::GameDir;
using test::InProcessGame;
using test::Shot;

// The banners as a game shows them: the right banner with its key prompt, the wrong banner
// with the key prompt that the game adds on row 23 after a choice question.
constexpr std::string_view k_right_screen = "one_player_maantieto_right/right";
constexpr std::string_view k_wrong_screen = "one_player_tietotekniikka_wrong/wrong";

// A foreground of 16 or more blinks: 30 is 16 + 14, blinking yellow, and 27 is 16 + 11, blinking
// light cyan. Steady and blinking yellow are therefore different numbers, and the colour checks
// below tell them apart.
constexpr int k_blinking_yellow = 30;
constexpr int k_blinking_light_cyan = 27;
constexpr int k_yellow = 14;
constexpr int k_blue = 1;

// Sixteen events in playing order: six tones and ten rests. The device that watches the melody
// counts tones only, which is why it expects 6.
const std::vector<std::string> k_right_melody_events = {
    "tone 247 205.0 30.0", "tone 440 205.0 30.0", "tone 622 205.0 30.0", "tone 1109 205.0 30.0",
    "rest 12.5",           "rest 12.5",           "rest 12.5",           "rest 12.5",
    "rest 12.5",           "rest 12.5",           "rest 12.5",           "rest 12.5",
    "rest 12.5",           "rest 12.5",           "tone 587 205.0 30.0", "tone 1109 822.5 117.5",
};
const std::vector<std::string> k_wrong_melody_events = {
    "tone 311 205.0 30.0", "tone 277 205.0 30.0", "tone 220 205.0 30.0", "tone 185 205.0 30.0", "tone 156 205.0 30.0",
};

// A stand-in for the WAV player that prints nothing and notes its arguments.
void add_silent_kyplay(const GameDir& dir) { dir.add_program("kyplay", R"(printf '%s\n' "$@" >> kyplay.args)"); }

// Every cell of the screen in these colours, except the cells of the given row and columns.
void expect_colours(const Shot& shot, int fg, int bg, int except_row = 0, int from_col = 0, int to_col = 0) {
  // Rows and columns count from 1, so the default except_row of 0 exempts no cell. ASSERT leaves
  // this helper at the first wrong cell, which gives one failure instead of one for each cell; the
  // calling test still goes on.
  for (int r = 1; r <= k_rows; ++r) {
    for (int c = 1; c <= k_cols; ++c) {
      if (r == except_row && c >= from_col && c <= to_col) continue;
      ASSERT_EQ(shot.fg_at(r, c), fg) << "row " << r << ", column " << c;
      ASSERT_EQ(shot.bg_at(r, c), bg) << "row " << r << ", column " << c;
    }
  }
}

// Rows first..first+size-1 hold the lines; every other row is empty.
void expect_rows(const Shot& shot, int first, const std::vector<std::string>& lines) {
  // EXPECT rather than ASSERT, so that every wrong row is reported. With first = 5 and two lines,
  // row 5 wants lines[0], row 6 wants lines[1] and all other rows want an empty string.
  for (int r = 1; r <= k_rows; ++r) {
    std::string want;
    if (r >= first && r < first + static_cast<int>(lines.size())) want = lines[static_cast<std::size_t>(r - first)];
    EXPECT_EQ(shot.row(r), want) << "row " << r;
  }
}

TEST(RightFeedback, ShowsTheBlinkingBannerAndTheKeyPrompt) {
  // The shot marker stands before x, so the screen is caught while the routine waits for its key.
  // After x the banner is gone.
  InProcessGame game("{SHOT oikein}x");
  game.dir().set_settings("PC", "OFF");
  right_feedback(game.con());

  const auto shot = game.dir().shot("oikein");
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->mode, "text");
  test::expect_screen_as_stored(*shot, k_right_screen);
  // The prompt is yellow on blue at columns 3-18; the rest of the screen blinks yellow.
  EXPECT_EQ(shot->row(23), "  Näpäytä nappia..");
  // The exempt columns are exactly the prompt: its 16 characters after two spaces fill columns 3
  // to 18. The two spaces before it keep the banner's blinking colour.
  expect_colours(*shot, k_blinking_yellow, k_blue, 23, 3, 18);
  for (int c = 3; c <= 18; ++c) {
    EXPECT_EQ(shot->fg_at(23, c), k_yellow) << c;
    EXPECT_EQ(shot->bg_at(23, c), k_blue) << c;
  }
  // These are the colours the next print would use, not those of a cell: the steady yellow of the
  // prompt is still set during the wait.
  EXPECT_EQ(shot->fg, k_yellow);
  EXPECT_EQ(shot->bg, k_blue);
}

TEST(RightFeedback, ReturnsInTheClearedGraphicsModeWithTheKeyTaken) {
  InProcessGame game("x");
  game.dir().set_settings("PC", "OFF");
  right_feedback(game.con());

  // The video memory is read after the return, when the banner has been replaced. Both the text
  // cells and the pixels must be blank, since either could still hold something after a change of
  // mode.
  const VideoMemory& vm = game.con().video();
  EXPECT_EQ(vm.mode, Mode::graphics);
  EXPECT_EQ(vm.fg, 15);
  EXPECT_EQ(vm.bg, 0);
  EXPECT_EQ(vm.palette[0], 0);
  EXPECT_TRUE(std::all_of(vm.cells.begin(), vm.cells.end(), [](const Cell& c) { return c.ch == ' '; }));
  EXPECT_TRUE(std::all_of(vm.pixels.begin(), vm.pixels.end(), [](std::uint8_t p) { return p == 0; }));
  // One key consumed and none left over: the x that ended the wait must not reach the next
  // question as an answer.
  EXPECT_EQ(game.device().position(), 1U);
  EXPECT_EQ(game.con().poll_key(), std::nullopt);
}

TEST(RightFeedback, AKeyTypedDuringTheMelodyEndsTheWait) {
  // x is already waiting when the feedback starts; y would be typed only when asked for.
  InProcessGame game("{AHEAD}xy");
  game.dir().set_settings("PC", "ON");
  right_feedback(game.con());
  // The waiting key does not cut the melody short: every event is still played before the wait
  // looks at the key.
  EXPECT_EQ(game.sounds(), k_right_melody_events);
  EXPECT_EQ(game.con().video().mode, Mode::graphics);
  // Position 1 means that x alone was taken. Had the routine emptied the key buffer before
  // waiting, it would have needed y and the position would be 2.
  EXPECT_EQ(game.device().position(), 1U) << "the waiting key was discarded";
}

TEST(WrongFeedback, LeavesItsBannerCursorAndColoursForTheCaller) {
  // No keys are scripted, because this routine never waits; the key prompt after a wrong answer
  // belongs to the game.
  InProcessGame game;
  game.dir().set_settings("SB", "ON");
  add_silent_kyplay(game.dir());
  wrong_feedback(game.con());

  // Taken after the return, so it shows what the caller inherits. Row 23 is left out of the
  // comparison because the stored screen has the game's prompt there, and it is checked to be
  // empty instead.
  const auto shot = game.shot("vaarin");
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->mode, "text");
  test::expect_screen_as_stored(*shot, k_wrong_screen, {23});
  EXPECT_EQ(shot->row(23), "");
  EXPECT_EQ(shot->row(3), shot->row(4));
  expect_colours(*shot, k_blinking_light_cyan, k_blue);
  // The caller prints on from here, in the blinking colour, unless it sets its own position and
  // colour first.
  EXPECT_EQ(shot->cursor_row, 20);
  EXPECT_EQ(shot->cursor_col, 1);
  EXPECT_EQ(shot->fg, k_blinking_light_cyan);
  EXPECT_EQ(shot->bg, k_blue);
  EXPECT_EQ(game.sounds(), std::vector<std::string>{"run kyplay väärin.wav"});
}

TEST(WrongFeedback, WhatThePlayerPrintsStaysUnderTheBanner) {
  InProcessGame game;
  game.dir().set_settings("SB", "ON");
  game.dir().add_program("kyplay", "echo 'Tiedostoa ei löydy'");
  wrong_feedback(game.con());

  const auto shot = game.shot("vaarin");
  ASSERT_TRUE(shot);
  // Row 20 now holds the player's line, so it is skipped along with the prompt row. The line moves
  // the cursor from row 20 to 21, and the banner above has not scrolled.
  test::expect_screen_as_stored(*shot, k_wrong_screen, {20, 23});
  EXPECT_EQ(shot->row(20), "Tiedostoa ei löydy");
  EXPECT_EQ(shot->cursor_row, 21);
}

// The two settings codes as written in the file, and what they must lead to: the speaker's melody,
// a run of kyplay, or silence.
struct SoundCase {
  std::string output, sound;
  enum class Sound { melody, player, none } expected;
};

class FeedbackSound : public testing::TestWithParam<SoundCase> {};

// Only "PC" means the speaker and only "OFF" silence, exactly as written; any other code is
// the sound card and sounds on.
INSTANTIATE_TEST_SUITE_P(
    EveryDeviceAndSoundCode, FeedbackSound,
    testing::Values(SoundCase{"PC", "ON", SoundCase::Sound::melody}, SoundCase{"PC", "OFF", SoundCase::Sound::none},
                    SoundCase{"SB", "ON", SoundCase::Sound::player}, SoundCase{"SB", "OFF", SoundCase::Sound::none},
                    SoundCase{"PC", "off", SoundCase::Sound::melody}, SoundCase{"PC", "", SoundCase::Sound::melody},
                    SoundCase{"sb", "on", SoundCase::Sound::player}, SoundCase{"pc", "ON", SoundCase::Sound::player},
                    SoundCase{"GUS", "LOUD", SoundCase::Sound::player}, SoundCase{"", "", SoundCase::Sound::player},
                    SoundCase{"GUS", "OFF", SoundCase::Sound::none}),
    [](const testing::TestParamInfo<SoundCase>& info) {
      // Builds test names that are unique and hold only letters and underscores. PC with "off"
      // becomes PC_lowerOFF, apart from PC_OFF, and an empty code becomes "empty", as in PC_empty.
      auto name = [](const std::string& code) {
        if (code.empty()) return std::string("empty");
        return upper(code) == code ? code : "lower" + upper(code);
      };
      return name(info.param.output) + "_" + name(info.param.sound);
    });

TEST_P(FeedbackSound, FollowsTheSettings) {
  const SoundCase& c = GetParam();
  // The melody is held by reference, which is fine here because both lists are constants that
  // outlive the loop.
  struct Routine {
    void (*run)(Console&);
    const std::vector<std::string>& melody;
    std::string command, wav;
  };
  for (const Routine& routine :
       {Routine{right_feedback, k_right_melody_events, "run kyplay oikein.wav", "oikein.wav"},
        Routine{wrong_feedback, k_wrong_melody_events, "run kyplay väärin.wav", "väärin.wav"}}) {
    // A new game for each routine gives an empty sound list and no kyplay.args, to which the
    // script only appends. The x is for the right routine; the wrong one leaves it unused.
    InProcessGame game("x");
    game.dir().write_file("kyasetus.30", settings_file_bytes(c.output, c.sound));
    add_silent_kyplay(game.dir());
    routine.run(game.con());
    std::vector<std::string> want;
    // Stays empty unless the player is expected to run. The script writes one line per argument,
    // so a single line also proves that the file name was passed whole and alone.
    std::string args;
    if (c.expected == SoundCase::Sound::melody) want = routine.melody;
    if (c.expected == SoundCase::Sound::player) {
      want = {routine.command};
      args = routine.wav + "\n";
    }
    EXPECT_EQ(game.sounds(), want) << routine.command;
    EXPECT_EQ(game.dir().read_file("kyplay.args"), args) << routine.command;
  }
}

TEST(FeedbackSettings, ReadsTheSettingsAnewAtEveryCall) {
  InProcessGame game;
  add_silent_kyplay(game.dir());
  game.dir().set_settings("PC", "ON");
  wrong_feedback(game.con());
  game.dir().set_settings("SB", "ON");
  wrong_feedback(game.con());
  game.dir().set_settings("SB", "OFF");
  wrong_feedback(game.con());
  game.dir().set_settings("PC", "ON");
  wrong_feedback(game.con());
  // Five tones, one run of the player, nothing for OFF, then five tones again. Settings remembered
  // from the first call would give the melody four times.
  std::vector<std::string> want = k_wrong_melody_events;
  want.emplace_back("run kyplay väärin.wav");
  want.insert(want.end(), k_wrong_melody_events.begin(), k_wrong_melody_events.end());
  EXPECT_EQ(game.sounds(), want);
}

// A device that checks the screen whenever the speaker sounds and when the key wait begins.
class WatchingDevice final : public Device {
 public:
  // Keeps a pointer, not a copy, so that play() sees the screen as it is when a tone sounds. The
  // pointer is null until the first present(), hence the checks in play().
  void present(const VideoMemory& vm) override { vm_ = &vm; }
  std::optional<Key> poll_key(const VideoMemory&) override { return std::nullopt; }
  // Notes the state at the moment the wait begins, then answers at once so that the routine can
  // return.
  Key wait_key(const VideoMemory& vm) override {
    waits.push_back({tones, prompt_shown(vm), banner_shown(vm)});
    return Key::of('x');
  }
  void play(const Note& note) override {
    if (note.is_rest()) return;
    ++tones;
    if (vm_ && prompt_shown(*vm_)) ++tones_with_prompt;
    if (vm_ && !banner_shown(*vm_)) ++tones_without_banner;
  }

  struct Wait {
    int tones_before;
    bool prompt, banner;
  };
  std::vector<Wait> waits;
  int tones = 0;
  int tones_with_prompt = 0;
  int tones_without_banner = 0;

 private:
  // The prompt's first letter at its first column is enough, since row 23 is blank until the
  // prompt is printed.
  static bool prompt_shown(const VideoMemory& vm) { return vm.cell(23, 3).ch == 'N'; }
  static bool banner_shown(const VideoMemory& vm) {
    // One block low in the banner shows that the drawing got that far. In code page 437 the block
    // is byte 219, which is negative as a signed char, so it is cast before the comparison.
    return vm.mode == Mode::text && vm.cell(21, 21).ch == static_cast<unsigned char>("█"_cp[0]);
  }
  const VideoMemory* vm_ = nullptr;
};

TEST(RightFeedback, TheMelodySoundsUnderTheWholeBannerBeforeThePrompt) {
  InProcessGame game;
  game.dir().set_settings("PC", "ON");
  WatchingDevice device;
  Console con(device, "test");
  right_feedback(con);
  EXPECT_EQ(device.tones, 6);
  EXPECT_EQ(device.tones_with_prompt, 0);
  EXPECT_EQ(device.tones_without_banner, 0);
  // One wait, begun after all six tones, with banner and prompt both on screen: this fixes the
  // order banner, melody, prompt, key.
  ASSERT_EQ(device.waits.size(), 1U);
  EXPECT_EQ(device.waits[0].tones_before, 6);
  EXPECT_TRUE(device.waits[0].prompt);
  EXPECT_TRUE(device.waits[0].banner);
}

// A missing or short settings file stops the program on the blank blue screen, the fatal
// error's message at the row the banner would have started on.
class FeedbackFatal : public testing::Test {
 protected:
  // The fast style forks the running test, so the child works in the game directory already made
  // here and the parent can read the screen it leaves. A child started afresh would make a
  // directory of its own.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
};

TEST_F(FeedbackFatal, ShowsTheErrorOnTheBlankBlueScreen) {
  struct Case {
    void (*run)(Console&);
    const char* what;
    std::optional<std::string> file;  // nothing: no settings file at all
    std::string message;
    int row, fg;
  };
  // The third file ends after three values and is still too short, so a file cut off part way
  // fails like an empty one. The row and colour differ because the two banners start on rows 5 and
  // 3.
  const std::vector<Case> cases = {
      {right_feedback, "right, no file", std::nullopt, "File not found", 5, k_blinking_yellow},
      {wrong_feedback, "wrong, no file", std::nullopt, "File not found", 3, k_blinking_light_cyan},
      {right_feedback, "right, short file", "\"\",\"PC\",\"ON\"\r\n", "Input past end of file", 5, k_blinking_yellow},
      {wrong_feedback, "wrong, short file", "", "Input past end of file", 3, k_blinking_light_cyan},
  };
  for (const Case& c : cases) {
    InProcessGame game("x");
    game.dir().remove_file("kyasetus.30");
    if (c.file) game.dir().write_file("kyasetus.30", *c.file);
    // The routine runs and exits in a child process, so the parent's console stays untouched. The
    // screen has to come from the shot file in the game directory, not from game.shot().
    EXPECT_EXIT(c.run(game.con()), testing::ExitedWithCode(1), "") << c.what;
    const auto shot = game.dir().shot("exit");
    ASSERT_TRUE(shot) << c.what;
    EXPECT_EQ(shot->mode, "text") << c.what;
    expect_rows(*shot, c.row, {c.message, "Hit any key to return to system"});
    expect_colours(*shot, c.fg, k_blue);
    EXPECT_TRUE(game.sounds().empty()) << c.what;
  }
}

}  // namespace
}  // namespace ky
