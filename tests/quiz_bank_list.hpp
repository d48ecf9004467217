// Every bank of the system, and the text helpers that the bank tests share. Texts are code
// page 437, so the Finnish letters are cased here by hand.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "quiz/banks.hpp"
#include "quiz/duel_banks.hpp"

namespace ky::bank_test {

struct NamedBank {
  std::string label;  // the program and topic, for failure messages
  const TopicBank& (*bank)();
};

// Both banks of every row of the topic table.
inline const std::vector<NamedBank>& all_banks() {
  static const std::vector<NamedBank> banks = [] {
    std::vector<NamedBank> single = {
#define KY_TOPIC(key, menu_row, code, name, bank, program) {"kysf30 " + std::string(name), bank_##bank},
#include "quiz/topics.def"
#undef KY_TOPIC
    };
    const std::vector<NamedBank> duel = {
#define KY_TOPIC(key, menu_row, code, name, bank, program) {#program, duel_bank_##bank},
#include "quiz/topics.def"
#undef KY_TOPIC
    };
    single.insert(single.end(), duel.begin(), duel.end());
    return single;
  }();
  return banks;
}

// Each row of the topic table with its menu key and its two banks, for the tests that write a
// topic as a pack and read it back.
struct TopicBanks {
  int menu_key;
  const TopicBank& (*single)();
  const TopicBank& (*duel)();
};
inline constexpr TopicBanks k_topic_banks[] = {
#define KY_TOPIC(key, menu_row, code, name, bank, program) {key - '0', bank_##bank, duel_bank_##bank},
#include "quiz/topics.def"
#undef KY_TOPIC
};

// Every field of a question as another has it: a bank against what was read or written in its
// place.
inline void expect_same_question(const Question& got, const Question& want) {
  EXPECT_EQ(got.kind, want.kind);
  EXPECT_EQ(got.lines, want.lines);
  EXPECT_EQ(got.hint, want.hint);
  EXPECT_EQ(got.options, want.options);
  EXPECT_EQ(got.right_option, want.right_option);
  EXPECT_EQ(got.accepted, want.accepted);
  EXPECT_EQ(got.shown_answer, want.shown_answer);
}

// The small and capital forms of the letters the banks use beyond a-z.
inline constexpr std::string_view k_small_letters = "\x84\x94\x86\x82\x81";    // ä ö å é ü
inline constexpr std::string_view k_capital_letters = "\x8E\x99\x8F\x90\x9A";  // Ä Ö Å É Ü

inline char lower_char(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  const auto i = k_capital_letters.find(c);
  return i == std::string_view::npos ? c : k_small_letters[i];
}

inline char upper_char(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  const auto i = k_small_letters.find(c);
  return i == std::string_view::npos ? c : k_capital_letters[i];
}

inline bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || k_small_letters.find(c) != std::string_view::npos ||
         k_capital_letters.find(c) != std::string_view::npos;
}

inline std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower_char(c);
  return out;
}

inline std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upper_char(c);
  return out;
}

// Every word, and every part of a hyphenated word, capitalised; the rest in small letters.
inline std::string written_form(std::string_view s) {
  std::string out;
  bool starts_word = true;
  for (const char c : s) {
    out += starts_word ? upper_char(c) : lower_char(c);
    starts_word = c == ' ' || c == '-';
  }
  return out;
}

// The blank-separated words of a text.
inline std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t pos = 0;
  while (pos < s.size()) {
    const std::size_t end = std::min(s.find(' ', pos), s.size());
    if (end > pos) out.push_back(s.substr(pos, end - pos));
    pos = end + 1;
  }
  return out;
}

inline std::string join(const std::vector<std::string_view>& parts, std::string_view glue) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += glue;
    out += parts[i];
  }
  return out;
}

}  // namespace ky::bank_test
