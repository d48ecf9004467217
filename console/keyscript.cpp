#include "console/keyscript.hpp"

#include <cstring>

#include "console/cp437.hpp"
#include "console/dos_date.hpp"
#include "console/keys.hpp"

namespace ky {

namespace {

struct Named {
  const char* name;
  std::string key;
};

const std::vector<Named>& named_keys() {
  static const std::vector<Named> table = [] {
    std::vector<Named> t = {
        {"ENTER", "\r"},
        {"ESC", "\x1b"},
        {"BS", "\b"},
        {"TAB", "\t"},
        {"F11", keys::extended(keys::k_f11)},
        {"F12", keys::extended(keys::k_f12)},
        {"UP", keys::extended(keys::k_up)},
        {"DOWN", keys::extended(keys::k_down)},
        {"LEFT", keys::extended(keys::k_left)},
        {"RIGHT", keys::extended(keys::k_right)},
        {"HOME", keys::extended(keys::k_home)},
        {"END", keys::extended(keys::k_end)},
        {"PGUP", keys::extended(keys::k_pgup)},
        {"PGDN", keys::extended(keys::k_pgdn)},
        {"INS", keys::extended(keys::k_ins)},
        {"DEL", keys::extended(keys::k_del)},
        {"SHIFT+TAB", keys::extended(keys::k_shift_tab)},
    };
    static const char* f[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};
    for (int i = 0; i < 10; ++i) t.push_back({f[i], keys::extended(static_cast<unsigned char>(keys::k_f1 + i))});
    return t;
  }();
  return table;
}

bool valid_shot_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

KeyScript parse_key_script(std::string_view s) {
  KeyScript script;
  bool ahead = false;
  auto add_key = [&](std::string key) {
    script.items.push_back({ScriptItem::Kind::key, std::move(key), ahead, {}});
    ahead = false;
  };
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      ++i;
      continue;
    }
    if (c == '\n') {
      add_key("\r");
      ++i;
      continue;
    }
    if (c == '{') {
      if (i + 1 < s.size() && s[i + 1] == '{') {
        add_key("{");
        i += 2;
        continue;
      }
      const std::size_t close = s.find('}', i);
      if (close == std::string_view::npos) {
        script.error = "an unclosed { in the key script";
        return script;
      }
      const std::string_view name = s.substr(i + 1, close - i - 1);
      i = close + 1;
      if (name.substr(0, 5) == "DATE ") {
        const std::string_view date = name.substr(5);
        if (!script.items.empty() || ahead || !script.date.empty()) {
          script.error = "{" + std::string(name) + "} belongs once at the start of the key script";
          return script;
        }
        if (!valid_dos_date(date)) {
          script.error = "{DATE} wants a day from 1980 to 2099 as MM-DD-YYYY, not " + std::string(date);
          return script;
        }
        script.date = date;
        continue;
      }
      if (name == "AHEAD") {
        ahead = true;
        continue;
      }
      if (name.substr(0, 5) == "SHOT ") {
        const std::string_view shot = name.substr(5);
        if (!valid_shot_name(shot)) {
          script.error = "a shot name may hold only letters, digits, '-', '_' and '.': {" + std::string(name) + "}";
          return script;
        }
        if (ahead) {
          script.error = "{AHEAD} must stand before a key, not before {" + std::string(name) + "}";
          return script;
        }
        script.items.push_back({ScriptItem::Kind::shot, {}, false, std::string(shot)});
        continue;
      }
      bool known = false;
      for (const Named& n : named_keys()) {
        if (name == n.name) {
          add_key(n.key);
          known = true;
          break;
        }
      }
      if (!known) {
        script.error = "unknown key {" + std::string(name) + "} in the key script";
        return script;
      }
      continue;
    }
    if (c == '\t') {
      add_key("\t");
      ++i;
      continue;
    }
    const std::size_t start = i;
    const char32_t u = next_utf8(s, i);
    const auto b = cp437_from_unicode(u);
    if (!b || u < ' ') {
      script.error = "the character '" + std::string(s.substr(start, i - start)) + "' of the key script has no key";
      return script;
    }
    add_key(std::string(1, static_cast<char>(*b)));
  }
  if (ahead) script.error = "{AHEAD} at the end of the key script has no key after it";
  return script;
}

std::string key_script_text(std::string_view key) {
  if (key == "\r") return "\n";
  if (key == "{") return "{{";
  for (const Named& n : named_keys()) {
    if (key == n.key) return "{" + std::string(n.name) + "}";
  }
  // A lone 0 is no key: byte 0 only begins a two-byte one.
  if (key.size() != 1 || key[0] == '\0') return {};
  std::string out;
  append_utf8(out, k_cp437_unicode[static_cast<unsigned char>(key[0])]);
  return out;
}

}  // namespace ky
