// Text from outside the game (a pack, a key script, a file name, the TOML library's own words)
// in a message for a terminal. A colleague's file could otherwise bring characters that a
// terminal obeys (C1 controls such as U+009B, a CSI in some terminals), or that turn the text
// around (U+202E), into a teacher's terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ky {

// The text with every control character (C0 but the line break, DEL, C1), every character
// that steers the direction or the breaking of the text, and every byte that is not UTF-8
// shown as its code ("U+009B", "0xFF"), and once, at the end, a word on what they are.
std::string shown_safely(std::string_view utf8);

// How many characters the UTF-8 holds: the columns it takes on a terminal (the game's texts and
// our messages hold no wide characters).
std::size_t characters_of(std::string_view utf8);

// The text's words in lines of at most `width` characters (UTF-8 counted in characters),
// parted where it has blanks or line breaks; the first line begins `first_used` characters
// in, the others after `indent`, which each holds. A word longer than a line is cut.
std::string wrapped_words(std::string_view utf8, std::size_t width, std::size_t first_used = 0,
                          std::string_view indent = {});

}  // namespace ky
