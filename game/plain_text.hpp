// The screen as lines of plain text, for whoever cannot see it: a screen reader, a braille
// display, a script reading a pipe. The plain front end writes these lines and the page's
// live region says them, so that both tell the same game (one piece of core code, without
// platform calls, built for the page too).
//
// A row is its characters without the blanks at either end, in code page 437. A picture is
// its word: the logo "KYSYMORA", the banners "OIKEIN" and "VÄÄRIN", each on the first row it
// covers. A row of nothing but line and block characters (a rule under a title) is blank:
// it is drawing, not text. Colours and blinking are no part of the text, so a blinking text is
// one line like any other.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "console/video.hpp"

namespace ky {

using PlainRows = std::array<std::string, k_rows>;

// The text of each row of the screen, from row 1.
PlainRows plain_rows(const VideoMemory& vm);

// The lines as a reader takes them: rows of two columns (a menu's items side by side, parted
// by a run of three blanks or more) become one item a line, the left column's items before
// the right's, and a run of blanks inside a line becomes one blank.
std::vector<std::string> reading_lines(const std::vector<std::string>& lines);

// The lines wrapped at words into lines of at most width characters (a braille display's 40);
// width 0 leaves them as they are.
std::vector<std::string> wrapped_lines(const std::vector<std::string>& lines, std::size_t width);

// What to write as the screens come, one screen after another.
class PlainText {
 public:
  // The lines that tell a reader this screen, after the screens before it: a new screen
  // whole, top to bottom, without its blank rows; a screen that has only gained text (a row
  // printed, a row lengthened) just the rows that changed. While a line is read, its row
  // stays as it was when the reading began: the typing is the player's own.
  // The lines are in reading order (reading_lines).
  std::vector<std::string> update(const VideoMemory& vm);
  // The whole of the screen last updated, as a new screen's lines are: to say it again.
  [[nodiscard]] std::vector<std::string> current() const;
  // What has been typed into the line being read, as the screen shows it; empty at a menu.
  [[nodiscard]] std::string typed(const VideoMemory& vm) const;
  // Whether the last update began a new screen, rather than adding to the one before.
  [[nodiscard]] bool began_screen() const { return began_screen_; }
  // The program waits for a key at this screen: the prompt to say. At the first key of a
  // line read it is the line's row up to the cursor ("Vastaus:"); at a menu's key nothing,
  // as the menu's lines have said what the keys do; and nothing at the later keys of a line.
  std::string wait(const VideoMemory& vm);

 private:
  void follow_reading(const VideoMemory& vm);

  PlainRows shown_{};
  bool any_shown_ = false;
  bool began_screen_ = false;
  int reading_row_ = 0;  // the row of the line being read, or 0
  std::string prompt_;   // its text when the reading began
  bool prompt_said_ = false;
};

}  // namespace ky
