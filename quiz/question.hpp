// The question record and a topic's bank of ten questions.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace ky {

enum class QuestionKind { typed, choice };

// Texts are code page 437 (write them with the _cp literal), without the screen's indentation
// and without the "a)" and "Oikea vastaus: " prefixes.
struct Question {
  QuestionKind kind = QuestionKind::typed;
  std::vector<std::string_view> lines{};      // 1 or 2 lines, at most 66 characters each
  std::optional<std::string_view> hint{};     // typed only
  std::array<std::string_view, 3> options{};  // choice only: a), b), c); at most 64 characters
  char right_option = 0;                      // choice only: 'a', 'b' or 'c'
  std::vector<std::string_view> accepted{};   // typed only: 1-6 variants, compared exactly
  std::string_view shown_answer{};            // typed only: at most 44 characters
};

struct TopicBank {
  std::string_view code;  // "urh", "maa", "atk", "yle"
  std::string_view name;  // "Urheilu", ...
  QuestionKind kind = QuestionKind::typed;
  std::string_view title;      // with the leading blanks that place it
  std::string_view underline;  // with its leading blanks
  std::array<Question, 10> questions;
};

}  // namespace ky
