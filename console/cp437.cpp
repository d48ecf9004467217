/*
 * Converts text between code page 437 and UTF-8 and changes its letter case, using the Unicode
 * table and the decoder from the header. Case changes work on single bytes and keep the length,
 * while the conversions can change it. Going to UTF-8 always succeeds; the way back gives nothing
 * as soon as one character has no byte.
 */
#include "console/cp437.hpp"

#include <utility>

namespace ky {

namespace {

// The small and capital letters beyond a-z that code page 437 has in both forms.
constexpr std::pair<unsigned char, unsigned char> k_case_pairs[] = {
    {0x84, 0x8E},  // ä Ä
    {0x94, 0x99},  // ö Ö
    {0x86, 0x8F},  // å Å
    {0x82, 0x90},  // é É
    {0x81, 0x9A},  // ü Ü
    {0x87, 0x80},  // ç Ç
    {0x91, 0x92},  // æ Æ
    {0xA4, 0xA5},  // ñ Ñ
};

std::string with_case(std::string_view cp437, bool capital) {
  std::string out(cp437);
  for (char& ch : out) {
    const auto b = static_cast<unsigned char>(ch);
    // ASCII letters differ from their other case in bit 0x20 alone: 'a' 0x61 becomes 'A' 0x41.
    if (capital ? (b >= 'a' && b <= 'z') : (b >= 'A' && b <= 'Z')) ch = static_cast<char>(b ^ 0x20);
    for (const auto& [small, big] : k_case_pairs) {
      // Compares b, the byte as it was read, so a letter already changed is not matched again.
      if (b == (capital ? small : big)) ch = static_cast<char>(capital ? big : small);
    }
  }
  return out;
}

}  // namespace

std::string lower_case(std::string_view cp437) { return with_case(cp437, false); }
std::string upper_case(std::string_view cp437) { return with_case(cp437, true); }

// The lead byte tells the length and each later byte carries six bits: ä, U+00E4, becomes C3 A4.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::optional<std::string> cp437_from_utf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // No increment here, because next_utf8 moves i past what it read. Malformed input arrives as
  // U+FFFD, which has no byte, and so ends the conversion too.
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = cp437_from_unicode(next_utf8(utf8, i));
    if (!b) return std::nullopt;
    out += static_cast<char>(*b);
  }
  return out;
}

std::string utf8_from_cp437(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
  for (const char ch : cp437) append_utf8(out, k_cp437_unicode[static_cast<unsigned char>(ch)]);
  return out;
}

}  // namespace ky
