// The answer feedback: the blinking OIKEIN and VÄÄRIN banners and their sounds.
#pragma once

#include <span>
#include <string_view>

#include "console/console.hpp"

namespace ky {

// Shows the right banner, makes the right sound, prints the key prompt, waits for a key
// and returns in the graphics mode.
void right_feedback(Console& con);
// Shows the wrong banner, makes the wrong sound and returns at once in the text mode with
// the banner showing, the cursor on row 20, column 1 and blinking light cyan on blue.
void wrong_feedback(Console& con);
// Closes a banner: the key prompt on row 23 from column 3 in yellow on blue, the wait for any
// key, and the graphics mode again.
void close_banner(Console& con);

// A banner as the text mode shows it: its rows from first_row down, printed from column 1,
// and the word its block letters spell, for a front end that says it instead (code page 437).
struct Banner {
  std::string_view word;
  int first_row;
  std::span<const std::string_view> rows;
};
const Banner& right_banner();
const Banner& wrong_banner();

// The melodies, as the speaker plays them.
inline constexpr std::string_view k_right_melody =
    "t255 l4 n24 n34 n40 n50 p64 p64 p64 p64 p64 p64 p64 p64 p64 p64 n39 l1 n50";
inline constexpr std::string_view k_wrong_melody = "t255 l4 n28 n26 n22 n19 n16";

}  // namespace ky
