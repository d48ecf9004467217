// The main menu as a player meets it: start-up, the date line, the items, the keys and the
// exit sequence, played headless through the launcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/game_fixture.hpp"
#include "tests/stored_screens.hpp"

namespace ky::test {
namespace {

// How many cells a UTF-8 text takes on the screen.
int width(const char* utf8) {
  int n = 0;
  for (std::size_t i = 0; utf8[i];) {
    next_utf8(utf8, i);
    ++n;
  }
  return n;
}

TEST(MainMenu, DateLineForEveryMonthAndDay) {
  const struct {
    const char* date;
    const char* line;
  } cases[] = {
      {"01-01-1996", "Tänään on 1. Tammikuuta, 1996"},   {"02-09-1997", "Tänään on 9. Helmikuuta, 1997"},
      {"03-31-1998", "Tänään on 31. Maaliskuuta, 1998"}, {"04-10-1999", "Tänään on 10. Huhtikuuta, 1999"},
      {"05-20-2000", "Tänään on 20. Toukokuuta, 2000"},  {"06-05-2001", "Tänään on 5. Kesäkuuta, 2001"},
      {"07-07-1996", "Tänään on 7. Heinäkuuta, 1996"},   {"08-15-2026", "Tänään on 15. Elokuuta, 2026"},
      {"09-30-2030", "Tänään on 30. Syyskuuta, 2030"},   {"10-02-1995", "Tänään on 2. Lokakuuta, 1995"},
      {"11-28-1996", "Tänään on 28. Marraskuuta, 1996"}, {"12-05-1996", "Tänään on 5. Joulukuuta, 1996"},
  };
  GameDir game;
  for (const auto& c : cases) {
    EXPECT_EQ(game.play("", c.date), 3);
    const auto shot = game.shot("end");
    ASSERT_TRUE(shot) << c.date;
    EXPECT_EQ(shot->row(1), std::string(48, ' ') + c.line) << c.date;
    for (int col = 49; col < 49 + width(c.line); ++col) EXPECT_EQ(shot->fg_at(1, col), 3) << c.date;
    EXPECT_EQ(shot->bg_at(1, 49), 1);
  }
}

TEST(MainMenu, LongestDateLineEndsInColumn79WithoutWrapping) {
  GameDir game;
  game.play("", "11-30-1996");
  const auto shot = game.shot("end");
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->text(1, 49, 31), "Tänään on 30. Marraskuuta, 1996");
  EXPECT_EQ(shot->text(1, 80, 1), " ");
  EXPECT_EQ(shot->row(2), "");
}

// The items, the version and the prompt, each at its row and column in its colours, and
// nothing else under the logo; and the whole screen, pixels too, as stored.
TEST(MainMenu, ItemsStandAtTheirRowsColumnsAndColours) {
  GameDir game;
  EXPECT_EQ(game.play(""), 3);
  const auto shot = game.shot("end");
  ASSERT_TRUE(shot);
  const struct {
    int row, col;
    const char* key;  // the key and its full stop, in yellow; blank and label follow in white
    const char* label;
  } items[] = {
      {11, 17, "1.", "Maantieto"},   {12, 17, "2.", "Urheilu"},     {13, 17, "3.", "Tietotekniikka"},
      {14, 17, "4.", "Yleistieto"},  {12, 40, "6.", "Lisätietoja"}, {13, 40, "7.", "Asetukset"},
      {14, 40, "0.", "Poistu"},
  };
  const struct {
    int row, col, fg;
    const char* text;
  } lines[] = {{9, 30, 3, "Versio 3.0"}, {18, 32, 15, "Valintasi:"}};
  int cells = 0;
  for (const auto& item : items) {
    SCOPED_TRACE(item.label);
    const std::string label = std::string(" ") + item.label;
    EXPECT_EQ(shot->text(item.row, item.col, 2), item.key);
    EXPECT_EQ(shot->text(item.row, item.col + 2, width(label.c_str())), label);
    for (int col = item.col; col < item.col + 2 + width(label.c_str()); ++col) {
      EXPECT_EQ(shot->fg_at(item.row, col), col < item.col + 2 ? 14 : 15) << col;
    }
    cells += 2 + width(item.label);
  }
  for (const auto& line : lines) {
    EXPECT_EQ(shot->text(line.row, line.col, width(line.text)), line.text);
    for (int col = line.col; col < line.col + width(line.text); ++col) EXPECT_EQ(shot->fg_at(line.row, col), line.fg);
    cells += width(line.text) - static_cast<int>(std::count(line.text, line.text + std::strlen(line.text), ' '));
  }
  int shown = 0;
  for (int row = 9; row <= k_rows; ++row) {
    for (int col = 1; col <= k_cols; ++col) {
      shown += shot->text(row, col, 1) != " " ? 1 : 0;
      EXPECT_EQ(shot->bg_at(row, col), 1) << row << "," << col;
    }
  }
  EXPECT_EQ(shown, cells) << "characters under the logo besides the items, the version and the prompt";

  expect_screen_as_stored(*shot, "main_menu/menu");
  EXPECT_EQ(read_bytes(game.shots() / "end.png"), read_bytes(stored_screens_dir() / "main_menu" / "menu.png"));
}

TEST(MainMenu, KeysOutsideTheSetDoNothingAndRedrawKeysRedraw) {
  GameDir game;
  EXPECT_EQ(game.play("{SHOT first}x{F1}{ESC}{ENTER}{UP}a5ä{SHOT ignored}8{SHOT eight}9{SHOT nine}"), 3);
  const auto first = read_bytes(game.shots() / "first.txt");
  ASSERT_FALSE(first.empty());
  for (const char* name : {"ignored", "eight", "nine", "end"}) {
    EXPECT_EQ(read_bytes(game.shots() / (std::string(name) + ".txt")), first) << name;
    EXPECT_EQ(read_bytes(game.shots() / (std::string(name) + ".png")), read_bytes(game.shots() / "first.png")) << name;
  }
  EXPECT_EQ(game.events(), (std::vector<std::string>{"start kysf30", "exit 3"}));
}

TEST(MainMenu, KeysTypedWhileTheMenuIsDrawnAreDiscarded) {
  GameDir game;
  // The 0 is already waiting while the menu is drawn anew, so it is thrown away.
  EXPECT_EQ(game.play("8{AHEAD}0"), 3);
  EXPECT_EQ(game.play("80"), 0);
}

// The keys that a menu shows, in order: a digit and a full stop in yellow, a blank and a label
// in white.
std::string shown_keys(const Shot& menu) {
  std::string keys;
  for (int row = 1; row <= k_rows; ++row) {
    for (int col = 1; col + 3 <= k_cols; ++col) {
      const std::string item = menu.text(row, col, 4);
      if (item[0] < '0' || item[0] > '9' || item.substr(1, 2) != ". " || item[3] == ' ') continue;
      if (menu.fg_at(row, col) == 14 && menu.fg_at(row, col + 1) == 14 && menu.fg_at(row, col + 3) == 15) {
        keys += item[0];
      }
    }
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Both menus: every item shown is chosen by its key, and no key is chosen without its item.
TEST(MainMenu, EveryItemShownOnAMenuIsChosenByItsKey) {
  const struct {
    const char* menu;
    const char* keys_to_it;
    std::string_view items;
  } menus[] = {{"main menu", "", "0123467"}, {"information menu", "6", "03456"}};
  GameDir game;
  game.set_settings("PC", "OFF");
  for (const auto& m : menus) {
    SCOPED_TRACE(m.menu);
    EXPECT_EQ(game.play(std::string(m.keys_to_it) + "{SHOT menu}"), 3);
    const auto menu = game.shot("menu");
    ASSERT_TRUE(menu);
    EXPECT_EQ(shown_keys(*menu), m.items);
    const std::string drawn = read_bytes(game.shots() / "menu.txt");
    for (const char key : m.items) {
      game.play(std::string(m.keys_to_it) + key + "{SHOT next}");
      const std::string next = read_bytes(game.shots() / (game.shot("next") ? "next.txt" : "exit.txt"));
      EXPECT_FALSE(next.empty()) << key;
      EXPECT_NE(next, drawn) << key;
    }
  }
}

TEST(MainMenu, ZeroEndsOnAnEmptyTextScreenInGreyOnBlack) {
  GameDir game;
  EXPECT_EQ(game.play("0"), 0);
  const auto shot = game.shot("exit");
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->mode, "text");
  EXPECT_EQ(shot->fg, 7);
  EXPECT_EQ(shot->bg, 0);
  EXPECT_EQ(shot->cursor_row, 1);
  EXPECT_EQ(shot->cursor_col, 1);
  EXPECT_TRUE(shot->blank());
  EXPECT_EQ(shot->fg_rows[12], std::string(80, '7'));
  EXPECT_EQ(shot->bg_rows[12], std::string(80, '0'));
  EXPECT_EQ(game.events(), (std::vector<std::string>{"start kysf30", "exit 0"}));
}

}  // namespace
}  // namespace ky::test
