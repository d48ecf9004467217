/*
 * Joins two expansions of the topic list, the compile-time rows and their question banks, into one
 * table, and searches whichever table a caller passes in.
 */
#include "quiz/topics.hpp"

#include <array>

#include "quiz/banks.hpp"

namespace ky {

std::span<const Topic> built_in_topics() {
  static const auto topics = [] {
    std::array rows = {
#define KY_TOPIC(key, menu_row, code, name, bank, program) topic_rows::bank,
#include "quiz/topics.def"
#undef KY_TOPIC
    };
    const TopicBank* banks[] = {
#define KY_TOPIC(key, menu_row, code, name, bank, program) &bank_##bank(),
#include "quiz/topics.def"
#undef KY_TOPIC
    };
    // Both arrays expand the same list, so index i means the same topic in each; until here every
    // bank is null.
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].bank = banks[i];
    return rows;
  }();
  return topics;
}

const Topic* find_topic_by_key(std::span<const Topic> topics, char key) {
  for (const Topic& topic : topics) {
    if (topic.key == key) return &topic;
  }
  return nullptr;
}

const Topic* find_topic(std::span<const Topic> topics, std::string_view code) {
  for (const Topic& topic : topics) {
    if (topic.code == code) return &topic;
  }
  return nullptr;
}

}  // namespace ky
