// The console: every operation through which the programs reach the screen, keyboard,
// speaker, files and other programs. Its verbs are the programs' own words for them.
//
// Texts passed in and out are code page 437 bytes. Rows and columns count from 1.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/cp437.hpp"
#include "console/device.hpp"
#include "console/draw.hpp"
#include "console/item_reader.hpp"
#include "console/keys.hpp"
#include "console/music.hpp"
#include "console/text.hpp"
#include "console/video.hpp"

namespace ky {

class Console {
 public:
  Console(Device& device, std::string_view program);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Screen.
  void select_graphics();
  void select_text();
  void set_colour(int fg, int bg);
  void clear();
  void locate(int row, int col);
  void print(std::string_view text);         // ends the line
  void print_inline(std::string_view text);  // leaves the cursor behind the text
  void print_number(float value);            // " 5 " and the line end
  void draw(std::string_view commands);

  // Keyboard.
  std::optional<Key> poll_key();
  void discard_keys();
  Key wait_key();
  // A choice key loop: discards waiting keys, then waits until a key whose upper-case form
  // is one of `accepted` arrives, and returns that upper-case key. Other keys do nothing.
  char choose(std::string_view accepted);
  // Prints the prompt, reads a line with echo and returns its one item; a line with more
  // than one item gets "Redo from start" and is read again.
  std::string read_line(std::string_view prompt);

  // Sound.
  void play(std::string_view music);
  // Rings the bell of the player's terminal where the player asked for it; nothing else.
  void bell();

  // Date and files.
  std::string today();  // "mm-dd-yyyy"
  // A text file opened for reading items: fatal when it cannot be opened or is no regular file.
  ItemReader open_input(std::string_view name);
  // Writes a file anew under a name matched regardless of letter case, so that at every
  // moment the directory holds the old file or the new one whole. Fatal when none exists or
  // the write fails, with the failure's cause.
  void replace_file(std::string_view name, std::string_view bytes);

  // Programs.
  void run_command(std::string_view command_line);
  [[noreturn]] void replace_program(std::string_view file);
  // What this program hands the next one of its chain besides what its device hands on, as
  // replace_program gives it the session: a seeded run's question draws go on from here.
  std::function<void(Session& next)> before_exec;
  [[noreturn]] void end_program(int status);
  [[noreturn]] void fatal(std::string_view message);

  VideoMemory& video() { return vm_; }
  [[nodiscard]] const VideoMemory& video() const { return vm_; }
  Device& device() { return device_; }
  [[nodiscard]] const Pen& pen() const { return pen_; }

 private:
  void put_char(unsigned char ch);
  void line_end();
  void scroll_up();
  void changed() { ++vm_.generation; }

  Device& device_;
  VideoMemory vm_;
  Pen pen_;
  MusicState music_;
  // Whether every pixel is background since the last clear, so that clearing a clear
  // screen again costs nothing.
  bool pixels_clear_ = true;
  // Where each echoed character of the line being read stands, for Backspace.
  std::vector<std::pair<int, int>> echo_;
};

// The date the programs of this run see as today, "mm-dd-yyyy": the session's (the launcher's
// --date or a replayed recording's), else the day by the clock.
std::string run_date();

}  // namespace ky
