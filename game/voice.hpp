// The voice (--speak, and the page's switch "Puhe"): each new screen is spoken once, from the
// text the plain front end writes, when the game waits for a key at it; a spaced title
// ("M A A N T I E T O") is said as its word; a letter typed is said; a key the game never uses
// (a function or cursor key) says the screen again; and any key cuts short what is being said.
// This is the part that decides what to say; the speech server is behind Speech.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/keys.hpp"
#include "console/video.hpp"
#include "game/plain_text.hpp"

namespace ky {

// What the voice speaks through: a speech server, or a test's record of what it was handed.
class Speech {
 public:
  Speech() = default;
  Speech(const Speech&) = delete;
  Speech& operator=(const Speech&) = delete;
  virtual ~Speech() = default;
  // Speaks the UTF-8 text, after what is being said.
  virtual void say(std::string_view utf8) = 0;
  // Says the character typed, by its name where it has one.
  virtual void say_character(std::string_view utf8) = 0;
  // Cuts short what is being said, and what waits to be said.
  virtual void stop() = 0;
};

// The text to speak for these lines of plain text (code page 437): UTF-8, a line a sentence,
// a spaced title as its word.
std::string spoken_text(const std::vector<std::string>& cp437_lines);

class Voice {
 public:
  explicit Voice(Speech& speech) : speech_(speech) {}
  // A screen came (each one the front end shows).
  void show(const VideoMemory& vm);
  // The game waits for a key at the screen last shown: what it has gained since the last wait
  // is spoken.
  void waiting(const VideoMemory& vm);
  // A key the player typed, before it goes to the game.
  void key(Key key);

 private:
  Speech& speech_;
  PlainText plain_;
  std::vector<std::string> unsaid_;  // lines shown since the last wait
  std::vector<std::string> screen_;  // the screen as it was at the last wait
};

}  // namespace ky
