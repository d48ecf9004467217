// How deep a pack's text nests its tables and lists, judged before the TOML parser sees it.
// The parser descends into dotted keys ("a.b.c = 1"), table headers ("[a.b.c]") and nested
// inline tables and lists by recursion, so a text far deeper than any pack (a key of a
// hundred thousand parts fits in the size limit) would overflow the stack of the program
// that reads it.
#pragma once

#include <optional>
#include <string_view>

#include "pack/pack.hpp"

namespace ky {

// A pack nests five deep (questions, a question, two_player, lines, a line); this leaves room
// for any text an author means as a pack, and is far from what overflows a stack.
inline constexpr int k_deepest_nesting = 64;

// The first place where the text nests deeper than k_deepest_nesting, or nothing. Strings and
// comments are skipped as TOML reads them; a text that is not TOML may be judged roughly, as
// long as nothing deeper than the bound reaches the parser.
std::optional<PackFault> nesting_fault(std::string_view text);

}  // namespace ky
