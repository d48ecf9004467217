// Code page 437, the character set of everything inside the system.
//
// Texts are written in the source as readable UTF-8 and turned into code page 437 bytes
// at compile time with the `_cp` literal:  print("Tänään on "_cp);
// Conversion back to Unicode happens only at the edges (shots, the front ends, file names).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ky {

// The Unicode character shown for each code page 437 byte. Byte 0 is shown as a blank.
// clang-format off
inline constexpr std::array<char32_t, 256> k_cp437_unicode = {
    U' ',    U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►',    U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    U' ',    U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0',    U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@',    U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P',    U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`',    U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p',    U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    U'Ç',    U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É',    U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á',    U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░',    U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└',    U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨',    U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α',    U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡',    U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};
// clang-format on

// The code page 437 byte of a Unicode character, or nothing when the code page lacks it.
constexpr std::optional<unsigned char> cp437_from_unicode(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<unsigned char>(c);
  if (c == 0) return 0;
  for (int b = 1; b < 256; ++b) {
    if (b >= 0x20 && b < 0x7F) continue;
    if (k_cp437_unicode[static_cast<std::size_t>(b)] == c) return static_cast<unsigned char>(b);
  }
  return std::nullopt;
}

// Decodes one UTF-8 sequence at s[i], advancing i. Malformed input yields U+FFFD: a byte that
// begins no sequence, a sequence cut short, and those that decode to a value but are not UTF-8,
// an overlong form (C0 B0 for "0"), a surrogate and anything beyond U+10FFFF.
constexpr char32_t next_utf8(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  int extra = 0;
  char32_t c = 0;
  if (b0 < 0x80) {
    c = b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    c = b0 & 0x1F;
    extra = 1;
  } else if ((b0 & 0xF0) == 0xE0) {
    c = b0 & 0x0F;
    extra = 2;
  } else if ((b0 & 0xF8) == 0xF0) {
    c = b0 & 0x07;
    extra = 3;
  } else {
    ++i;
    return 0xFFFD;
  }
  ++i;
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (byte(i) & 0x3F);
    ++i;
  }
  constexpr char32_t k_least[] = {0, 0x80, 0x800, 0x10000};
  if (c < k_least[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0xFFFD;
  return c;
}

// Whether next_utf8 gave c for s[start, end) because the bytes are not UTF-8, rather than
// for a U+FFFD that the text holds.
constexpr bool not_utf8(std::string_view s, std::size_t start, std::size_t end, char32_t c) {
  return c == 0xFFFD && s.substr(start, end - start) != "\xEF\xBF\xBD";
}

// Converts UTF-8 to code page 437; nothing when a character has no code page 437 byte.
std::optional<std::string> cp437_from_utf8(std::string_view utf8);
// Converts code page 437 to UTF-8 (byte 0 becomes a blank).
std::string utf8_from_cp437(std::string_view cp437);
void append_utf8(std::string& out, char32_t c);

// Letter case of code page 437: a-z and the letters beyond them that have both forms there
// (ä ö å é ü ç æ ñ); every other byte stays as it is.
std::string lower_case(std::string_view cp437);
std::string upper_case(std::string_view cp437);

namespace detail {

template <std::size_t N>
struct Utf8Literal {
  char text[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {  // NOLINT(google-explicit-constructor)
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
  [[nodiscard]] constexpr std::string_view view() const { return {text, N - 1}; }
};

constexpr std::size_t count_chars(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) next_utf8(s, i);
  return n;
}

template <Utf8Literal S>
struct Cp437Literal {
  static constexpr std::size_t size = count_chars(S.view());
  static constexpr std::array<char, size + 1> bytes = [] {
    std::array<char, size + 1> out{};
    std::string_view s = S.view();
    std::size_t i = 0;
    for (std::size_t k = 0; k < size; ++k) {
      auto b = cp437_from_unicode(next_utf8(s, i));
      if (!b) throw "character without a code page 437 byte";  // a compile-time error
      out[k] = static_cast<char>(*b);
    }
    return out;
  }();
};

}  // namespace detail

inline namespace literals {
template <detail::Utf8Literal S>
constexpr std::string_view operator""_cp() {
  return {detail::Cp437Literal<S>::bytes.data(), detail::Cp437Literal<S>::size};
}
}  // namespace literals

}  // namespace ky
