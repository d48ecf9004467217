// Key scripts: the keys of a headless run, typed one at a time as the program waits.
//
// UTF-8 text; a character is one key press of its code page 437 byte, a line break is
// Enter, {NAME} a special key ({ENTER} {ESC} {BS} {TAB} {F1}..{F12} {UP} {DOWN} {LEFT}
// {RIGHT} {HOME} {END} {PGUP} {PGDN} {INS} {DEL} {SHIFT+TAB}), {{ a "{". {AHEAD} types the
// key after it as soon as the key before it has been taken; {SHOT NAME} records the screen
// the next time the program waits for a key. {DATE MM-DD-YYYY}, before every key and shot,
// is the date of the run that the script replays (a game recorded with --record).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

struct ScriptItem {
  enum class Kind { key, shot };
  Kind kind = Kind::key;
  std::string key;  // one byte, or 0 and a scan code
  bool ahead = false;
  std::string shot;  // the shot's name
};

struct KeyScript {
  std::vector<ScriptItem> items;
  std::string date;   // "mm-dd-yyyy" of a {DATE}, or empty
  std::string error;  // empty when the script is good
};

KeyScript parse_key_script(std::string_view utf8);

// A key as the script writes it, so that parse_key_script reads it back as that key: a
// character as its UTF-8, Enter as a line break, a special key as its {NAME}. Empty for a
// two-byte key that has no name.
std::string key_script_text(std::string_view key);

// The largest key script read: far beyond any game, short of a file that never ends.
inline constexpr std::size_t k_largest_key_script = std::size_t{1} << 30;

}  // namespace ky
