// The information menu and its pages, played from the main menu with scripted keys.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/game_fixture.hpp"
#include "tests/stored_screens.hpp"

namespace ky::test {
namespace {

// The information menu and every screen of its pages, by their stored names.
constexpr std::string_view k_menu = "information/information";
const std::vector<std::string> k_page_screens = {
    "files_1",   "files_2",   "history_1", "history_2", "history_3", "history_4",
    "history_5", "history_6", "history_7", "makers",    "contact",
};

void expect_screen(const std::optional<Shot>& shot, std::string_view stored_name, std::string_view what) {
  SCOPED_TRACE(what);
  ASSERT_TRUE(shot.has_value()) << "no shot";
  expect_screen_as_stored(*shot, stored_name);
}

// Every page screen and every return to the information menu, one play: each screen closed
// by another kind of key, digits and two-byte keys among them; then "0" to the main menu.
constexpr std::string_view k_every_screen =
    "6{SHOT menu_1}"
    "3{SHOT files_1}{ENTER}{SHOT files_2}{ESC}{SHOT menu_2}"
    "4{SHOT history_1}{F1}{SHOT history_2}{UP}{SHOT history_3}x{SHOT history_4} {SHOT history_5}"
    "0{SHOT history_6}3{SHOT history_7}a{SHOT menu_3}"
    "5{SHOT makers}{DEL}{SHOT menu_4}"
    "6{SHOT contact}{F12}{SHOT menu_5}"
    "0{SHOT main}";

TEST(InformationPages, EveryScreenAndEveryReturnToTheMenuIsAsStored) {
  GameDir game;
  EXPECT_EQ(game.play(k_every_screen), 3) << game.output();

  for (const char* menu : {"menu_1", "menu_2", "menu_3", "menu_4", "menu_5"})
    expect_screen(game.shot(menu), k_menu, menu);
  for (const std::string& screen : k_page_screens) expect_screen(game.shot(screen), "information/" + screen, screen);

  // "0" leads to the main menu, drawn anew with the date of the start.
  expect_screen(game.shot("main"), "main_menu/menu", "main");
}

// On every page screen the game draws, the title stands on row 9 and the underline on row
// 10, two characters longer than the title's words and nothing but the rule.
TEST(InformationPages, UnderlinesOutrunTheirTitlesByTwo) {
  const auto chars = [](const std::string& row) {
    std::size_t n = 0;
    for (std::size_t i = row.find_first_not_of(' '); i < row.size();) {
      next_utf8(row, i);
      ++n;
    }
    return n;
  };
  GameDir game;
  EXPECT_EQ(game.play(k_every_screen), 3) << game.output();
  for (const std::string& screen : k_page_screens) {
    const std::optional<Shot> shot = game.shot(screen);
    ASSERT_TRUE(shot.has_value()) << screen;
    EXPECT_NE(shot->row(9), "") << screen;
    EXPECT_EQ(chars(shot->row(10)), chars(shot->row(9)) + 2) << screen;
    EXPECT_EQ(shot->row(10).find_first_not_of(" ─"), std::string::npos) << screen;
  }
}

// The left-to-us values keep to their columns and reach nobody.
TEST(InformationPages, ContactValuesFitTheirColumnsAndUseReservedDomains) {
  GameDir game;
  EXPECT_EQ(game.play("66{SHOT contact}"), 3) << game.output();
  const std::optional<Shot> shot = game.shot("contact");
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->text(13, 16, 23), "http://www.example.org/");
  // The first address ends before the blank in front of "tai" in column 47.
  EXPECT_EQ(shot->text(19, 20, 27), "kysymora@example.com       ");
  EXPECT_EQ(shot->text(19, 46, 4), " tai");
  EXPECT_NE(shot->row(20).find("@example.com"), std::string::npos);
  // No line reaches the last column, where printing would move on to the next row.
  for (int r = 12; r <= 20; ++r) EXPECT_EQ(shot->text(r, 80, 1), " ") << "row " << r;
}

TEST(InformationPages, KeysTypedAheadCloseAPageScreenButNotTheMenu) {
  struct Case {
    std::string_view what;
    std::string_view keys;
    std::string_view shown;
  };
  const std::vector<Case> cases = {
      // The page key typed during the main menu is discarded by the information menu.
      {"menu discards", "6{AHEAD}3{SHOT s}", k_menu},
      // Three keys typed ahead close three history screens at once.
      {"pages take", "64{AHEAD}a{AHEAD}b{AHEAD}c{SHOT s}", "information/history_4"},
      {"two-screen page", "63{AHEAD}{ENTER}{SHOT s}", "information/files_2"},
      // A key that closes the last screen early leaves the keys after it to the menu, which
      // drops them.
      {"back to the menu", "65{AHEAD}x{AHEAD}3{SHOT s}", k_menu},
  };
  for (const Case& c : cases) {
    GameDir game;
    EXPECT_EQ(game.play(c.keys), 3) << c.what << ": " << game.output();
    expect_screen(game.shot("s"), c.shown, c.what);
  }
}

TEST(InformationPages, TheMenuIgnoresEveryOtherKey) {
  GameDir game;
  EXPECT_EQ(game.play("6a1278 K{ENTER}{ESC}{F1}{F10}{UP}{DEL}{BS}{TAB}ä{SHOT s}"), 3) << game.output();
  expect_screen(game.shot("s"), k_menu, "after other keys");
}

}  // namespace
}  // namespace ky::test
