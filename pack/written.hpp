// A pack as a format's reader hands it to the field checks: the one seam between reading a
// file of some format and judging what it says.
//
// Every format ends in the same checked pack, with the same faults and warnings in the same
// words, by the same three steps:
//   1. clean_pack_text (pack/clean_text.hpp) judges the bytes as UTF-8 and gives the text to
//      parse: NFC, no-break spaces as blanks. A format whose files are in another encoding
//      turns them into UTF-8 first.
//   2. The format's own reader parses that text, reports its own syntax faults, and writes
//      what it read as a WrittenValue tree: a table of the pack's fields, as the TOML format
//      names them (menu_key, name, title, kind, questions, and in each question lines, hint,
//      accepted, options, right_option, ...; see pack/pack.hpp), each value with the place
//      in the text where it was written. A format that lacks a field leaves it out or fills
//      it by its own documented rule, with the place that rule took it from.
//   3. check_written_pack judges the tree: every field, every text in the game's character
//      set (pack/clean_text.hpp), every limit of the screens. It gives the pack or its faults,
//      each at the place the tree gave, brought back to the place in the file as the editor
//      shows it (CleanText::in_input).
// A place is a line and a column counted from 1, as an editor shows them; a format of rows and
// cells gives the row as the line and the cell's column as the column, words them itself, and
// hands check_written_pack an empty CleanText, whose way back changes no place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pack/pack.hpp"

namespace ky {

// Where something was written: line and column from 1, in characters; 0 for no place.
struct SourcePlace {
  int line = 0;
  int column = 0;
};

struct WrittenField;

// A value as the pack's author wrote it. The kinds are TOML's, for the faults name them ("a
// text", "a list"); another format gives the kinds it has, mostly texts and lists of texts.
struct WrittenValue {
  enum class Kind : std::uint8_t { text, whole_number, decimal_number, boolean, list, table, date_or_time };
  Kind kind = Kind::text;
  SourcePlace at;  // where the value starts: its opening quote, bracket or first character
  // A text: its characters as UTF-8, escapes already resolved.
  std::string text;
  // A text whose characters stand one to a column on the line of `at`, as written: the column
  // of its first character, so that a fault in the text names that character's own column.
  // 0 where an escape or a line break stands between (the fault is then placed at `at`).
  int first_column = 0;
  std::int64_t number = 0;           // a whole number
  bool truth = false;                // true or false
  std::vector<WrittenValue> items;   // a list, in its order
  std::vector<WrittenField> fields;  // a table, in the order the format gives them

  // A table's field of this name, or null.
  [[nodiscard]] const WrittenValue* field(std::string_view name) const;
  [[nodiscard]] bool is(Kind k) const { return kind == k; }
};

struct WrittenField {
  std::string name;
  SourcePlace at;  // where its name stands (a format without names: where its value stands)
  WrittenValue value;
};

class CleanText;

// The most faults, and warnings, that a reading lists one by one: a text of 1 MiB may hold a
// fault in every character. The list ends with a line that says how many more there are.
inline constexpr std::size_t k_most_listed = 100;

// Judges a pack written in any format and builds its banks, as described above. Every check
// adds its fault and goes on, so that one reading reports them all; faults and warnings come
// in the order of their places in `text`, each place as CleanText::in_input gives it.
PackReading check_written_pack(const WrittenValue& root, const CleanText& text);

}  // namespace ky
