// The settings screen, reached with "7" from the main menu and played with scripted keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/game_fixture.hpp"
#include "tests/stored_screens.hpp"

namespace ky::test {
namespace {

// The first screen as stored, but for row 14, which shows the settings read; the cursor
// waits behind the question mark, in yellow.
void expect_current_settings_frame(const std::optional<Shot>& shot) {
  ASSERT_TRUE(shot.has_value());
  expect_screen_as_stored(*shot, "settings/current", {14});
  EXPECT_EQ(shot->fg_rows[13].find_first_not_of("e"), std::string::npos);
  EXPECT_EQ(shot->bg_rows[13], std::string(k_cols, '1'));
  EXPECT_EQ(shot->cursor_row, 16);
  EXPECT_EQ(shot->cursor_col, 45);
  EXPECT_EQ(shot->fg, 14);
  EXPECT_EQ(shot->bg, 1);
}

// A choice screen as stored; the cursor waits behind the prompt, in yellow.
void expect_choice_screen(const std::optional<Shot>& shot, std::string_view stored_name) {
  ASSERT_TRUE(shot.has_value());
  expect_screen_as_stored(*shot, stored_name);
  EXPECT_EQ(shot->cursor_row, 16);
  EXPECT_EQ(shot->cursor_col, 27);
  EXPECT_EQ(shot->fg, 14);
  EXPECT_EQ(shot->bg, 1);
}

void expect_output_choice(const std::optional<Shot>& shot) { expect_choice_screen(shot, "settings/output"); }

void expect_sound_choice(const std::optional<Shot>& shot) { expect_choice_screen(shot, "settings/sound"); }

void expect_main_menu(const std::optional<Shot>& shot) {
  ASSERT_TRUE(shot.has_value());
  expect_screen_as_stored(*shot, "main_menu/menu");
}

// The file as the writer lays it out for output "PC" and sound "ON": 61 bytes.
constexpr std::string_view k_pc_on =
    "              PC            ON            \r\n"
    "\"\",\"PC\",\"ON\",\"\"\r\n";

TEST(SettingsScreen, ShowsTheOutputAndSoundTextsInTheirColumns) {
  struct Case {
    std::string_view output;
    std::string_view sound;
    std::string_view row_14;
  };
  const std::vector<Case> cases = {
      {"SB", "OFF", "     Sound Blaster yht.sop.          Pois Päältä"},
      {"PC", "ON", "     PC-speaker                      Päällä"},
      {"SB", "ON", "     Sound Blaster yht.sop.          Päällä"},
      // An unknown code shows nothing, and what follows moves left by the 22 columns.
      {"XX", "ON", "               Päällä"},
      {"sb", "OFF", "               Pois Päältä"},
      {"PC", "on", "     PC-speaker"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.output) + "/" + std::string(c.sound));
    GameDir game;
    game.set_settings(c.output, c.sound);
    const std::string before = game.read_file("kyasetus.30");
    EXPECT_EQ(game.play("7{SHOT settings}e{SHOT main}"), 3) << game.output();
    const std::optional<Shot> shot = game.shot("settings");
    expect_current_settings_frame(shot);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->row(14), c.row_14);
    expect_main_menu(game.shot("main"));
    EXPECT_EQ(game.read_file("kyasetus.30"), before);
  }
}

TEST(SettingsScreen, FixedWidthTextsKeepTheSoundInColumn38) {
  GameDir game;
  game.set_settings("PC", "ON");
  EXPECT_EQ(game.play("7{SHOT settings}"), 3) << game.output();
  const std::optional<Shot> shot = game.shot("settings");
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->text(14, 6, 22), "PC-speaker            ");
  EXPECT_EQ(shot->text(14, 28, 10), "          ");
  EXPECT_EQ(shot->text(14, 38, 11), "Päällä     ");
}

// "e" returns without touching the file: not even a file of a layout the writer never makes
// is rewritten.
TEST(SettingsScreen, NoLeavesTheFileByteForByte) {
  const std::string odd = "x\r\n\"\",\"PC\",\"ON\",\"\" and more\r\nthird line";
  for (const std::string_view key : {"e", "E"}) {
    SCOPED_TRACE(key);
    GameDir game;
    game.write_file("kyasetus.30", odd);
    const std::vector<std::string> names = game.file_names();
    EXPECT_EQ(game.play("7{SHOT settings}" + std::string(key) + "{SHOT main}"), 3) << game.output();
    const std::optional<Shot> shot = game.shot("settings");
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->row(14), "     PC-speaker                      Päällä");
    expect_main_menu(game.shot("main"));
    EXPECT_EQ(game.read_file("kyasetus.30"), odd);
    EXPECT_EQ(game.file_names(), names);
  }
}

TEST(SettingsScreen, YesAsksBothSettingsAnewAndWritesThem) {
  struct Case {
    std::string_view keys;  // after "7"
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"k21", std::string(k_pc_on)},
      {"K12", "              SB            OFF           \r\n\"\",\"SB\",\"OFF\",\"\"\r\n"},
      {"k22", "              PC            OFF           \r\n\"\",\"PC\",\"OFF\",\"\"\r\n"},
      {"k11", "              SB            ON            \r\n\"\",\"SB\",\"ON\",\"\"\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    GameDir game;
    game.set_settings("SB", "OFF");
    const std::vector<std::string> names = game.file_names();
    const std::string keys =
        "7" + std::string(1, c.keys[0]) + "{SHOT output}" + c.keys[1] + "{SHOT sound}" + c.keys[2] + "{SHOT main}";
    EXPECT_EQ(game.play(keys), 3) << game.output();
    expect_output_choice(game.shot("output"));
    expect_sound_choice(game.shot("sound"));
    expect_main_menu(game.shot("main"));
    EXPECT_EQ(game.read_file("kyasetus.30"), c.expected);
    // The file is replaced in place: no second settings file, nothing left beside it.
    EXPECT_EQ(game.file_names(), names);
  }
  EXPECT_EQ(k_pc_on.size(), 61U);
}

// Keys outside each screen's set do nothing, and keys typed before a screen is complete are
// thrown away.
TEST(SettingsScreen, EveryOtherKeyIsIgnored) {
  GameDir game;
  game.set_settings("SB", "OFF");
  const std::string keys =
      "7{AHEAD}k"
      "x1203 j{ENTER}{ESC}{F1}{UP}{BS}ä{SHOT settings}"
      "k{AHEAD}1"
      "ke03a{ENTER}{ESC}{F2}{DOWN}{SHOT output}"
      "2{AHEAD}2"
      "ke03a{ENTER}{ESC}{F12}{PGDN}{SHOT sound}"
      "1{SHOT main}";
  EXPECT_EQ(game.play(keys), 3) << game.output();
  {
    SCOPED_TRACE("current settings");
    expect_current_settings_frame(game.shot("settings"));
  }
  expect_output_choice(game.shot("output"));
  expect_sound_choice(game.shot("sound"));
  expect_main_menu(game.shot("main"));
  EXPECT_EQ(game.read_file("kyasetus.30"), k_pc_on);
}

TEST(SettingsScreen, MissingOrShortFileIsFatalWhenTheScreenOpens) {
  struct Case {
    std::string_view what;
    std::optional<std::string_view> file;  // nothing: no file
    std::string_view message;
  };
  const std::vector<Case> cases = {
      {"missing", std::nullopt, "File not found"},
      {"empty", "", "Input past end of file"},
      {"three items", "x\r\n\"\",\"PC\"\r\n", "Input past end of file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameDir game;
    if (c.file) {
      game.write_file("kyasetus.30", *c.file);
    } else {
      game.remove_file("kyasetus.30");
    }
    EXPECT_EQ(game.play("7{SHOT fatal}x"), 1) << game.output();
    const std::optional<Shot> shot = game.shot("fatal");
    ASSERT_TRUE(shot.has_value());
    bool found = false;
    for (int r = 1; r < k_rows; ++r) {
      if (shot->row(r) == c.message) {
        found = true;
        EXPECT_EQ(shot->row(r + 1), "Hit any key to return to system");
      }
    }
    EXPECT_TRUE(found) << c.message;
    // The screen opened but showed none of its texts.
    EXPECT_EQ(shot->row(9), "");
    EXPECT_EQ(game.has_file("kyasetus.30"), c.file.has_value());
  }
}

// The feedback reads the file at every answer, so a change applies to the next game of the
// same run: one wrong answer in each of three games, under "SB"/"OFF", then "PC"/"ON", then
// "PC"/"OFF", makes the speaker's wrong-answer melody once and nothing else.
TEST(SettingsScreen, AChangeAppliesToTheNextGame) {
  constexpr std::string_view k_one_wrong_answer = "11x{ENTER} 0{ENTER}1";  // then the main menu again

  GameDir reference;
  reference.set_settings("PC", "ON");
  ASSERT_EQ(reference.play(std::string(k_one_wrong_answer) + "0"), 0) << reference.output();
  const std::vector<std::string> melody = reference.sounds();
  ASSERT_FALSE(melody.empty());
  for (const std::string& e : melody) EXPECT_EQ(e.rfind("tone ", 0) == 0 || e.rfind("rest ", 0) == 0, true) << e;

  GameDir game;
  game.set_settings("SB", "OFF");
  const std::string keys = std::string(k_one_wrong_answer) + "7k21" + std::string(k_one_wrong_answer) + "7k22" +
                           std::string(k_one_wrong_answer) + "0";
  ASSERT_EQ(game.play(keys), 0) << game.output();
  EXPECT_EQ(game.sounds(), melody);
  EXPECT_EQ(game.read_file("kyasetus.30"),
            "              PC            OFF           \r\n\"\",\"PC\",\"OFF\",\"\"\r\n");
}

}  // namespace
}  // namespace ky::test
