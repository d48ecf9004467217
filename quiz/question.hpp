// The question record and a topic's bank of k_questions questions.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace ky {

// The questions of a topic: one game of one player, or of two players taking turns.
inline constexpr std::size_t k_questions = 10;
inline constexpr std::size_t k_players = 2;
inline constexpr std::size_t k_questions_per_player = k_questions / k_players;
static_assert(k_questions % k_players == 0, "two players get equally many questions");

namespace detail {
template <std::size_t N>
struct DecimalText {
  static constexpr std::size_t size = [] {
    std::size_t digits = 1;
    for (std::size_t n = N; n >= 10; n /= 10) ++digits;
    return digits;
  }();
  static constexpr std::array<char, size> digits = [] {
    std::array<char, size> out{};
    std::size_t n = N;
    for (std::size_t i = size; i-- > 0; n /= 10) out[i] = static_cast<char>('0' + n % 10);
    return out;
  }();
};
}  // namespace detail

// A number's digits as a text, for the screens that print these numbers as they are: the
// results screens' "Maksimipisteet 10" and "5".
template <std::size_t N>
inline constexpr std::string_view k_decimal_text{detail::DecimalText<N>::digits.data(), detail::DecimalText<N>::size};

enum class QuestionKind { typed, choice };

// Texts are code page 437, without the screen's indentation and without the "a)" and
// "Oikea vastaus: " prefixes. The limits are those the pack checker enforces on every bank,
// the built-in topics' too, taken from the columns of quiz/question_layout.hpp: every text
// ends by column 78.
struct Question {
  QuestionKind kind = QuestionKind::typed;
  // 1 to 11 lines, with the hint at most 11 rows; each at most 64 characters (from column 15).
  std::vector<std::string_view> lines{};
  std::optional<std::string_view> hint{};     // typed only: at most 64 characters
  std::array<std::string_view, 3> options{};  // choice only: a), b), c); at most 62 characters
  char right_option = 0;                      // choice only: 'a', 'b' or 'c'
  // Typed only: the variants, compared exactly; each at most 56 characters (the typing's room).
  std::vector<std::string_view> accepted{};
  // Typed only: at most 42 characters; an accepted variant, variants joined by "/", or a span
  // "lowest-highest" of accepted numbers.
  std::string_view shown_answer{};
};

struct TopicBank {
  std::string_view code;  // "urh", "maa", "atk", "yle"
  std::string_view name;  // "Urheilu", ...: the main menu's label, at most 19 characters
  QuestionKind kind = QuestionKind::typed;
  // With the leading blanks that place them: the title stands within columns 2-78, and its
  // underline starts a column left of it and ends a column right of it.
  std::string_view title;
  std::string_view underline;
  std::array<Question, k_questions> questions;
};

}  // namespace ky
