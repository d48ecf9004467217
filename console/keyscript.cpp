#include "console/keyscript.hpp"

#include <cstring>

#include "console/cp437.hpp"
#include "console/keys.hpp"
#include "i18n/messages.hpp"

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
        script.error = tr("an unclosed { in the key script");
        return script;
      }
      const std::string_view name = s.substr(i + 1, close - i - 1);
      i = close + 1;
      if (name == "AHEAD") {
        ahead = true;
        continue;
      }
      if (name.substr(0, 5) == "SHOT ") {
        const std::string_view shot = name.substr(5);
        if (!valid_shot_name(shot)) {
          script.error = filled(tr("a shot name may hold only letters, digits, '-', '_' and '.': {%s}"), std::string(name));
          return script;
        }
        if (ahead) {
          script.error = filled(tr("{AHEAD} must stand before a key, not before {%s}"), std::string(name));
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
        script.error = filled(tr("unknown key {%s} in the key script"), std::string(name));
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
      script.error = filled(tr("the character '%s' of the key script has no key"), std::string(s.substr(start, i - start)));
      return script;
    }
    add_key(std::string(1, static_cast<char>(*b)));
  }
  if (ahead) script.error = tr("{AHEAD} at the end of the key script has no key after it");
  return script;
}

}  // namespace ky
