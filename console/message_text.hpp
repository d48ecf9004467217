// Text from outside the game (a pack, a key script, a file name, the TOML library's own words)
// in a message for a terminal. A colleague's file could otherwise bring characters that a
// terminal obeys (C1 controls such as U+009B, a CSI in some terminals), or that turn the text
// around (U+202E), into a teacher's terminal.
#pragma once

#include <string>
#include <string_view>

namespace ky {

// The text with every control character (C0 but the line break, DEL, C1), every character
// that steers the direction or the breaking of the text, and every byte that is not UTF-8
// shown as its code ("U+009B", "0xFF"), and once, at the end, a word on what they are.
std::string shown_safely(std::string_view utf8);

}  // namespace ky
