// The part of utf8proc that the pack reader uses, for the web build: there is no utf8proc for
// WebAssembly in Debian, and the browser has Unicode's tables itself. A character is read as
// utf8proc reads it (valid UTF-8 only: no overlong forms, no surrogates, nothing past
// U+10FFFF), NFC comes from String.prototype.normalize and the marks from \p{M}.
#pragma once

#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using utf8proc_int32_t = std::int32_t;
using utf8proc_uint8_t = std::uint8_t;
using utf8proc_ssize_t = std::ptrdiff_t;

enum utf8proc_option_t { UTF8PROC_STABLE = 1 << 1, UTF8PROC_COMPOSE = 1 << 3 };

inline constexpr utf8proc_ssize_t UTF8PROC_ERROR_INVALIDUTF8 = -3;

// The character at str: the bytes it takes, or UTF8PROC_ERROR_INVALIDUTF8.
inline utf8proc_ssize_t utf8proc_iterate(const utf8proc_uint8_t* str, utf8proc_ssize_t len, utf8proc_int32_t* dst) {
  *dst = -1;
  if (len <= 0) return UTF8PROC_ERROR_INVALIDUTF8;
  const std::uint32_t b0 = str[0];
  int n = 0;
  std::uint32_t c = 0;
  std::uint32_t least = 0;
  if (b0 < 0x80) {
    *dst = static_cast<utf8proc_int32_t>(b0);
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2, c = b0 & 0x1F, least = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3, c = b0 & 0x0F, least = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4, c = b0 & 0x07, least = 0x10000;
  } else {
    return UTF8PROC_ERROR_INVALIDUTF8;
  }
  if (len < n) return UTF8PROC_ERROR_INVALIDUTF8;
  for (int i = 1; i < n; ++i) {
    if ((str[i] & 0xC0) != 0x80) return UTF8PROC_ERROR_INVALIDUTF8;
    c = (c << 6) | (str[i] & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return UTF8PROC_ERROR_INVALIDUTF8;
  *dst = static_cast<utf8proc_int32_t>(c);
  return n;
}

// The categories the pack reader asks about, those of the combining marks, by utf8proc's numbers:
// every other character is told as CN here.
enum utf8proc_category_t {
  UTF8PROC_CATEGORY_CN = 0,
  UTF8PROC_CATEGORY_MN = 6,
  UTF8PROC_CATEGORY_MC = 7,
  UTF8PROC_CATEGORY_ME = 8,
};
EM_JS(int, ky_mark_category, (int c), {
  if (!globalThis.kyMarkCategories) {
    // The backslash by its code: the macro hands its text on with escapes resolved once more.
    const backslash = String.fromCharCode(92);
    globalThis.kyMarkCategories = [[6, "Mn"], [7, "Mc"], [8, "Me"]].map(([n, name]) => [n, new RegExp(backslash + "p{" + name + "}", "u")]);
  }
  const s = String.fromCodePoint(c);
  const found = globalThis.kyMarkCategories.find(([, pattern]) => pattern.test(s));
  return found ? found[0] : 0;
});
inline utf8proc_category_t utf8proc_category(utf8proc_int32_t c) {
  return static_cast<utf8proc_category_t>(ky_mark_category(c));
}

// The text in NFC: its length in bytes and a copy from malloc in *dstptr, which the caller
// frees; UTF8PROC_ERROR_INVALIDUTF8 for a text that is no UTF-8. Only the options the pack
// reader gives (STABLE | COMPOSE, which is NFC) are known here.
EM_JS(int, ky_nfc_length, (const char* str, int len), {
  return lengthBytesUTF8(UTF8ToString(str, len).normalize('NFC'));
});
EM_JS(void, ky_nfc_copy, (const char* str, int len, char* out, int size), {
  stringToUTF8(UTF8ToString(str, len).normalize('NFC'), out, size);
});

inline utf8proc_ssize_t utf8proc_map(const utf8proc_uint8_t* str, utf8proc_ssize_t len, utf8proc_uint8_t** dstptr,
                                     utf8proc_option_t) {
  *dstptr = nullptr;
  for (utf8proc_ssize_t i = 0; i < len;) {
    utf8proc_int32_t c = 0;
    const utf8proc_ssize_t n = utf8proc_iterate(str + i, len - i, &c);
    if (n < 0) return n;
    i += n;
  }
  const char* text = reinterpret_cast<const char*>(str);
  const int length = ky_nfc_length(text, static_cast<int>(len));
  auto* out = static_cast<char*>(std::malloc(static_cast<std::size_t>(length) + 1));
  if (out == nullptr) return UTF8PROC_ERROR_INVALIDUTF8;
  ky_nfc_copy(text, static_cast<int>(len), out, length + 1);
  *dstptr = reinterpret_cast<utf8proc_uint8_t*>(out);
  return length;
}
