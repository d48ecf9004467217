// How the page hands a key to the program's device: one number, a byte of the console's own
// (Enter, Backspace, ...), k_extended_key + the scan code of a two-byte key, or k_typed_key + a
// Unicode character typed, which the program turns into its code page. The page is given
// these numbers and its key table at build time (tools/page_constants.cpp).
#pragma once

namespace ky::page_keys {

inline constexpr int k_extended_key = 0x1000000;
inline constexpr int k_typed_key = 0x2000000;

}  // namespace ky::page_keys
