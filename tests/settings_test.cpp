#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "shared/settings.hpp"
#include "tests/game_fixture.hpp"

namespace ky {
namespace {

using test::GameDir;
using test::InProcessGame;
namespace fs = std::filesystem;

std::string from_hex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 3) {
    out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return out;
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

TEST(SettingsFile, TheShippedAndTheSpeakerFilesByteForByte) {
  const std::string sb_on = from_hex(
      "20 20 20 20 20 20 20 20 20 20 20 20 20 20 53 42 20 20 20 20 20 20 20 20 20 20 20 20 4F 4E 20 20 20 20 20 "
      "20 20 20 20 20 20 20 0D 0A 22 22 2C 22 53 42 22 2C 22 4F 4E 22 2C 22 22 0D 0A");
  ASSERT_EQ(sb_on.size(), 61U);
  EXPECT_EQ(settings_file_bytes("SB", "ON"), sb_on);

  const std::string pc_off = blanks(14) + "PC" + blanks(12) + "OFF" + blanks(11) + "\r\n\"\",\"PC\",\"OFF\",\"\"\r\n";
  ASSERT_EQ(pc_off.size(), 62U);
  EXPECT_EQ(settings_file_bytes("PC", "OFF"), pc_off);

  // The file delivered with the game is the sound card's, sounds on.
  EXPECT_EQ(test::read_bytes(test::shipped_game_dir() / "kyasetus.30"), sb_on);
}

TEST(SettingsFile, CodesStandInFourteenColumnPrintZones) {
  struct Case {
    std::string device, sound;
    std::string line1;
  };
  const std::vector<Case> cases = {
      {"", "", blanks(42)},
      {"pc", "on", blanks(14) + "pc" + blanks(12) + "on" + blanks(12)},
      // A code of 13 characters still leaves the next zone free; one of 14 fills it up to
      // its end, and the next item moves a zone on.
      {"ABCDEFGHIJKLM", "ON", blanks(14) + "ABCDEFGHIJKLM" + blanks(1) + "ON" + blanks(12)},
      {"ABCDEFGHIJKLMN", "ON", blanks(14) + "ABCDEFGHIJKLMN" + blanks(14) + "ON" + blanks(12)},
      {"SB", "OFF-OFF-OFF-OF", blanks(14) + "SB" + blanks(12) + "OFF-OFF-OFF-OF" + blanks(14)},
  };
  for (const Case& c : cases) {
    const std::string bytes = settings_file_bytes(c.device, c.sound);
    EXPECT_EQ(bytes, c.line1 + "\r\n\"\",\"" + c.device + "\",\"" + c.sound + "\",\"\"\r\n")
        << c.device << "/" << c.sound;
  }
}

TEST(SettingsFile, ReadsBackWhatWasWritten) {
  InProcessGame game;
  struct Case {
    std::string device, sound;
  };
  // Lower-case and unknown codes are passed on as they stand.
  for (const Case& c : std::vector<Case>{
           {"SB", "ON"}, {"SB", "OFF"}, {"PC", "ON"}, {"PC", "OFF"}, {"sb", "on"}, {"GUS", "MAYBE"}, {"", ""}}) {
    write_settings(game.con(), c.device, c.sound);
    EXPECT_EQ(game.dir().read_file("kyasetus.30"), settings_file_bytes(c.device, c.sound));
    const Settings s = read_settings(game.con());
    EXPECT_EQ(s.device, c.device);
    EXPECT_EQ(s.sound, c.sound);
  }
}

TEST(SettingsFile, FilesOfOtherLayoutsReadByTheItemRules) {
  struct Case {
    std::string what, bytes, device, sound;
  };
  const std::vector<Case> cases = {
      {"lower-case codes", settings_file_bytes("sb", "on"), "sb", "on"},
      // The first item is then the empty quoted one, and everything moves one place on.
      {"only line 2", "\"\",\"SB\",\"ON\",\"\"\r\n", "ON", ""},
      {"line ends without CR", "  SB  ON\n\"\",\"PC\",\"OFF\",\"\"\n", "PC", "OFF"},
      {"no line end at the end", settings_file_bytes("PC", "ON").substr(0, 59), "PC", "ON"},
      {"blanks around the items", "x\r\n \"\" , \"PC\"  ,  ON   ,\r\n", "PC", "ON"},
      {"a fifth item and more lines", "x\r\n,PC,OFF,,extra\r\nmore\r\n", "PC", "OFF"},
  };
  for (const Case& c : cases) {
    InProcessGame game;
    game.dir().write_file("kyasetus.30", c.bytes);
    const Settings s = read_settings(game.con());
    EXPECT_EQ(s.device, c.device) << c.what;
    EXPECT_EQ(s.sound, c.sound) << c.what;
  }
}

TEST(SettingsFile, TheNameMatchesRegardlessOfCase) {
  InProcessGame game("", GameDir::Contents::empty);
  game.dir().write_file("KyAsEtUs.30", settings_file_bytes("PC", "ON"));
  const Settings s = read_settings(game.con());
  EXPECT_EQ(s.device, "PC");
  EXPECT_EQ(s.sound, "ON");

  // Writing replaces that file under its own spelling and makes no second one.
  write_settings(game.con(), "SB", "OFF");
  EXPECT_EQ(game.dir().file_names(), std::vector<std::string>{"KyAsEtUs.30"});
  EXPECT_EQ(game.dir().read_file("KyAsEtUs.30"), settings_file_bytes("SB", "OFF"));
}

// Writing never leaves a moment without a whole settings file: the new one is written beside
// the old one and renamed over it, so the old file is never emptied or rewritten in place.
TEST(SettingsFile, WritingRenamesAWholeNewFileOverTheOldOne) {
  InProcessGame game("", GameDir::Contents::empty);
  const std::string old_bytes = settings_file_bytes("SB", "ON");
  game.dir().write_file("kyasetus.30", old_bytes);
  struct stat before {};
  ASSERT_EQ(::stat(game.dir().file("kyasetus.30").c_str(), &before), 0);
  // An open reader keeps the old file: it must still read it whole afterwards.
  std::ifstream old_reader(game.dir().file("kyasetus.30"), std::ios::binary);

  write_settings(game.con(), "PC", "OFF");

  struct stat after {};
  ASSERT_EQ(::stat(game.dir().file("kyasetus.30").c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "the file was rewritten in place";
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old_reader), std::istreambuf_iterator<char>()), old_bytes);
  EXPECT_EQ(game.dir().read_file("kyasetus.30"), settings_file_bytes("PC", "OFF"));
  // Nothing is left beside it.
  EXPECT_EQ(game.dir().file_names(), std::vector<std::string>{"kyasetus.30"});
}

// Through the whole program: the settings screen (main menu key 7) is the file's one writer.
TEST(SettingsFileInTheGame, TheSettingsScreenWritesThePlayersChoice) {
  GameDir game;
  // Change the settings: the speaker (2), sounds on (1); then leave from the main menu.
  EXPECT_EQ(game.play("7k210"), 0) << game.output();
  EXPECT_EQ(game.read_file("kyasetus.30"), settings_file_bytes("PC", "ON"));
  EXPECT_FALSE(fs::is_symlink(game.file("kyasetus.30")));
  for (const std::string& name : game.file_names()) EXPECT_EQ(name.find("kyasetus.30."), std::string::npos) << name;
  // The game directory has its own copy: the shipped file stays as it was.
  EXPECT_EQ(test::read_bytes(test::shipped_game_dir() / "kyasetus.30"), settings_file_bytes("SB", "ON"));
}

TEST(SettingsFileInTheGame, AMissingFileStopsTheProgram) {
  GameDir game;
  game.remove_file("kyasetus.30");
  EXPECT_EQ(game.play("7x"), 1) << game.output();
  const auto events = game.events();
  EXPECT_NE(std::find(events.begin(), events.end(), "fatal File not found"), events.end());
  const auto shot = game.shot("exit");
  ASSERT_TRUE(shot);
  bool shown = false;
  for (int r = 1; r < k_rows; ++r) {
    if (shot->row(r) == "File not found" && shot->row(r + 1) == "Hit any key to return to system") shown = true;
  }
  EXPECT_TRUE(shown);
  EXPECT_FALSE(game.has_file("kyasetus.30"));
}

// The fatal errors end the program: the message on a new row, the key wait, exit status 1.
class SettingsFatal : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }

  // The screen and log that the ended program left.
  static void expect_fatal(const InProcessGame& game, const std::string& message) {
    const auto events = game.events();
    EXPECT_NE(std::find(events.begin(), events.end(), "fatal " + message), events.end()) << message;
    const auto shot = game.dir().shot("exit");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->row(1), message);
    EXPECT_EQ(shot->row(2), "Hit any key to return to system");
  }
};

TEST_F(SettingsFatal, AMissingFileIsFileNotFound) {
  InProcessGame game("x", GameDir::Contents::empty);
  EXPECT_EXIT(read_settings(game.con()), testing::ExitedWithCode(1), "");
  expect_fatal(game, "File not found");
}

TEST_F(SettingsFatal, WritingCreatesNoMissingFile) {
  InProcessGame game("x", GameDir::Contents::empty);
  EXPECT_EXIT(write_settings(game.con(), "SB", "ON"), testing::ExitedWithCode(1), "");
  expect_fatal(game, "File not found");
  EXPECT_TRUE(game.dir().file_names().empty());
}

TEST_F(SettingsFatal, FewerThanFourItemsIsInputPastEndOfFile) {
  for (const std::string bytes :
       {"", "\r\n", "              SB            ON            \r\n", "\"\",\"SB\",\"ON\"\r\n", "a,b,c"}) {
    InProcessGame game("x");
    game.dir().write_file("kyasetus.30", bytes);
    EXPECT_EXIT(read_settings(game.con()), testing::ExitedWithCode(1), "") << bytes;
    expect_fatal(game, "Input past end of file");
  }
}

}  // namespace
}  // namespace ky
