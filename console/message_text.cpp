#include "console/message_text.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "console/cp437.hpp"
#include "i18n/messages.hpp"

namespace ky {

namespace {

// What a character is when a terminal must not see it as it stands, as it follows the
// character's code ("U+009B a control character"), translated where it is shown; null when it
// may stand.
const char* kind_of(char32_t c) {
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return KY_N_("a control character");
  if (c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) {
    return KY_N_("a direction control");
  }
  if (c == 0x2028 || c == 0x2029) return KY_N_("a line or paragraph separator");
  if ((c >= 0x200B && c <= 0x200D) || c == 0x2060 || c == 0xFEFF) return KY_N_("an invisible character");
  return nullptr;
}

}  // namespace

std::string shown_safely(std::string_view s) {
  std::string out;
  std::vector<std::string> notes;
  auto note = [&](const std::string& text) {
    for (const std::string& n : notes) {
      if (n == text) return;
    }
    notes.push_back(text);
  };
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t start = i;
    const char32_t c = next_utf8(s, i);
    char code[16];
    if (not_utf8(s, start, i, c)) {
      // Each byte of what failed to decode, and the decoding starts again behind the first.
      i = start + 1;
      std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(s[start]));
      out += code;
      note(std::string(code) + " " + tr("a byte that is not UTF-8"));
      continue;
    }
    const char* kind = c == '\n' ? nullptr : kind_of(c);
    if (kind == nullptr) {
      out.append(s.substr(start, i - start));
      continue;
    }
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    out += code;
    note(std::string(code) + " " + tr(kind));
  }
  if (notes.empty()) return out;
  // The note goes before a closing line break, so that a line stays one line.
  const bool line = !out.empty() && out.back() == '\n';
  if (line) out.pop_back();
  std::string list;
  for (std::size_t n = 0; n < notes.size(); ++n) list += (n == 0 ? "" : ", ") + notes[n];
  // TRANSLATORS: %s lists the codes shown: "U+009B a control character, 0xFF a byte that is not UTF-8".
  out += filled(tr(" (shown by code: %s)"), list);
  if (line) out += '\n';
  return out;
}

std::size_t characters_of(std::string_view utf8) {
  std::size_t n = 0;
  for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::string wrapped_words(std::string_view text, std::size_t width, std::size_t first_used, std::string_view indent) {
  std::string out;
  std::size_t used = first_used;
  bool line_has_words = false;
  const auto new_line = [&] {
    out += '\n';
    out += indent;
    used = characters_of(indent);
    line_has_words = false;
  };
  while (true) {
    const std::size_t start = text.find_first_not_of(" \n");
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    std::string_view word = text.substr(0, std::min(text.find_first_of(" \n"), text.size()));
    text.remove_prefix(word.size());
    if (line_has_words && used + 1 + characters_of(word) > width) new_line();
    if (line_has_words) {
      out += ' ';
      ++used;
    }
    // A word wider than a whole line goes on in the next, cut between characters.
    while (used + characters_of(word) > width && used < width) {
      std::size_t cut = 0;
      for (std::size_t n = 0; n < width - used; ++n) {
        do ++cut;
        while (cut < word.size() && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80);
      }
      out += word.substr(0, cut);
      word.remove_prefix(cut);
      new_line();
    }
    out += word;
    used += characters_of(word);
    line_has_words = true;
  }
  return out;
}

}  // namespace ky
