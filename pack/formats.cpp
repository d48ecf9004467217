// What the readers of GIFT, Aiken and spreadsheets share: telling the formats apart, the tree's
// values with their places, a question's text as the screen's lines, and the rule that fills
// in what these formats lack (pack/formats.hpp).
#include "pack/formats.hpp"

#include <algorithm>
#include <utility>

#include "console/cp437.hpp"
#include "i18n/messages.hpp"
#include "pack/clean_text.hpp"
#include "quiz/question_layout.hpp"

namespace ky {

namespace {

// Picks one of four formats for a pack and routes its bytes to that format's reader, or its
// contents to that format's writer, with TOML as the case left over. The detail half is a small
// pipeline for building a tree: bytes are paired with their source places, trimmed and wrapped
// into screen lines, turned into WrittenValue nodes and joined by the topic's own fields.
// checked_with then ends the reading, by running the checker on the tree or by returning the
// faults already found. Nothing is kept between calls; what ties the steps together is that
// PlacedText holds exactly one place for each byte of its text.
constexpr std::pair<PackFormat, std::string_view> k_format_names[] = {
    {PackFormat::toml, "toml"}, {PackFormat::gift, "gift"}, {PackFormat::aiken, "aiken"}, {PackFormat::csv, "csv"}};

// The room of a question's line on the screen.
constexpr std::size_t k_line_width =
    static_cast<std::size_t>(k_question_layout.last_col - k_question_layout.text_col + 1);
// Counted in characters, not bytes, and applied only to a name made from the file's name; a
// category keeps whatever length it has.
constexpr std::size_t k_longest_name = 19;

// Only `name` is lowered, and only its letters A to Z, so "QUIZ.GIFT" matches ".gift" but an
// ending passed in capitals would never match.
bool ends_with_any(std::string_view name, std::initializer_list<std::string_view> endings) {
  const std::string lower = [&] {
    std::string out(name);
    for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return out;
  }();
  return std::any_of(endings.begin(), endings.end(), [&](std::string_view e) { return lower.ends_with(e); });
}

// A line that starts with `word` after blanks.
bool has_line_starting(std::string_view text, std::string_view word) {
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // A line of blanks alone makes the search return npos; the min turns that into the line's
    // whole length, since remove_prefix must not go past the end.
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (line.starts_with(word)) return true;
    start = end + 1;
  }
  return false;
}

// Goes one character at a time through code page 437, because upper_case is given single bytes of
// that set. A character the code page lacks is copied with its bytes unchanged.
std::string upper_utf8(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t from = i;
    const char32_t c = next_utf8(utf8, i);
    const std::optional<char> cp = cp437_from_unicode(c);
    if (cp) {
      out += utf8_from_cp437(upper_case(std::string(1, *cp)));
    } else {
      out += utf8.substr(from, i - from);
    }
  }
  return out;
}

}  // namespace

std::string_view format_name(PackFormat format) {
  for (const auto& [f, name] : k_format_names) {
    if (f == format) return name;
  }
  return {};
}

// The match is exact, so "GIFT" in capitals gives nothing.
std::optional<PackFormat> format_named(std::string_view name) {
  for (const auto& [f, n] : k_format_names) {
    if (n == name) return f;
  }
  return std::nullopt;
}

// The name's ending decides before the bytes are looked at, and the tests on the bytes run from
// the most telling mark to the loosest. Their order matters: a TOML question with braces in its
// text would pass for GIFT if the TOML test did not come first.
PackFormat pack_format_of(std::string_view file_name, std::string_view bytes) {
  if (ends_with_any(file_name, {".toml"})) return PackFormat::toml;
  if (ends_with_any(file_name, {".gift"})) return PackFormat::gift;
  if (ends_with_any(file_name, {".aiken"})) return PackFormat::aiken;
  if (ends_with_any(file_name, {".csv", ".tsv"})) return PackFormat::csv;
  // Only the first 65536 bytes are searched, so a mark that first appears later does not count.
  const std::string_view head = bytes.substr(0, 1 << 16);
  // A TOML pack names its place and starts its questions so; the other formats never do.
  if (has_line_starting(head, "menu_key") || has_line_starting(head, "[[questions]]")) return PackFormat::toml;
  // One "{" anywhere in the head rules Aiken out, since a GIFT text may well hold a line that
  // starts with "ANSWER:".
  if (has_line_starting(head, "ANSWER:") && head.find('{') == std::string_view::npos) return PackFormat::aiken;
  if (has_line_starting(head, "$CATEGORY:") || has_line_starting(head, "::") ||
      (head.find('{') != std::string_view::npos && head.find('}') != std::string_view::npos)) {
    return PackFormat::gift;
  }
  // A spreadsheet's first row names its columns, the question's among them.
  std::string first(head.substr(0, head.find('\n')));
  for (char& c : first) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  // Both a column's word and a separator are needed: "Question;A;B;C" is a spreadsheet, while a
  // first line of plain prose with "question" and no comma, semicolon or tab falls through to
  // TOML.
  if ((first.find("kysymys") != std::string::npos || first.find("question") != std::string::npos) &&
      first.find_first_of(";,\t") != std::string::npos) {
    return PackFormat::csv;
  }
  return PackFormat::toml;
}

PackReading read_pack_as(std::string_view file_name, std::string_view bytes, const PackRule& rule) {
  PackRule named = rule;
  // A file name already in the rule wins over the argument, which still decides the format above.
  if (named.file_name.empty()) named.file_name = std::string(file_name);
  switch (pack_format_of(file_name, bytes)) {
    case PackFormat::gift:
      return read_gift(bytes, named);
    case PackFormat::aiken:
      return read_aiken(bytes, named);
    case PackFormat::csv:
      return read_csv(bytes, named);
    case PackFormat::toml:
      break;
  }
  PackReading r = read_pack(bytes);
  // A TOML pack names its own place; the rule's menu key is for the formats that lack one.
  if (r.pack && rule.menu_key != 0 && rule.menu_key != r.pack->menu_key) {
    // Line and column 0 stand for the file as a whole. The pack keeps its own menu_key; a pack
    // with faults gets no such warning, as there is no pack to compare with.
    r.warnings.push_back({0, 0, filled(tr("--topic %d is left aside: a TOML pack names its own place (menu_key = %d)"),
                                       rule.menu_key, r.pack->menu_key)});
  }
  return r;
}

// The rule's file name serves twice here: its ending helps to pick the format, and its stem can
// become the topic's name.
PackReading read_pack_of_file(std::string_view bytes, const PackRule& rule) {
  return read_pack_as(rule.file_name, bytes, rule);
}

std::string write_pack_as(PackFormat format, const PackContents& pack, std::vector<std::string>& warnings) {
  switch (format) {
    case PackFormat::gift:
      return write_gift(pack, warnings);
    case PackFormat::aiken:
      return write_aiken(pack, warnings);
    case PackFormat::csv:
      return write_csv(pack, warnings);
    case PackFormat::toml:
      break;
  }
  // The TOML writer is handed no warnings, so the caller's list stays as it was.
  return export_pack(pack);
}

// The result only borrows: the pack must outlive it, and its pools must not grow or shrink while
// the spans are in use.
PackContents contents_of(const Pack& pack) {
  return {pack.menu_key, &pack.single, pack.pool, pack.duel_pool};
}

namespace detail {

// Text and places grow by the same number of bytes, which the slicing in trimmed and screen_lines
// relies on.
void PlacedText::add(std::string_view bytes, SourcePlace where) {
  text += bytes;
  at.insert(at.end(), bytes.size(), where);
}

// `i` must stand at a character's first byte and is moved past that character. `places` is indexed
// by the bytes of `text_in`, and a character of several bytes gets its first byte's place for all
// of them.
void PlacedText::add_char(std::string_view text_in, std::size_t& i, const std::vector<SourcePlace>& places) {
  const std::size_t from = i;
  next_utf8(text_in, i);
  add(text_in.substr(from, i - from), places[from]);
}

// The result has one entry more than the text has bytes, so the end of the text has a place too.
// For "ä", a line break and "b" the entries are 1:1 twice, 1:2, 2:1 and then 2:2 for the end.
std::vector<SourcePlace> places_of(std::string_view text) {
  std::vector<SourcePlace> out(text.size() + 1);
  SourcePlace here{1, 1};
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t from = i;
    const char32_t c = next_utf8(text, i);
    for (std::size_t k = from; k < i; ++k) out[k] = here;
    if (c == '\n') {
      here = {here.line + 1, 1};
    } else {
      ++here.column;
    }
  }
  out[text.size()] = here;
  return out;
}

WrittenValue text_value(const PlacedText& text, SourcePlace otherwise) {
  WrittenValue v;
  v.text = text.text;
  v.at = text.at.empty() ? otherwise : text.at.front();
  if (text.at.empty()) return v;
  // One a column: each character stands a column right of the one before, on one line.
  bool in_a_row = true;
  int column = v.at.column;
  // Compares each character's place with the column it would have if nothing had been left out. If
  // "a" stands at column 5 and the next character at column 7, because the file has one more
  // character between them, 7 is not 6 and first_column stays unset.
  for (std::size_t i = 0; i < text.text.size() && in_a_row;) {
    const SourcePlace p = text.at[i];
    in_a_row = p.line == v.at.line && p.column == column;
    next_utf8(text.text, i);
    ++column;
  }
  if (in_a_row) v.first_column = v.at.column;
  return v;
}

// For text with no places of its own for each character, such as the spread title, so first_column
// is left at its default.
WrittenValue text_value(std::string text, SourcePlace at) {
  WrittenValue v;
  v.text = std::move(text);
  v.at = at;
  return v;
}

WrittenValue list_value(std::vector<WrittenValue> items, SourcePlace at) {
  WrittenValue v;
  v.kind = WrittenValue::Kind::list;
  v.at = at;
  v.items = std::move(items);
  return v;
}

WrittenValue number_value(std::int64_t number, SourcePlace at) {
  WrittenValue v;
  v.kind = WrittenValue::Kind::whole_number;
  v.at = at;
  v.number = number;
  return v;
}

// The places are cut at the same bounds as the text: " ab " keeps bytes 1 and 2 and their two
// places. Text of blanks alone gives an empty value with no places.
PlacedText trimmed(const PlacedText& text) {
  const std::size_t first = text.text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const std::size_t last = text.text.find_last_not_of(" \t\r\n");
  PlacedText out;
  out.text = text.text.substr(first, last - first + 1);
  out.at.assign(text.at.begin() + static_cast<std::ptrdiff_t>(first),
                text.at.begin() + static_cast<std::ptrdiff_t>(last + 1));
  return out;
}

std::vector<PlacedText> screen_lines(const PlacedText& text) {
  std::vector<PlacedText> out;
  std::size_t start = 0;
  const std::string& s = text.text;
  // The test is <= so that an empty text still gives one empty line. A text that ends in a line
  // break gives an empty last line as well, which the loop at the end takes off; empty lines
  // between others stay.
  while (start <= s.size()) {
    std::size_t end = s.find('\n', start);
    if (end == std::string::npos) end = s.size();
    // The words of this line, each with its bytes, laid into lines of the screen's width.
    PlacedText line;
    std::size_t line_chars = 0;
    std::size_t i = start;
    while (i < end) {
      while (i < end && s[i] == ' ') ++i;
      if (i >= end) break;
      std::size_t word_end = s.find(' ', i);
      // The next blank may lie beyond this line's break, so the word is cut off at the line's end.
      if (word_end == std::string::npos || word_end > end) word_end = end;
      const std::size_t word_chars = count_chars(std::string_view(s).substr(i, word_end - i));
      // The 1 is the blank that would join the word on. At a width of 40, a line of 34 characters
      // takes a word of 5 (34 + 1 + 5 = 40) but not one of 6. An empty line takes any word, which
      // keeps the loop moving past one that is too long.
      if (line_chars > 0 && line_chars + 1 + word_chars > k_line_width) {
        out.push_back(std::move(line));
        line = {};
        line_chars = 0;
      }
      if (line_chars > 0) {
        // A run of blanks shrinks to one, which takes the place of the last blank before the word.
        // An earlier word stands on this line whenever this is reached, so i - 1 is in range.
        line.add(" ", text.at[i - 1]);
        ++line_chars;
      }
      line.text += s.substr(i, word_end - i);
      line.at.insert(line.at.end(), text.at.begin() + static_cast<std::ptrdiff_t>(i),
                     text.at.begin() + static_cast<std::ptrdiff_t>(word_end));
      line_chars += word_chars;
      i = word_end;
    }
    out.push_back(std::move(line));
    start = end + 1;
  }
  while (out.size() > 1 && out.back().text.empty()) out.pop_back();
  return out;
}

// Without a category, "quiz/maan_osat.gift" becomes the name "Maan osat" and the title "M A A N
// O S A T", with three blanks between the words.
void add_topic_fields(WrittenValue& root, QuestionKind kind, const PackRule& rule, const PlacedText& category) {
  const SourcePlace nowhere{};
  const int menu_key = rule.menu_key != 0 ? rule.menu_key : kind == QuestionKind::typed ? 1 : 4;
  root.fields.push_back({"menu_key", nowhere, number_value(menu_key, nowhere)});
  WrittenValue name;
  if (!category.text.empty()) {
    name = text_value(category, nowhere);
  } else {
    // With no "/" in the name, npos + 1 wraps to 0 and the whole name is taken.
    std::string stem = rule.file_name.substr(rule.file_name.find_last_of('/') + 1);
    // A dot in front is no ending: ".gift" keeps its full name instead of becoming empty.
    if (const std::size_t dot = stem.rfind('.'); dot != std::string::npos && dot > 0) stem.resize(dot);
    std::replace(stem.begin(), stem.end(), '_', ' ');
    // At most the name's room, at a character's edge.
    std::string cut;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < stem.size() && chars < k_longest_name; ++chars) {
      const std::size_t from = i;
      next_utf8(stem, i);
      cut += stem.substr(from, i - from);
    }
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    // Reached when the file's name is empty or holds nothing but blanks and underscores.
    if (cut.empty()) cut = "Paketti";
    // The length in bytes of the first character, so that a letter of two bytes is raised whole
    // and not split.
    const std::size_t first_end = [&] {
      std::size_t i = 0;
      next_utf8(cut, i);
      return i;
    }();
    name = text_value(upper_utf8(cut.substr(0, first_end)) + cut.substr(first_end), nowhere);
  }
  // The game's titles stand as capitals with a blank between letters, a word's blank spread too.
  std::string title;
  const std::string upper = upper_utf8(name.text);
  for (std::size_t i = 0; i < upper.size();) {
    const std::size_t from = i;
    next_utf8(upper, i);
    if (!title.empty()) title += ' ';
    title += upper.substr(from, i - from);
  }
  root.fields.push_back({"name", name.at, name});
  // The title shares the name's place, so that a fault in it can point at the category it was made
  // from.
  root.fields.push_back({"title", name.at, text_value(title, name.at)});
  root.fields.push_back(
      {"kind", nowhere, text_value(kind == QuestionKind::typed ? "typed" : "choice", nowhere)});
}

std::optional<std::string> mixed_kinds(std::size_t typed, std::size_t choice) {
  if (typed == 0 || choice == 0) return std::nullopt;
  return filled(tr("a topic's questions are all typed or all choice: question %zu has a typed answer and question "
                   "%zu options to choose from"),
                typed, choice);
}

std::string not_three_options(std::size_t count) {
  const std::string words[] = {tr("none"), tr("one"), tr("two"), tr("three"), tr("four"),
                               tr("five"), tr("six"), tr("seven"), tr("eight"), tr("nine")};
  // Counts 0 to 9 pick their word by index; from 10 on the number is written in digits.
  const std::string n = count < std::size(words) ? words[count] : std::to_string(count);
  return filled(tr("the game shows three options, a, b and c; this has %s"), n);
}

PackReading checked_with(const WrittenValue& root, const CleanText& clean, std::vector<PackFault> faults,
                         std::vector<PackFault> warnings) {
  PackReading r;
  // The checker runs only when the reader found no fault, so one reading lists the faults of one
  // or the other, never both. The reader's warnings are added in either case.
  if (faults.empty()) {
    r = check_written_pack(root, clean);
  } else {
    // The reader's faults leave no tree worth judging: a question it refused would shift the
    // numbers the checker counts the others by.
    r.faults = std::move(faults);
  }
  const auto by_place = [](const PackFault& a, const PackFault& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  };
  r.warnings.insert(r.warnings.end(), warnings.begin(), warnings.end());
  // Stable sorts keep faults at the same place in the order they were found; among warnings at one
  // place the checker's come before the reader's.
  std::stable_sort(r.faults.begin(), r.faults.end(), by_place);
  std::stable_sort(r.warnings.begin(), r.warnings.end(), by_place);
  // Keeps the rule of PackReading that a pack is there only when there is no fault, whatever the
  // checker handed back.
  if (!r.faults.empty()) r.pack.reset();
  return r;
}

}  // namespace detail

}  // namespace ky
