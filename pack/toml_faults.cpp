#include "pack/toml_faults.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "i18n/messages.hpp"
#include "pack/clean_text.hpp"

namespace ky {

namespace {

// A line of the text, counted from 1.
std::string_view line_of(std::string_view text, std::size_t line) {
  std::size_t start = 0;
  for (std::size_t n = 1; n < line && start != std::string_view::npos; ++n) {
    start = text.find('\n', start);
    if (start != std::string_view::npos) ++start;
  }
  if (start == std::string_view::npos || start > text.size()) return {};
  return text.substr(start, text.find('\n', start) - start);
}

// The column, counted from 1 in characters, of a byte of a line.
int column_of(std::string_view line, std::size_t byte) {
  int column = 1;
  for (std::size_t i = 0; i < byte && i < line.size(); ++i) {
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
  }
  return column;
}

// The byte offset where a line starts.
std::size_t offset_of_line(std::string_view text, std::size_t line) {
  std::size_t start = 0;
  for (std::size_t n = 1; n < line; ++n) {
    start = text.find('\n', start);
    if (start == std::string_view::npos) return text.size();
    ++start;
  }
  return start;
}

// The list whose closing "]" the parser missed: the last "[" of a value left open before
// `end`, passing over texts, comments and table headers. Its line and column, or nothing.
std::optional<std::pair<int, int>> open_list_before(std::string_view text, std::size_t end) {
  std::vector<std::size_t> open;
  bool line_start = true;
  for (std::size_t i = 0; i < end && i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      line_start = true;
      continue;
    }
    if (c == ' ' || c == '\t') continue;
    const bool header = line_start && c == '[' && open.empty();
    line_start = false;
    if (header) {
      // A table header: "[name]" or "[[name]]" to the line's end.
      while (i < end && text[i] != '\n') ++i;
      line_start = true;
      continue;
    }
    if (c == '#') {
      while (i < end && text[i] != '\n') ++i;
      line_start = true;
      continue;
    }
    if (c == '"' || c == '\'') {
      for (++i; i < end && text[i] != c && text[i] != '\n'; ++i) {
        if (c == '"' && text[i] == '\\') ++i;
      }
      continue;
    }
    if (c == '[') open.push_back(i);
    if (c == ']' && !open.empty()) open.pop_back();
  }
  if (open.empty()) return std::nullopt;
  const std::size_t at = open.back();
  const std::size_t line_start_at = text.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t begin = line_start_at == std::string_view::npos || at == 0 ? 0 : line_start_at + 1;
  const auto line =
      static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1);
  return std::pair<int, int>{line, column_of(text.substr(begin), at - begin)};
}

// toml++'s words for the faults of the syntax that a pack's author can meet, each with ours:
// toml++ has no catalogue, and a teacher should read the fault in their own language. Its
// words are "Error while parsing SCOPE: REASON", REASON one of the parser's fixed texts, with
// the character or text it saw in place of the %s here; the first row that fits the scope,
// the reason and what stands at the fault gives the message, filled with what it saw. The
// texts are toml++ 3.3.0's (Debian 12's): one that a later version words differently is told
// in its own words, behind "not TOML", until its row follows it.
enum class AtFault : std::uint8_t { anything, non_ascii, line_end };
struct TomlWords {
  std::string_view scope;
  std::string_view reason;
  AtFault at;
  const char* message;
};
constexpr TomlWords k_toml_words[] = {
    {"key-value pair", "expected '=', saw '\"'", AtFault::anything,
     KY_N_("\"=\" is missing between the field's name and its value")},
    {"key-value pair", "expected '=', saw '%s'", AtFault::non_ascii,
     KY_N_("a field's name holds only the letters a-z and A-Z, digits, \"_\" and \"-\", not \"%s\"")},
    {"key-value pair", "expected '=', saw '%s'", AtFault::anything,
     KY_N_("\"=\" and a value must follow the field's name, not \"%s\"; a name is one word, without blanks")},
    {"key-value pair", "expected value, saw '%s'", AtFault::anything, KY_N_("a value must follow \"=\" on its line")},
    {"key-value pair", "encountered end-of-file", AtFault::anything,
     KY_N_("the file ends before this field's \"=\" and value")},
    {"key-value pair", "expected a comment or whitespace, saw '\"'", AtFault::anything,
     KY_N_("a second text stands behind the field's value: a field has one value, and a list of texts is written "
           "[\"a\", \"b\"]")},
    {"key-value pair", "expected a comment or whitespace, saw '%s'", AtFault::anything,
     KY_N_("only a comment, from \"#\" to the end of the line, may follow a value on its line, not \"%s\"")},
    {"table header", "expected a comment or whitespace, saw '%s'", AtFault::anything,
     KY_N_("only a comment, from \"#\" to the end of the line, may follow a table's header on its line, not \"%s\"")},
    {"table header", "expected ']', saw '%s'", AtFault::anything,
     KY_N_("a table's header ends with \"]\" on its line, [[questions]] with two")},
    {"table header", "[[array-of-table]] brackets must be contiguous (i.e. [ [ this ] ] is prohibited)",
     AtFault::anything, KY_N_("no blank may stand between the brackets of [[questions]]")},
    {"key", "expected bare key starting character or string delimiter, saw '%s'", AtFault::anything,
     KY_N_("a name starts with a letter a-z or A-Z, a digit, \"_\" or \"-\", not \"%s\"")},
    {"root table", "expected keys, tables, whitespace or comments, saw '%s'", AtFault::anything,
     KY_N_("a line holds a field (name = value), a table's header in brackets or a comment from \"#\"; it cannot "
           "start with \"%s\"")},
    {"string", "unknown escape sequence '%s'", AtFault::anything,
     KY_N_("\"%s\" is no escape sequence: a backslash \\ in a text starts one, such as \\\" for a quote; write \\\\ "
           "for a backslash itself")},
    {"string", "escape sequence '%s' is not supported in TOML 1.0.0 and earlier", AtFault::anything,
     KY_N_("\"%s\" is no escape sequence: a backslash \\ in a text starts one, such as \\\" for a quote; write \\\\ "
           "for a backslash itself")},
    {"unicode scalar sequence", "expected hex digit, saw '%s'", AtFault::anything,
     KY_N_(
         "\"\\u\" and \"\\U\" in a text give a character by its code in hexadecimal digits, not \"%s\"; write \\\\ for "
         "a backslash itself")},
    {"literal string", "control characters other than TAB (U+0009) are explicitly prohibited", AtFault::line_end,
     KY_N_("the text in single quotes has no closing ' on its line")},
    {"string", "unescaped control characters other than TAB (U+0009) are explicitly prohibited", AtFault::anything,
     KY_N_("a control character stands in the text here: remove it")},
    {"literal string", "control characters other than TAB (U+0009) are explicitly prohibited", AtFault::anything,
     KY_N_("a control character stands in the text here: remove it")},
    {"array", "expected value or closing ']', saw comma", AtFault::anything,
     KY_N_("a comma stands where a value of the list belongs: one comma parts two values")},
    {"decimal integer", "leading zeroes are prohibited", AtFault::anything,
     KY_N_("a whole number is written without zeros in front of it")},
    {"decimal integer", "expected digit, saw '%s'", AtFault::anything,
     KY_N_("a whole number holds only digits, not \"%s\"; a text stands between straight double quotes \"")},
    {"decimal integer", "'%s' is not representable in 64 bits", AtFault::anything,
     KY_N_("%s is too large a number for any field of a pack")},
    {"", "expected '\\n' after '\\r', saw '%s'", AtFault::anything,
     KY_N_("a line ends in a carriage return alone (CR): save the file with ordinary line ends (LF or CR LF)")},
};

// Ours for toml++'s words, filled with what it saw, or nothing where the table has no row.
std::optional<std::string> our_words(std::string_view what, bool at_line_end) {
  constexpr std::string_view k_lead = "Error while parsing ";
  const std::size_t colon = what.find(": ");
  if (what.substr(0, k_lead.size()) != k_lead || colon == std::string_view::npos) return std::nullopt;
  const std::string_view scope = what.substr(k_lead.size(), colon - k_lead.size());
  const std::string_view reason = what.substr(colon + 2);
  for (const TomlWords& words : k_toml_words) {
    if (!words.scope.empty() && words.scope != scope) continue;
    const std::size_t hole = words.reason.find("%s");
    const std::string_view before = words.reason.substr(0, hole);
    const std::string_view after = hole == std::string_view::npos ? std::string_view() : words.reason.substr(hole + 2);
    const bool fits = hole == std::string_view::npos ? reason == words.reason
                                                     : reason.size() >= before.size() + after.size() &&
                                                           reason.substr(0, before.size()) == before &&
                                                           reason.substr(reason.size() - after.size()) == after;
    if (!fits) continue;
    const std::string_view saw = hole == std::string_view::npos
                                     ? std::string_view()
                                     : reason.substr(before.size(), reason.size() - before.size() - after.size());
    if (words.at == AtFault::non_ascii && (saw.empty() || static_cast<unsigned char>(saw[0]) < 0x80)) continue;
    if (words.at == AtFault::line_end && !at_line_end) continue;
    return filled(tr(words.message), shown_cut(saw));
  }
  return std::nullopt;
}

}  // namespace

// The parser stops at the first fault of the TOML syntax: its words, turned into advice a
// pack's author can act on where the fault is a common one.
PackFault toml_syntax_fault(std::string_view text, std::string_view what, SourcePlace at) {
  // TRANSLATORS: follows every fault of the TOML syntax.
  const std::string more = tr(" (the file is read no further than this, so more faults may follow it)");
  int line = at.line;
  int column = at.column;
  const std::string_view row = line_of(text, static_cast<std::size_t>(line));
  const auto says = [&](std::string_view words) { return what.find(words) != std::string_view::npos; };
  // Whether the value behind the line's "=" starts as no text, list or table does: the words
  // that follow a number there ("3 kpl", "5,5") are the rest of a text without its quotes.
  const auto unquoted = [&] {
    const std::size_t equals = row.find('=');
    const std::size_t start = equals == std::string_view::npos ? equals : row.find_first_not_of(" \t", equals + 1);
    return start != std::string_view::npos && std::string_view("\"'[{").find(row[start]) == std::string_view::npos;
  };
  // toml++ counts the columns in characters, as the faults do; a line's end may be CR LF.
  const std::size_t line_end = row.size() - (!row.empty() && row.back() == '\r' ? 1 : 0);
  const bool at_line_end = column >= column_of(row, line_end);
  std::string advice;
  for (const std::string_view quote : k_curly_quotes) {
    if (const std::size_t at = row.find(quote); at != std::string_view::npos && advice.empty()) {
      column = column_of(row, at);
      advice = filled(tr("a typographic quote %s stands here, as a word processor writes one: use straight double "
                         "quotes \" around a text"),
                      std::string(quote));
    }
  }
  if (!advice.empty()) {
    // Found above.
  } else if ((says("unescaped control characters") && at_line_end) || (says("parsing string") && says("end-of-file"))) {
    // The line ended inside a text: its opening quote is the line's last unmatched one.
    std::size_t open = std::string_view::npos;
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (row[i] == '\\' && open != std::string_view::npos) {
        ++i;
      } else if (row[i] == '"') {
        open = open == std::string_view::npos ? i : std::string_view::npos;
      }
    }
    if (open != std::string_view::npos) column = column_of(row, open);
    advice = tr("the text that starts here has no closing quote: end it with \" on the same line");
  } else if (says("could not determine value type") || says("parsing boolean") || says("expected 'true'") ||
             says("expected 'false'") || says("parsing date") || says("parsing time") ||
             says("parsing floating-point") || (says("parsing key-value pair: expected a comment") && unquoted())) {
    // The value starts behind the "=" of its line, where the parser may have read on a little.
    std::size_t start = std::min(row.size(), static_cast<std::size_t>(column - 1));
    if (const std::size_t equals = row.find('='); equals != std::string_view::npos && equals < start) {
      start = std::min(row.size(), row.find_first_not_of(" \t", equals + 1));
      column = column_of(row, start);
    }
    const std::string_view rest = row.substr(start);
    advice = rest.find('"') != std::string_view::npos
                 ? tr("the text here has no opening quote: start it with a straight double quote \"")
                 : filled(tr("a text must stand between straight double quotes \": write \"%s\""),
                          shown_cut(rest.substr(0, rest.find_last_not_of(" \t\r") + 1)));
  } else if ((says("closing ']'") && !says("saw comma")) || (says("parsing array") && says("end-of-file"))) {
    const std::size_t end =
        offset_of_line(text, static_cast<std::size_t>(line)) + static_cast<std::size_t>(std::max(0, column - 1));
    const std::string_view before = row.substr(0, std::min(row.size(), static_cast<std::size_t>(column - 1)));
    if (says("saw '\"'") && before.find_first_not_of(" \t") != std::string_view::npos) {
      advice = tr("a comma is missing between two texts of the list");
    } else if (const auto list = open_list_before(text, end)) {
      line = list->first;
      column = list->second;
      advice = tr("the list that starts here has no closing ]: end it with ] behind its last text");
    }
  } else if (says("cannot redefine existing")) {
    // toml++ cuts its words short where a long name fills them, and the closing quote with it.
    const std::size_t first = what.find('\'');
    const std::size_t last = what.rfind('\'');
    std::string key;
    if (first != last) {
      key = shown_cut(what.substr(first + 1, last - first - 1));
    } else if (first != std::string_view::npos) {
      key = shown_start(what.substr(first + 1));
    }
    advice = filled(tr("the field \"%s\" is given a second time here: a field stands once in the pack's head and "
                       "once in each question, and each question starts with its own [[questions]]"),
                    key);
  }
  if (advice.empty()) {
    if (std::optional<std::string> ours = our_words(what, at_line_end)) advice = std::move(*ours);
  }
  // toml++'s own words are English: they stand only where no words of ours fit.
  if (advice.empty()) advice = filled(tr("not TOML: %s"), std::string(what));
  return PackFault{line, column, advice + more};
}

}  // namespace ky
