// Key scripts: the keys of a headless run, typed one at a time as the program waits.
//
// UTF-8 text; a character is one key press of its code page 437 byte, a line break is
// Enter, {NAME} a special key ({ENTER} {ESC} {BS} {TAB} {F1}..{F12} {UP} {DOWN} {LEFT}
// {RIGHT} {HOME} {END} {PGUP} {PGDN} {INS} {DEL} {SHIFT+TAB}), {{ a "{". {AHEAD} types the
// key after it as soon as the key before it has been taken; {SHOT NAME} records the screen
// the next time the program waits for a key. {DATE MM-DD-YYYY}, before every key and shot,
// is the date of the run that the script replays (a game recorded with --record); {SEED N}
// there, the seed its packs' draws were made by, so that a recorded game of a pool replays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/keys.hpp"

namespace ky {

// Four bytes: a script may hold millions of keys, and every program of a run holds it whole.
struct ScriptItem {
  enum class Kind : std::uint8_t { key, shot };
  Kind kind = Kind::key;
  bool ahead = false;
  Key key;  // of a key item
};

struct KeyScript {
  std::vector<ScriptItem> items;
  std::string date;  // "mm-dd-yyyy" of a {DATE}, or empty
  std::optional<std::uint64_t> seed;  // of a {SEED}
  // The names of the shot items, each with its item's index, in the order of the items.
  std::vector<std::pair<std::size_t, std::string>> shots;
  std::string error;  // empty when the script is good

  // The name of the shot at items[index].
  [[nodiscard]] std::string_view shot_name(std::size_t index) const;
};

KeyScript parse_key_script(std::string_view utf8);
// A good script written out again: read back, it gives the same items.
std::string print_key_script(const KeyScript& script);

// A key as the script writes it, so that parse_key_script reads it back as that key: a
// character as its UTF-8, Enter as a line break, a special key as its {NAME}. Empty for a
// function or cursor key that has no name.
std::string key_script_text(Key key);

// The largest key script read: some hundred times any game's, yet held whole in little memory.
inline constexpr std::size_t k_largest_key_script = std::size_t{16} << 20;
// Why a key script could not be read, from the error of read_regular_file.
std::string key_script_read_error(int error);

}  // namespace ky
