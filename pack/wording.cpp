/*
 * Judges question and answer texts held as code page 437, where one byte is one character, so that
 * sizes and cuts count letters. The functions do not call one another and keep nothing between
 * calls but word tables converted from UTF-8 on first use. first_word leaves the case as written
 * while starts_as_a_question compares with lower-case words, so a caller that chains them lowers
 * the word in between.
 */
#include "pack/wording.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "console/cp437.hpp"
#include "i18n/messages.hpp"
#include "pack/clean_text.hpp"

namespace ky {

namespace {

// Letters of the Finnish and English words a question is made of, in code page 437.
bool is_letter(char c) {
  // Where char is signed, a byte from 0x80 up is negative and would fail the range below; "ä" is
  // 0x84 and "ö" 0x94.
  const auto b = static_cast<unsigned char>(c);
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= 0x80 && b <= 0xA5);
}

}  // namespace

// Only blanks are skipped: a text that opens with a digit or a quotation mark gives an empty word,
// as a blank one does.
std::string first_word(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return "";
  std::size_t end = start;
  while (end < text.size() && is_letter(text[end])) ++end;
  return std::string(text.substr(start, end - start));
}

bool starts_as_a_question(std::string_view first) {
  static constexpr std::string_view k_question_words[] = {
      "mikä",    "mitkä",   "mitä",  "missä",  "mistä",    "mihin",   "millä",   "miltä",   "mille",     "minkä",
      "minä",    "milloin", "miksi", "miten",  "kuka",     "ketkä",   "kenen",   "keitä",   "kenet",     "kenelle",
      "keneltä", "kuinka",  "kumpi", "kumman", "paljonko", "montako", "monenko", "monesko", "millainen", "minkälainen",
      "what",    "who",     "whom",  "whose",  "where",    "when",    "which",   "why",     "how"};
  // In code page 437, made once.
  static const std::vector<std::string> k_words = [] {
    std::vector<std::string> out;
    // The literals hold "ä" as two bytes and `first` holds it as one, so unconverted words would
    // never match.
    for (const std::string_view w : k_question_words) out.push_back(cp437_from_utf8(w).value_or(""));
    return out;
  }();
  bool asks = std::find(k_words.begin(), k_words.end(), first) != k_words.end();
  // Finnish asks a yes-or-no question with -ko or -kö: "Onko", "Voiko", "Kuuluuko".
  const std::string ko = "ko";
  const std::string ko_umlaut = cp437_from_utf8("kö").value_or("");
  // Four bytes ask for at least two letters before the ending: "onko" passes, a bare "ko" does
  // not.
  if (first.size() >= 4 && (first.ends_with(ko) || first.ends_with(ko_umlaut))) asks = true;
  return asks;
}

bool shares_a_word(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
  // Cuts each line into runs of letters and digits and keeps the first five bytes of the long
  // ones: "Suomen" and "Suomessa" both give "suome", while "1917" is too short to count.
  const auto stems = [](const std::vector<std::string_view>& lines) {
    // Each entry is dereferenced unchecked, so a new one must have a form in code page 437.
    static const std::array<std::string, 6> k_common = {*cp437_from_utf8("seura"),  *cp437_from_utf8("kuink"),
                                                        *cp437_from_utf8("milloi"), *cp437_from_utf8("vuonn"),
                                                        *cp437_from_utf8("paljo"),  *cp437_from_utf8("minkä")};
    std::vector<std::string> out;
    for (const std::string_view line : lines) {
      const std::string lower = lower_case(line);
      for (std::size_t i = 0; i < lower.size();) {
        std::size_t end = i;
        while (end < lower.size() && (is_letter(lower[end]) || (lower[end] >= '0' && lower[end] <= '9'))) ++end;
        if (end - i >= 5) {
          std::string stem = lower.substr(i, 5);
          if (std::find(k_common.begin(), k_common.end(), stem.substr(0, 5)) == k_common.end()) out.push_back(stem);
        }
        // Steps over the byte that ended the run; where no run began, end equals i and this still
        // moves on by one.
        i = end + 1;
      }
    }
    return out;
  };
  const std::vector<std::string> ours = stems(a);
  const std::vector<std::string> theirs = stems(b);
  for (const std::string& s : ours) {
    if (std::find(theirs.begin(), theirs.end(), s) != theirs.end()) return true;
  }
  // A wording with no word long enough to judge by is given the benefit of the doubt.
  return ours.empty() || theirs.empty();
}

// The mark is compared with ones stored in exported packs, so a change to the constants, the order
// or the separator makes those read as edited.
std::string wording_mark(const std::vector<std::string_view>& lines, std::optional<std::string_view> hint) {
  // FNV-1a: a mark to tell an edit from none, not to guard against anyone; "\n" parts the texts.
  std::uint32_t h = 2166136261u;
  const auto add = [&](std::string_view text) {
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    h = (h ^ static_cast<unsigned char>('\n')) * 16777619u;
  };
  for (const std::string_view line : lines) add(line);
  // An empty hint still adds its "\n", so it marks differently from no hint.
  if (hint) add(*hint);
  static constexpr char k_hex[] = "0123456789abcdef";
  std::string out(8, '0');
  // Filled from the right, lowest four bits first, so leading zeros stay: 0x1A gives "0000001a".
  for (int i = 7; i >= 0; --i, h >>= 4) out[static_cast<std::size_t>(i)] = k_hex[h & 15];
  return out;
}

// Names the first problem found; the empty case must come first, as front() and back() need a
// character.
std::string typing_problem(std::string_view answer) {
  if (answer.empty()) return tr("an empty answer is a wrong one: list what the player types");
  if (answer == "0") return tr("\"0\" is how a player leaves the game, never an answer");
  if (answer.front() == ' ' || answer.back() == ' ') return tr("the game drops blanks around a typed answer: write it without them");
  if (answer.find(',') != std::string_view::npos) return tr("the game ends a typed answer at a comma, so no one can type it: write it without the comma");
  if (answer.front() == '"') return tr("the game takes a typed answer that starts with \" as quoted: write it without the quote");
  // The code page's glyphs for codes 1-31 are keys of their own at the keyboard.
  for (const char c : answer) {
    // Without the cast a signed "ä" would be negative and pass for a control code.
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x20) continue;
    const char* key = code == 8    ? tr("the Backspace key, which takes back a letter")
                      : code == 9  ? tr("the Tab key, which types a blank")
                      : code == 13 ? tr("the Enter key, which ends the line")
                      : code == 27 ? tr("the Esc key, which clears the line")
                                   : tr("a control key, which the line input passes over");
    return filled(tr("%s cannot be typed: its code %d is %s; write the answer without it"), in_quotes(utf8_from_cp437(std::string_view(&c, 1))),
                  static_cast<int>(code), key);
  }
  return "";
}

bool shown_fits(std::string_view shown, const std::vector<std::string_view>& accepted) {
  auto is_accepted = [&](std::string_view s) {
    return std::find(accepted.begin(), accepted.end(), s) != accepted.end();
  };
  // Tried whole first, so an accepted answer that itself holds "/" or "-" fits as it stands.
  if (is_accepted(shown)) return true;
  if (shown.find('/') != std::string_view::npos) {
    for (std::size_t start = 0;;) {
      const std::size_t slash = shown.find('/', start);
      // For the last part slash is npos, and substr cuts the oversized count at the end. Parts are
      // not trimmed, so "a / b" looks for "a " and " b".
      if (!is_accepted(shown.substr(start, slash - start))) return false;
      if (slash == std::string_view::npos) return true;
      start = slash + 1;
    }
  }
  const std::size_t dash = shown.find('-');
  if (dash == std::string_view::npos) return false;
  const auto number = [](std::string_view s) -> std::optional<long> {
    // Nine digits fit even a 32-bit long, so stol cannot overflow.
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    // "05" is refused because the numbers tried below are written by to_string, without leading
    // zeros.
    if (s.size() > 1 && s.front() == '0') return std::nullopt;
    return std::stol(std::string(s));
  };
  const auto low = number(shown.substr(0, dash));
  const auto high = number(shown.substr(dash + 1));
  // The limit bounds the loop below to 1001 lookups, as for "1-1001".
  if (!low || !high || *low >= *high || *high - *low > 1000) return false;
  for (long n = *low; n <= *high; ++n) {
    // One gap is enough to refuse: "3-5" needs "3", "4" and "5" all accepted.
    if (!is_accepted(std::to_string(n))) return false;
  }
  return true;
}

}  // namespace ky
