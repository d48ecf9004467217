// A menu as one table, each row an item: where its key stands, the key, its label and what
// choosing it does. What a menu shows and what its keys do are read from the same row, so
// the two cannot drift apart.
#pragma once

#include <span>
#include <string_view>

#include "main/program.hpp"

namespace ky {

struct MenuItem {
  int row, col;  // of the key as "1."; a blank and the label follow from col + 2
  char key;
  std::string_view label;  // none: a key that the menu accepts without showing it
  MainScreen (*choose)(MainProgram& p, char key);
};

// Draws every item with a label: its key and a full stop in yellow, a blank and the
// label in white, on blue.
void draw_menu_items(Console& con, std::span<const MenuItem> items);

// Waits for the key of one of the items, upper-cased, and gives the next screen of its item.
MainScreen choose_item(MainProgram& p, std::span<const MenuItem> items);

}  // namespace ky
