// How the page hands a key to the program's device: one number, a byte of the console's own
// (Enter, Backspace, ...), k_extended_key + the scan code of a function or cursor key, or
// k_typed_key + a Unicode character typed, which the program turns into its code page. The page
// is given these numbers and its key table at build time (tools/page_constants.cpp).
#pragma once

#include <optional>

#include "console/cp437.hpp"
#include "console/keys.hpp"

namespace ky::page_keys {

inline constexpr int k_extended_key = 0x1000000;
inline constexpr int k_typed_key = 0x2000000;

// The number of a key that brings no text.
constexpr int code_of(Key key) { return key.is_extended() ? k_extended_key + key.scan : key.byte; }

// The key of a number from the page; nothing for a character the code page lacks, a control
// character typed as text, or a number that is no key.
constexpr std::optional<Key> key_of(int code) {
  if (code >= k_typed_key) {
    const auto b = cp437_from_unicode(static_cast<char32_t>(code - k_typed_key));
    if (!b || *b < 0x20 || *b == 0x7F) return std::nullopt;
    return Key::of(static_cast<char>(*b));
  }
  if (code >= k_extended_key + 256) return std::nullopt;
  if (code >= k_extended_key) return Key::extended(static_cast<unsigned char>(code - k_extended_key));
  if (code <= 0 || code > 255) return std::nullopt;
  return Key::of(static_cast<char>(code));
}

}  // namespace ky::page_keys
