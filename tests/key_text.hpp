// Keys in the tests are written as a key script writes them ("a{UP}\n"): to say which keys a
// test wants, and to show the keys it got when they differ.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.hpp"
#include "console/keyscript.hpp"

namespace ky {

// How GoogleTest shows a key.
inline void PrintTo(Key key, std::ostream* os) {
  const std::string text = key_script_text(key);
  if (text == "\n") {
    *os << "{ENTER}";
  } else if (text.empty()) {
    *os << "{scan " << static_cast<int>(key.scan) << "}";
  } else {
    *os << text;
  }
}

namespace test {

// The keys of a key script ("a{UP}\n"), the shots left out.
inline std::vector<Key> keys_in(std::string_view script) {
  std::vector<Key> out;
  for (const ScriptItem& item : parse_key_script(script).items) {
    if (item.kind == ScriptItem::Kind::key) out.push_back(item.key);
  }
  return out;
}

// Keys as a key script writes them.
template <class Keys>
std::string script_text(const Keys& keys) {
  std::string out;
  for (const Key key : keys) out += key_script_text(key);
  return out;
}

}  // namespace test
}  // namespace ky
