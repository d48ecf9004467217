// The formats a pack may be written in besides TOML: Moodle's GIFT and Aiken, which teachers'
// question banks are kept in, and a spreadsheet saved as CSV. Each has its reader beside the
// TOML reader (pack/read_gift.cpp, read_aiken.cpp, read_csv.cpp), each ending in the same
// checker (pack/written.hpp), so that a fault is told in the same words whatever the format;
// and its writer, so that a pack goes out in the format it came in or another.
//
// What a topic needs that these formats lack is filled by one rule, the same for all three:
//   the place (menu_key)  the rule's menu key where one is given (--topic N), else 1 for typed
//                         answers and 4 for options to choose from;
//   the name              GIFT's $CATEGORY (its last part), else the file's name without its
//                         ending, with a capital, "_" as a blank, at most 19 characters;
//   the title             the name in capitals, spread as the game's titles are ("M A A N O S A T").
// A file whose questions are of both kinds is a fault that names the first of each: a topic is
// one or the other.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pack/pack.hpp"
#include "pack/written.hpp"

namespace ky {

enum class PackFormat { toml, gift, aiken, csv };

// The format's name as the options take it ("toml", "gift", "aiken", "csv"), and back.
std::string_view format_name(PackFormat format);
std::optional<PackFormat> format_named(std::string_view name);

// The format of a file by its name's ending (.toml, .gift, .aiken, .csv, .tsv), else by what it
// holds: Aiken's "ANSWER:" lines, GIFT's answers in braces, a spreadsheet's header row; TOML
// where nothing else fits, so that a pack's faults are TOML's as ever.
PackFormat pack_format_of(std::string_view file_name, std::string_view bytes);

// Reads a pack of the format its file's name and bytes show, by the rule above.
PackReading read_pack_as(std::string_view file_name, std::string_view bytes, const PackRule& rule = {});
PackReading read_gift(std::string_view bytes, const PackRule& rule);
PackReading read_aiken(std::string_view bytes, const PackRule& rule);
PackReading read_csv(std::string_view bytes, const PackRule& rule);

// A pack's questions as a writer takes them: its place, name, title and kind from `bank`, and
// every question of the pool in both wordings.
struct PackContents {
  int menu_key = 0;
  const TopicBank* bank = nullptr;
  std::span<const Question> questions;
  std::span<const Question> duel;
};
PackContents contents_of(const Pack& pack);

// The pack in that format. What the format cannot hold (a two-player wording, a hint, the
// title) is written as a comment where the format has comments, and each thing it could not
// hold at all is named in `warnings`, once.
std::string write_pack_as(PackFormat format, const PackContents& pack, std::vector<std::string>& warnings);
std::string export_pack(const PackContents& pack);  // TOML, as export_pack of a topic writes it
std::string write_gift(const PackContents& pack, std::vector<std::string>& warnings);
std::string write_aiken(const PackContents& pack, std::vector<std::string>& warnings);
std::string write_csv(const PackContents& pack, std::vector<std::string>& warnings);

namespace detail {

// The fewest written forms whose forms in all lower and all upper case give exactly the
// accepted variants; nothing when the variants are no such set and must be listed as they are.
std::optional<std::vector<std::string_view>> written_forms(const std::vector<std::string_view>& accepted);

// A text read from a file with the place of each of its bytes, so that the tree gives each line
// of a question the place its first character was written at.
struct PlacedText {
  std::string text;
  std::vector<SourcePlace> at;  // one a byte of `text`
  void add(std::string_view bytes, SourcePlace where);
  void add_char(std::string_view text_in, std::size_t& i, const std::vector<SourcePlace>& places);
};

// The places of every byte of a text: line and column (in characters) from 1.
std::vector<SourcePlace> places_of(std::string_view text);

// A text value of the tree at the place of its first byte; its characters counted one a column
// where they stand so in the file.
WrittenValue text_value(const PlacedText& text, SourcePlace otherwise);
WrittenValue text_value(std::string text, SourcePlace at);
WrittenValue list_value(std::vector<WrittenValue> items, SourcePlace at);
WrittenValue number_value(std::int64_t number, SourcePlace at);

// A question's text as the lines of the question screen: its own line breaks kept, each line
// wrapped at words to the screen's width (a word longer than that stays whole, for the checker
// to name).
std::vector<PlacedText> screen_lines(const PlacedText& text);

// Blanks at both ends off.
PlacedText trimmed(const PlacedText& text);

// What the rule fills in: the pack's fields before its questions, for a tree whose questions
// are all of `kind`. `category` is the name the file gives, with its place, or empty.
void add_topic_fields(WrittenValue& root, QuestionKind kind, const PackRule& rule, const PlacedText& category);

// The faults of a file with questions of both kinds, or nothing: `typed` and `choice` are the
// first question of each, counted from 1 (0: none of that kind).
std::optional<std::string> mixed_kinds(std::size_t typed, std::size_t choice);

// The game shows three options: a fault for another count, in a teacher's words.
std::string not_three_options(std::size_t count);

// Text cleaned (pack/clean_text.hpp) and the tree checked, with the reader's own faults and
// warnings among the checker's in the order of their places.
PackReading checked_with(const WrittenValue& root, const CleanText& clean, std::vector<PackFault> faults,
                         std::vector<PackFault> warnings);

}  // namespace detail

}  // namespace ky
