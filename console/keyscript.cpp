/*
 * Turns key script text into items and items back into text. parse_key_script goes through the
 * bytes once and returns at the first fault with error set and the items read so far still in
 * place, so error must be looked at before the items are used. Shot names stand apart from the
 * items, in a list ordered by item index that shot_name searches. Reading and printing share one
 * table of named keys, which keeps the two directions in step.
 */
#include "console/keyscript.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/cp437.hpp"
#include "console/dos_date.hpp"
#include "console/keys.hpp"
#include "console/session.hpp"
#include "i18n/messages.hpp"

namespace ky {

namespace {

struct Named {
  const char* name;
  Key key;
};

// Names match exactly, letter case included. Printing takes the first entry that has the key, so a
// second name for a key would be read but not written. F1 to F10 count up from 59, so F10 is 68;
// F11 and F12 have codes of their own.
constexpr Named k_named_keys[] = {
    {"ENTER", Key::of(keys::k_enter)},
    {"ESC", Key::of(keys::k_esc)},
    {"BS", Key::of(keys::k_backspace)},
    {"TAB", Key::of(keys::k_tab)},
    {"F1", Key::extended(keys::k_f1)},
    {"F2", Key::extended(keys::k_f1 + 1)},
    {"F3", Key::extended(keys::k_f1 + 2)},
    {"F4", Key::extended(keys::k_f1 + 3)},
    {"F5", Key::extended(keys::k_f1 + 4)},
    {"F6", Key::extended(keys::k_f1 + 5)},
    {"F7", Key::extended(keys::k_f1 + 6)},
    {"F8", Key::extended(keys::k_f1 + 7)},
    {"F9", Key::extended(keys::k_f1 + 8)},
    {"F10", Key::extended(keys::k_f1 + 9)},
    {"F11", Key::extended(keys::k_f11)},
    {"F12", Key::extended(keys::k_f12)},
    {"UP", Key::extended(keys::k_up)},
    {"DOWN", Key::extended(keys::k_down)},
    {"LEFT", Key::extended(keys::k_left)},
    {"RIGHT", Key::extended(keys::k_right)},
    {"HOME", Key::extended(keys::k_home)},
    {"END", Key::extended(keys::k_end)},
    {"PGUP", Key::extended(keys::k_pgup)},
    {"PGDN", Key::extended(keys::k_pgdn)},
    {"INS", Key::extended(keys::k_ins)},
    {"DEL", Key::extended(keys::k_del)},
    {"SHIFT+TAB", Key::extended(keys::k_shift_tab)},
};

// The name is passed to write_shot together with the shots directory. No slash or backslash gets
// through, and "." and ".." need their own test because the dot is allowed.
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

// The view points into the script's own string and lasts only as long as that does; an index that
// is no shot gives an empty view.
std::string_view KeyScript::shot_name(std::size_t index) const {
  // The search needs shots sorted by index, which holds because the parser appends them as items
  // grows. With shots at 2 and 5, index 3 lands on the entry for 5, and the comparison below turns
  // that into no name.
  const auto it = std::lower_bound(shots.begin(), shots.end(), index,
                                   [](const std::pair<std::size_t, std::string>& shot, std::size_t i) { return shot.first < i; });
  return it != shots.end() && it->first == index ? std::string_view(it->second) : std::string_view();
}

namespace {

// A character of the script that no key types, shown by its code as well: it may be a
// control character or no character at all. Each fault names its place by its byte offset.
std::string no_key_error(std::string_view s, std::size_t start, std::size_t end, char32_t u) {
  char code[16];
  // Only the first byte is named, since bytes that do not decode make up no character to show.
  if (not_utf8(s, start, end, u)) {
    std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(s[start]));
    return filled(tr("the byte %s at byte offset %zu of the key script is not UTF-8"), std::string(code), start);
  }
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(u));
  // A control character is given by its code alone, so that the message never carries it raw to a
  // terminal.
  const bool control = u < 0x20 || (u >= 0x7F && u < 0xA0);
  if (control) return filled(tr("the character %s at byte offset %zu of the key script has no key"), std::string(code), start);
  return filled(tr("the character \"%s\" %s at byte offset %zu of the key script has no key"),
                std::string(s.substr(start, end - start)), std::string(code), start);
}

}  // namespace

KeyScript parse_key_script(std::string_view s) {
  KeyScript script;
  bool ahead = false;
  // The mark holds for one key: {AHEAD}ab gives a with ahead set and b without.
  auto add_key = [&](Key key) {
    script.items.push_back(ScriptItem{ScriptItem::Kind::key, ahead, key});
    ahead = false;
  };
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    // Only the CR is skipped; the LF is read on the next turn, so a CR LF makes one Enter. A CR on
    // its own falls through to the end of the loop and is refused there as a control character.
    if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      ++i;
      continue;
    }
    if (c == '\n') {
      add_key(Key::of(keys::k_enter));
      ++i;
      continue;
    }
    if (c == '{') {
      // Tested before the search for a closing brace, or "{{" would be read as the start of a
      // name.
      if (i + 1 < s.size() && s[i + 1] == '{') {
        add_key(Key::of('{'));
        i += 2;
        continue;
      }
      const std::size_t open = i;
      const std::size_t close = s.find('}', i);
      if (close == std::string_view::npos) {
        script.error = filled(tr("an unclosed { at byte offset %zu of the key script"), open);
        return script;
      }
      const std::string_view name = s.substr(i + 1, close - i - 1);
      // A NUL would end the name where the messages show it.
      if (const std::size_t nul = name.find('\0'); nul != std::string_view::npos) {
        // i still stands on the opening brace, so the name begins at i + 1 and the NUL is nul
        // bytes further on.
        script.error = no_key_error(s, i + 1 + nul, i + 2 + nul, 0);
        return script;
      }
      // From here i is past the closing brace, so the branches below go on without moving it;
      // messages use open for the place.
      i = close + 1;
      if (name.substr(0, 5) == "DATE ") {
        const std::string_view date = name.substr(5);
        // Only items, a pending mark or an earlier date stand in the way, so {DATE} and {SEED} may
        // come in either order.
        if (!script.items.empty() || ahead || !script.date.empty()) {
          script.error = filled(tr("{%s} belongs once at the start of the key script"), std::string(name));
          return script;
        }
        if (!valid_dos_date(date)) {
          script.error = filled(tr("{DATE} wants a day from 1980 to 2099 as MM-DD-YYYY, not %s"), std::string(date));
          return script;
        }
        script.date = date;
        continue;
      }
      if (name.substr(0, 5) == "SEED ") {
        if (!script.items.empty() || ahead || script.seed) {
          script.error = filled(tr("{%s} belongs once at the start of the key script"), std::string(name));
          return script;
        }
        const auto seed = session_kind::seed::parse(name.substr(5));
        if (!seed || !*seed) {
          script.error = session_kind::seed::malformed("{SEED}", name.substr(5));
          return script;
        }
        script.seed = *seed;
        continue;
      }
      if (name == "AHEAD") {
        ahead = true;
        continue;
      }
      if (name.substr(0, 5) == "SHOT ") {
        const std::string_view shot = name.substr(5);
        if (!valid_shot_name(shot)) {
          script.error = filled(tr("a shot name may hold only letters, digits, '-', '_' and '.': {%s} at byte offset %zu "
                                   "of the key script"),
                                std::string(name), open);
          return script;
        }
        if (ahead) {
          script.error = filled(tr("{AHEAD} must stand before a key, not before {%s} at byte offset %zu of the key script"),
                                std::string(name), open);
          return script;
        }
        // The size is taken before the item is added, so it is the index the shot is about to get:
        // after three keys, the shot is items[3].
        script.shots.emplace_back(script.items.size(), std::string(shot));
        script.items.push_back(ScriptItem{ScriptItem::Kind::shot, false, Key{}});
        continue;
      }
      bool known = false;
      for (const Named& n : k_named_keys) {
        if (name == n.name) {
          add_key(n.key);
          known = true;
          break;
        }
      }
      if (!known) {
        script.error = filled(tr("unknown key {%s} at byte offset %zu of the key script"), std::string(name), open);
        return script;
      }
      continue;
    }
    // Tab has to be taken here, because the test below refuses every character under the space.
    if (c == '\t') {
      add_key(Key::of(keys::k_tab));
      ++i;
      continue;
    }
    const std::size_t start = i;
    const char32_t u = next_utf8(s, i);
    const auto b = cp437_from_unicode(u);
    // The range test stands beside the code page lookup so that a control character is refused
    // whatever the lookup gives. For é, two bytes of UTF-8, i moves by two and the key is byte
    // 0x82.
    if (!b || u < ' ' || not_utf8(s, start, i, u)) {
      script.error = no_key_error(s, start, i, u);
      return script;
    }
    add_key(Key::of(static_cast<char>(*b)));
  }
  // A mark still pending here was never used up by add_key.
  if (ahead) script.error = tr("{AHEAD} at the end of the key script has no key after it");
  return script;
}

std::string key_script_text(Key key) {
  // Enter and the brace go before the table: Enter would otherwise come out as {ENTER}, and a
  // single brace would open a name when read back.
  if (key == Key::of(keys::k_enter)) return "\n";
  if (key == Key::of('{')) return "{{";
  for (const Named& n : k_named_keys) {
    if (key == n.key) return "{" + std::string(n.name) + "}";
  }
  if (key.is_extended()) return {};
  std::string out;
  append_utf8(out, k_cp437_unicode[key.byte]);
  return out;
}

std::string key_script_read_error(int error) {
  // These codes stand for what the file turned out to be, and the system's own words for them,
  // such as "No such device", would puzzle the reader.
  switch (error) {
    case EISDIR: return tr("a directory, not a file");
    case ENODEV: return tr("not a regular file");
    case EFBIG: return tr("larger than a key script can be (16 MiB)");
    default: return std::strerror(error);
  }
}

// The date and seed come first because the parser refuses them after any item. A seed of 7, an a
// marked ahead and a shot named s give {SEED 7}{AHEAD}a{SHOT s}.
std::string print_key_script(const KeyScript& script) {
  std::string out;
  if (!script.date.empty()) out += "{DATE " + script.date + "}";
  if (script.seed) out += "{SEED " + std::to_string(*script.seed) + "}";
  for (std::size_t i = 0; i < script.items.size(); ++i) {
    const ScriptItem& item = script.items[i];
    if (item.kind == ScriptItem::Kind::shot) {
      out += "{SHOT " + std::string(script.shot_name(i)) + "}";
      continue;
    }
    if (item.ahead) out += "{AHEAD}";
    out += key_script_text(item.key);
  }
  return out;
}

}  // namespace ky
