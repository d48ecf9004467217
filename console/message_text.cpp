#include "console/message_text.hpp"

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

}  // namespace ky
