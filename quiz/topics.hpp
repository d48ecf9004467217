// The topics of the game as the programs see them: one row per topic from quiz/topics.def.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "quiz/question.hpp"

namespace ky {

// One topic: where the main menu shows it, what it is called, and what plays it.
struct Topic {
  char key;                         // the main-menu key, "1" to "4"
  int menu_row;                     // the main-menu row of its item
  std::string_view code;            // "maa", "urh", "atk" or "yle"
  std::string_view name;            // "Maantieto", ...: the menu item's word and the banks' name
  std::string_view program;         // the two-player program, "vastaus", ...
  std::string_view program_file;    // the file the main program starts it by, "vastaus.dat"
  const TopicBank* bank = nullptr;  // the single-player bank; set in the main program's table
};

// The rows of quiz/topics.def.
inline constexpr std::size_t k_topic_count = 0
#define KY_TOPIC(key, menu_row, code, name, bank, program) +1
#include "quiz/topics.def"
#undef KY_TOPIC
    ;

// Each row by itself, without its bank, for whatever needs a topic's names at compile time:
// the bank texts take their code and name from here.
namespace topic_rows {
#define KY_TOPIC(key, menu_row, code, name, bank, program) \
  inline constexpr Topic bank{key, menu_row, #code, name, #program, #program ".dat"};
#include "quiz/topics.def"
#undef KY_TOPIC
}  // namespace topic_rows

// The main program's topics in menu order, each with its single-player bank. A program that
// puts something else in a topic's place (another bank, another name) makes its own copy of
// these rows and hands that to the screens.
std::span<const Topic> built_in_topics();

// The row of the topic with that main-menu key or that code; nothing for any other.
const Topic* find_topic_by_key(std::span<const Topic> topics, char key);
const Topic* find_topic(std::span<const Topic> topics, std::string_view code);

}  // namespace ky
