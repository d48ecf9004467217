#include "pack/clean_text.hpp"

#include <cstdlib>

#include <utf8proc.h>

#include "console/cp437.hpp"
#include "i18n/messages.hpp"

namespace ky {

namespace {

void replace_no_break_spaces(std::string& text) {
  for (const std::string_view blank : {"\u00A0", "\u202F"}) {
    for (std::size_t at = text.find(blank); at != std::string::npos; at = text.find(blank, at + 1)) {
      text.replace(at, blank.size(), " ");
    }
  }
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

std::optional<PackFault> clean_pack_text(std::string_view utf8, CleanText& clean) {
  std::string& out = clean.text;
  int line = 1;
  int column = 1;
  // Characters below U+0300, where the combining marks start, are all in NFC and combine with
  // nothing: a text of those alone, such as Finnish typed in an editor, is left as it is.
  bool composable = false;
  for (std::size_t i = 0; i < utf8.size();) {
    utf8proc_int32_t c = 0;
    const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data() + i),
                                    static_cast<utf8proc_ssize_t>(utf8.size() - i), &c);
    if (n < 0) {
      const auto byte = static_cast<unsigned char>(utf8[i]);
      // Latin-1 and Windows-1252 have the same letters from 0xA0 up, where Finnish has its own.
      const std::string message =
          byte >= 0xA0 ? filled(tr("the file is not UTF-8 here (the byte %s is \"%s\" in Latin-1): save the file as "
                                   "UTF-8, the encoding a pack is read in"),
                                hex_byte(byte), latin1_letter(byte))
                       : tr("the file is not UTF-8 here: save the file as UTF-8, the encoding a pack is read in");
      return PackFault{line, column, message};
    }
    if (c == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
    composable = composable || c >= 0x300;
    i += static_cast<std::size_t>(n);
  }
  if (!composable) {
    out = utf8;
    replace_no_break_spaces(out);
    return std::nullopt;
  }
  utf8proc_uint8_t* nfc = nullptr;
  const auto length =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()), static_cast<utf8proc_ssize_t>(utf8.size()),
                   &nfc, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  if (length < 0)
    return PackFault{1, 1, tr("the file is not UTF-8: save the file as UTF-8, the encoding a pack is read in")};
  out.assign(reinterpret_cast<const char*>(nfc), static_cast<std::size_t>(length));
  std::free(nfc);
  replace_no_break_spaces(out);
  return std::nullopt;
}

std::string in_quotes(std::string_view utf8) { return "\"" + std::string(utf8) + "\""; }

std::optional<std::string> in_code_page_437(const WrittenValue& text, std::string_view what,
                                            std::vector<PackFault>& faults) {
  const std::string_view utf8 = text.text;
  std::string out;
  bool good = true;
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
    const std::string quoted = in_quotes(utf8.substr(start, i - start));
    std::string message;
    if (c < 0x20) {
      message = filled(tr("%s: a tab or line break cannot stand in a screen text: write blanks for a tab, and "
                          "start a new text of the list for a new line"),
                       std::string(what));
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
    good = false;
  }
  if (!good) return std::nullopt;
  return out;
}

}  // namespace ky
