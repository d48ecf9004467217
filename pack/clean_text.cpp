#include "pack/clean_text.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <utility>

#include <utf8proc.h>

#include "console/cp437.hpp"
#include "i18n/messages.hpp"

namespace ky {

namespace {

// The blanks a word processor puts between words that are not to be parted, as blanks: in one
// pass, for a text may hold half a million of them.
std::string with_no_break_spaces_as_blanks(std::string_view text) {
  static constexpr std::string_view k_blanks[] = {"\u00A0", "\u202F"};
  std::size_t next[] = {text.find(k_blanks[0]), text.find(k_blanks[1])};
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0;;) {
    const std::size_t k = next[0] < next[1] ? 0 : 1;
    out += text.substr(i, next[k] - i);
    if (next[k] == std::string_view::npos) return out;
    out += ' ';
    i = next[k] + k_blanks[k].size();
    next[k] = text.find(k_blanks[k], i);
  }
}

// The character at `at`, and the bytes it takes; bytes that are no UTF-8 take a negative count.
std::pair<char32_t, utf8proc_ssize_t> char_at(std::string_view text, std::size_t at) {
  utf8proc_int32_t c = 0;
  const utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                                              static_cast<utf8proc_ssize_t>(text.size() - at), &c);
  return {static_cast<char32_t>(c), n};
}

// A combining mark: a category M character, which composing may join to the letter before it.
bool is_combining_mark(char32_t c) {
  // Every combining mark stands at U+0300 or above.
  if (c < 0x300) return false;
  const utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
  return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_MC || category == UTF8PROC_CATEGORY_ME;
}

// The pieces of a text in NFC, each composed once: a pasted text repeats a few of them (its
// decomposed ä, its narrow no-break space) thousands of times.
class Composer {
 public:
  // The piece in NFC, or null for bytes that are no UTF-8.
  const std::string* composed(std::string_view piece) {
    if (const auto known = known_.find(piece); known != known_.end()) return &known->second;
    utf8proc_uint8_t* nfc = nullptr;
    const auto bytes = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(piece.data()),
                                    static_cast<utf8proc_ssize_t>(piece.size()), &nfc,
                                    static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    if (bytes < 0) return nullptr;
    std::string out(reinterpret_cast<const char*>(nfc), static_cast<std::size_t>(bytes));
    std::free(nfc);
    // A text of ever new pieces keeps only the first thousand.
    if (known_.size() < 1000) return &known_.emplace(std::string(piece), std::move(out)).first->second;
    last_ = std::move(out);
    return &last_;
  }

 private:
  std::map<std::string, std::string, std::less<>> known_;
  std::string last_;
};

// "U+001B".
std::string unicode_name(char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  return code;
}

std::size_t count_characters(std::string_view utf8) {
  std::size_t n = 0;
  for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

std::string hex_byte(unsigned char byte) {
  static constexpr char k_hex[] = "0123456789ABCDEF";
  return std::string("0x") + k_hex[byte >> 4] + k_hex[byte & 15];
}

std::string latin1_letter(unsigned char byte) {
  // Latin-1's code is the character's Unicode code point.
  const char32_t c = byte;
  std::string out;
  out += static_cast<char>(0xC0 | (c >> 6));
  out += static_cast<char>(0x80 | (c & 0x3F));
  return out;
}

}  // namespace

SourcePlace CleanText::in_input(SourcePlace at) const {
  // The last piece that composing changed at or before this place on its line.
  const auto after = std::upper_bound(changed_.begin(), changed_.end(), at, [](SourcePlace p, const Changed& c) {
    return p.line != c.line ? p.line < c.line : p.column < c.column;
  });
  if (after == changed_.begin() || (after - 1)->line != at.line) return at;
  const Changed& piece = *(after - 1);
  // Within the piece: its first character is the letter its marks were composed on, and the
  // marks left over behind it are the last ones written.
  if (const int k = at.column - piece.column; k < piece.length) {
    return {at.line, piece.input_column +
                         (k == 0 ? 0 : std::clamp(piece.input_length - piece.length + k, 0, piece.input_length - 1))};
  }
  return {at.line, at.column - (piece.column + piece.length) + piece.input_column + piece.input_length};
}

std::optional<PackFault> clean_pack_text(std::string_view utf8, CleanText& clean) {
  // NFC piece by piece. A piece is a character that composes with nothing before it and those
  // that follow it and may: combining marks, and the vowels and final consonants of Hangul.
  // Composing never reaches from one piece into the next, and a piece that composing makes
  // shorter or longer tells how the columns after it on its line move. A piece of characters
  // below U+0300 alone is in NFC already, as Finnish typed in an editor is.
  std::string nfc;
  Composer composer;
  std::size_t copied = 0;  // the bytes of the text up to here are in `nfc` or composed there
  SourcePlace at{1, 1};    // the character's place in the file
  std::size_t piece = 0;
  SourcePlace piece_at{1, 1};
  int nfc_column = 1;  // where the piece stands in `nfc`
  bool composable = false;
  SourcePlace marks_at;  // the run of combining marks, and its length
  std::size_t marks = 0;
  for (std::size_t i = 0;;) {
    const bool end = i == utf8.size();
    const auto [c, n] = end ? std::pair<char32_t, utf8proc_ssize_t>{U'\n', 0} : char_at(utf8, i);
    if (n < 0) {
      const auto byte = static_cast<unsigned char>(utf8[i]);
      // Latin-1 and Windows-1252 have the same letters from 0xA0 up, where Finnish has its own.
      const std::string message =
          byte >= 0xA0 ? filled(tr("the file is not UTF-8 here (the byte %s is \"%s\" in Latin-1): save the file as "
                                   "UTF-8, the encoding a pack is read in"),
                                hex_byte(byte), latin1_letter(byte))
                       : tr("the file is not UTF-8 here: save the file as UTF-8, the encoding a pack is read in");
      return PackFault{at.line, at.column, message};
    }
    const bool mark = !end && is_combining_mark(c);
    // Bringing a run of marks to NFC takes time that grows with the square of its length:
    // Unicode's own limit for a text that streams safely is 30, where a letter carries a few.
    if (mark) {
      if (marks++ == 0) marks_at = at;
    } else if (marks > k_most_combining_marks) {
      return PackFault{marks_at.line, marks_at.column,
                       filled(tr("%zu combining marks (accents and the like) stand in a row here, where a letter "
                                 "carries a few; a text may hold %zu in a row at most: remove them"),
                              marks, k_most_combining_marks)};
    } else {
      marks = 0;
    }
    // A line's end, and the start of a line, start a piece too, so that a piece stays on its line.
    const bool starts = end || c == '\n' || at.column == 1 || !(mark || (c >= 0x1160 && c <= 0x11FF));
    if (starts && i > piece) {
      const std::string_view written = utf8.substr(piece, i - piece);
      const int written_length = static_cast<int>(count_characters(written));
      int length = written_length;
      if (composable) {
        nfc += utf8.substr(copied, piece - copied);
        const std::string* out = composer.composed(written);
        if (out == nullptr) {
          return PackFault{piece_at.line, piece_at.column,
                           tr("the file is not UTF-8: save the file as UTF-8, the encoding a pack is read in")};
        }
        length = static_cast<int>(count_characters(*out));
        nfc += *out;
        copied = i;
        if (length != written_length) {
          clean.changed_.push_back({piece_at.line, nfc_column, length, piece_at.column, written_length});
        }
      }
      nfc_column = at.column == 1 ? 1 : nfc_column + length;
      piece = i;
      piece_at = at;
      composable = false;
    }
    if (end) break;
    composable = composable || c >= 0x300;
    if (c == '\n') {
      ++at.line;
      at.column = 1;
    } else {
      ++at.column;
    }
    i += static_cast<std::size_t>(n);
  }
  nfc += utf8.substr(copied);
  clean.text = with_no_break_spaces_as_blanks(nfc);
  return std::nullopt;
}

namespace {

// The first `count` characters of a text.
std::string_view first_characters(std::string_view utf8, std::size_t count) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && n++ == count) return utf8.substr(0, i);
  }
  return utf8;
}

}  // namespace

std::string shown_cut(std::string_view utf8) {
  const std::size_t length = count_characters(utf8);
  if (length <= k_longest_shown) return std::string(utf8);
  // TRANSLATORS: the start of a long text of the pack, cut, and how many characters it has.
  return filled(tr("%s… (%zu characters in all)"), std::string(first_characters(utf8, k_longest_shown)), length);
}

std::string shown_start(std::string_view utf8) { return std::string(first_characters(utf8, k_longest_shown)) + "…"; }

std::string in_quotes(std::string_view utf8) {
  const std::size_t length = count_characters(utf8);
  if (length <= k_longest_shown) return "\"" + std::string(utf8) + "\"";
  // TRANSLATORS: the same in quotes.
  return filled(tr("\"%s…\" (%zu characters in all)"), std::string(first_characters(utf8, k_longest_shown)), length);
}

std::optional<std::string> in_code_page_437(const WrittenValue& text, std::string_view what,
                                            std::vector<PackFault>& faults) {
  const std::string_view utf8 = text.text;
  std::string out;
  std::size_t bad = 0;
  std::size_t index = 0;
  for (std::size_t i = 0; i < utf8.size(); ++index) {
    const std::size_t start = i;
    const char32_t c = next_utf8(utf8, i);
    const auto byte = c < 0x20 ? std::nullopt : cp437_from_unicode(c);
    if (byte) {
      out += static_cast<char>(*byte);
      continue;
    }
    // A character's own column where the text gives one, else the text's start.
    SourcePlace at = text.at;
    if (text.first_column != 0) at.column = text.first_column + static_cast<int>(index);
    // Beyond the faults a reading lists, this text's are only counted: they need no words.
    if (bad++ >= k_most_listed) {
      faults.push_back({at.line, at.column, {}});
      continue;
    }
    const std::string quoted = in_quotes(utf8.substr(start, i - start));
    std::string message;
    if (c == '\t' || c == '\n' || c == '\r') {
      message = filled(tr("%s: a tab or line break cannot stand in a screen text: write blanks for a tab, and "
                          "start a new text of the list for a new line"),
                       std::string(what));
    } else if (c < 0x20) {
      // Written as an escape such as \u001B: the character itself is no place to point at.
      message =
          filled(tr("%s: the control character %s cannot stand in a screen text"), std::string(what), unicode_name(c));
    } else if (c == U'\u201C' || c == U'\u201D' || c == U'\u201E') {
      message = filled(tr("%s: %s is a typographic quote, which the game's character set (code page 437) lacks: "
                          "write a straight one, \\\" inside a text"),
                       std::string(what), quoted);
    } else if (c == U'\u2018' || c == U'\u2019') {
      message = filled(tr("%s: %s is a typographic apostrophe, which the game's character set (code page 437) "
                          "lacks: write a straight one, '"),
                       std::string(what), quoted);
    } else if (c == U'\u2026') {
      message = filled(tr("%s: %s, an ellipsis of one character, is not in the game's character set (code page "
                          "437): write three full stops, ..."),
                       std::string(what), quoted);
    } else if (c == U'\u2013' || c == U'\u2014' || c == U'\u2212') {
      message = filled(tr("%s: %s is a dash the game's character set (code page 437) lacks: write a hyphen, -"),
                       std::string(what), quoted);
    } else {
      message = filled(tr("%s: %s is not in the game's character set (code page 437)"), std::string(what), quoted);
    }
    faults.push_back({at.line, at.column, std::move(message)});
  }
  if (bad != 0) return std::nullopt;
  return out;
}

}  // namespace ky
