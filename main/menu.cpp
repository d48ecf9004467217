/*
 * Draws a table of menu items and turns a key press into the next screen. Both functions walk the
 * same table, and choosing draws nothing, so a caller draws first.
 */
#include "main/menu.hpp"

#include <string>

#include "game/screen.hpp"

namespace ky {

void draw_menu_items(Console& con, std::span<const MenuItem> items) {
  for (const MenuItem& item : items) {
    if (item.label.empty()) continue;
    const char number[] = {item.key, '.', 0};
    put(con, item.row, item.col, colour::yellow, number);
    con.set_colour(colour::white, colour::blue);
    con.locate(item.row, item.col + 2);
    con.print_inline(" ");
    con.print(item.label);
  }
}

MainScreen choose_item(MainProgram& p, std::span<const MenuItem> items) {
  // Items without a label are included, which is what makes hidden keys work.
  std::string keys;
  for (const MenuItem& item : items) keys += item.key;
  const char key = p.con.choose(keys);
  // If two items shared a key, the first would win.
  for (const MenuItem& item : items) {
    if (item.key == key) return item.choose(p, key);
  }
  return {};  // choose gives one of the keys
}

}  // namespace ky
