// What a question's texts say, judged in code page 437 apart from where they were written:
// whether a line reads as a question, whether two wordings are of one subject, whether an
// answer can be typed, whether the answer shown fits the accepted ones.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

// The text's first word: its letters from its first non-blank on.
std::string first_word(std::string_view text);

// Whether a word in lower case starts a question as a Finnish or English question word does.
bool starts_as_a_question(std::string_view first);

// Whether two wordings share a word of five or more letters, its first five letters being
// enough, as Finnish inflects the end: a two-player wording rewords its question and keeps
// its subject, where one left from an earlier question has another. The words that start
// questions of any subject do not count.
bool shares_a_word(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b);

// A short mark of a question's own wording, its lines and hint in code page 437, eight hex
// digits. An exported two-player wording carries the mark of the wording it was written for,
// so that the reader sees when the question was changed under it.
std::string wording_mark(const std::vector<std::string_view>& lines, std::optional<std::string_view> hint);

// What keeps an answer from ever being typed as it stands, or nothing.
std::string typing_problem(std::string_view answer);

// The answer shown to a player who answered wrong is one of the accepted ones, or the
// game's two other forms: alternatives joined by "/", or a span of accepted numbers.
bool shown_fits(std::string_view shown, const std::vector<std::string_view>& accepted);

}  // namespace ky
