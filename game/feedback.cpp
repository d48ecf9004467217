/*
 * Fills a blue text screen with a block-letter banner for a right or wrong answer and sounds it.
 * Both answers go through show_banner, which hands back the settings it read, and those settings
 * then decide in make_sound whether there is a sound and what plays it. The right answer runs on
 * to the key prompt and back to the graphics mode by itself. The wrong one stops with its banner
 * up, so its caller has to end it with close_banner. The banner tables are also lent out, so that
 * other code can recognise a banner on the screen and name it.
 */
#include "game/feedback.hpp"

#include "console/cp437.hpp"
#include "game/screen.hpp"
#include "game/settings.hpp"

namespace ky {

namespace {

// The banners, one print per row from column 1. OIKEIN fills rows 5-21.
constexpr std::string_view k_right_banner[] = {
    "   ███████████████░"_cp,
    "   ██░          ██░                                                       ██░"_cp,
    "   ██░          ██░                 ████████████░                         ██░"_cp,
    "   ██░          ██░                 ██░               ████░         ██░   ██░"_cp,
    "   ██░          ██░     ██░     ██░ ██░               ██░██░        ██░   ██░"_cp,
    "   ██░          ██░     ██░    ██░  ██░               ██░ ██░       ██░   ██░"_cp,
    "   ██░          ██░ ██░ ██░   ██░   ██░           ██░ ██░  ██░      ██░   ██░"_cp,
    "   ██░          ██░ ██░ ██░  ██░    ██████████░   ██░ ██░   ██░     ██░   ██░"_cp,
    "   ██░          ██░ ██░ ██░ ██░     ██░           ██░ ██░    ██░    ██░   ██░"_cp,
    "   ██░          ██░ ██░ █████░      ██░           ██░ ██░     ██░   ██░   ██░"_cp,
    "   ███████████████░ ██░ ██░ ██░     ██░           ██░ ██░      ██░  ██░   ██░"_cp,
    "                    ██░ ██░  ██░    ██░           ██░ ██░       ██░ ██░   ██░"_cp,
    "                    ██░ ██░   ██░   ████████████░ ██░ ██░        ██░██░   ██░"_cp,
    "                    ██░ ██░    ██░                ██░ ██░         ████░   ██░"_cp,
    "                    ██░ ██░     ██░               ██░"_cp,
    "                    ██░                           ██░                     ██░"_cp,
    "                    ██░                           ██░"_cp,
};

// VÄÄRIN fills rows 3-19.
constexpr std::string_view k_wrong_banner[] = {
    " ██░          ██░                                   ██░                    ██░"_cp,
    " ██░          ██░                                   ██░                    ██░"_cp,
    "  ██░        ██░                                    ██░ ████░         ██░  ██░"_cp,
    "  ██░        ██░                        ███████░    ██░ ██░██░        ██░  ██░"_cp,
    "   ██░      ██░                         ██░    ██░  ██░ ██░ ██░       ██░  ██░"_cp,
    "   ██░      ██░                         ██░     ██░ ██░ ██░  ██░      ██░  ██░"_cp,
    "    ██░    ██░              ██░   ██░   ██░    ██░  ██░ ██░   ██░     ██░  ██░"_cp,
    "    ██░    ██░ ██░   ██░      ████░     ███████░    ██░ ██░    ██░    ██░  ██░"_cp,
    "     ██░  ██░    ████░       ██░ ██░    ██░██░      ██░ ██░     ██░   ██░  ██░"_cp,
    "      █████░    ██░ ██░     ██░   ██░   ██░ ██░     ██░ ██░      ██░  ██░  ██░"_cp,
    "       ███░    ██░   ██░    ██░   ██░   ██░  ██░        ██░       ██░ ██░  ██░"_cp,
    "               ██░   ██░   ██░     ██░  ██░   ██░       ██░        ██░██░  ██░"_cp,
    "              ██░     ██░  ██░     ██░  ██░    ██░      ██░         ████░  ██░"_cp,
    "              ██░     ██░ ████████████░                                    ██░"_cp,
    "             ████████████░██░       ██░"_cp,
    "             ██░       ██░██░       ██░                                    ██░"_cp,
    "             ██░       ██░"_cp,
};

constexpr Banner k_right{"OIKEIN", 5, k_right_banner};
// In code page 437 the word is six bytes, one for each screen cell; in UTF-8 its two Ä would make
// it eight and put the later letters in the wrong cells.
constexpr Banner k_wrong{"VÄÄRIN"_cp, 3, k_wrong_banner};

// Each empty print moves the cursor down one row. A count of zero or less prints nothing.
void print_empty_lines(Console& con, int count) {
  for (int i = 0; i < count; ++i) con.print("");
}

// The speaker plays the melody; the sound card, or an output code of no name, its player.
void make_sound(Console& con, const Settings& settings, std::string_view melody, std::string_view command) {
  // This covers both outputs below, but not the bell, which wrong_feedback tests for itself.
  if (settings.sound == SoundSwitch::off) return;
  if (settings.output == SoundOutput::speaker) {
    con.play(melody);
  } else {
    con.run_command(command);
  }
}

// The banner blinking in its colour on a blue text screen, and the settings, read anew at
// every call after the clear: a missing file shows its fatal error on the blank blue screen.
Settings show_banner(Console& con, const Banner& banner, int fg) {
  con.select_text();
  // The colour is set before the clear, so that the cleared screen takes the blue background.
  con.set_colour(fg, colour::blue);
  con.clear();
  // The clear leaves the cursor on row 1, so first_row 5 needs four empty lines and first_row 3
  // needs two.
  print_empty_lines(con, banner.first_row - 1);
  const Settings settings = read_settings(con);
  for (const std::string_view line : banner.rows) con.print(line);
  // Handed back so that the sound follows this same reading and the file isn't read twice for one
  // banner.
  return settings;
}

}  // namespace

// The banners are constants that last as long as the program, so the references may be kept.
const Banner& right_banner() { return k_right; }
const Banner& wrong_banner() { return k_wrong; }

void right_feedback(Console& con) {
  const Settings settings = show_banner(con, k_right, colour::blinking(colour::yellow));
  // The sound is started before close_banner, so the key prompt appears only once make_sound has
  // returned.
  make_sound(con, settings, k_right_melody, "kyplay oikein.wav"_cp);
  close_banner(con);
}

void wrong_feedback(Console& con) {
  const Settings settings = show_banner(con, k_wrong, colour::blinking(colour::light_cyan));
  // The bell depends on the sound switch alone and rings before the melody or the command,
  // whichever output is set.
  if (settings.sound != SoundSwitch::off) con.bell();
  make_sound(con, settings, k_wrong_melody, "kyplay väärin.wav"_cp);
}

void close_banner(Console& con) {
  con.locate(23, 3);
  // The banner's blinking colour is still set here; without this line the prompt would blink too.
  con.set_colour(colour::yellow, colour::blue);
  con.print(k_press_a_key);
  // No discarding first: a key pressed during the sound ends the wait at once.
  con.wait_key();
  con.select_graphics();
}

}  // namespace ky
