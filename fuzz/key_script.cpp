// The key-script parser: any text gives keys or one error, never both half-done; a good script
// printed and parsed again (as a game's record writes it) gives the same date and items, and
// its keys are the bytes the keyboard's table gives.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/dos_date.hpp"
#include "console/keys.hpp"
#include "console/keyscript.hpp"
#include "fuzz/fuzz_device.hpp"

namespace {

namespace keys = ky::keys;
using ky::Key;

// The keys by name, from the keyboard's own codes: what each {NAME} must type.
struct Reference {
  const char* name;
  ky::Key key;
};
const Reference k_reference[] = {
    {"ENTER", Key::of(keys::k_enter)},  {"ESC", Key::of(keys::k_esc)},
    {"BS", Key::of(keys::k_backspace)}, {"TAB", Key::of(keys::k_tab)},
    {"UP", Key::extended(keys::k_up)},        {"DOWN", Key::extended(keys::k_down)},
    {"LEFT", Key::extended(keys::k_left)},    {"RIGHT", Key::extended(keys::k_right)},
    {"HOME", Key::extended(keys::k_home)},    {"END", Key::extended(keys::k_end)},
    {"PGUP", Key::extended(keys::k_pgup)},    {"PGDN", Key::extended(keys::k_pgdn)},
    {"INS", Key::extended(keys::k_ins)},      {"DEL", Key::extended(keys::k_del)},
    {"F1", Key::extended(keys::k_f1)},        {"F5", Key::extended(keys::k_f1 + 4)},
    {"F10", Key::extended(keys::k_f1 + 9)},   {"F11", Key::extended(keys::k_f11)},
    {"F12", Key::extended(keys::k_f12)},
};

// Every {NAME} of the text that the reference knows types the reference's key.
void expect_named_keys(std::string_view text) {
  for (const Reference& r : k_reference) {
    if (text.find("{" + std::string(r.name) + "}") == std::string_view::npos) continue;
    const ky::KeyScript one = ky::parse_key_script("{" + std::string(r.name) + "}");
    ky::fuzz::expect(one.error.empty() && one.items.size() == 1 && one.items[0].key == r.key,
                     "a named key types the keyboard's code for it");
  }
}

bool same_items(const ky::KeyScript& a, const ky::KeyScript& b) {
  if (a.items.size() != b.items.size()) return false;
  for (std::size_t i = 0; i < a.items.size(); ++i) {
    const ky::ScriptItem& x = a.items[i];
    const ky::ScriptItem& y = b.items[i];
    if (x.kind != y.kind || x.ahead != y.ahead || x.key != y.key || a.shot_name(i) != b.shot_name(i)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ky::KeyScript script = ky::parse_key_script(text);
  if (!script.error.empty()) return 0;
  for (std::size_t i = 0; i < script.items.size(); ++i) {
    const ky::ScriptItem& item = script.items[i];
    if (item.kind == ky::ScriptItem::Kind::key) {
      ky::fuzz::expect(item.key != Key::extended(0), "a key is a character or a scan code");
      ky::fuzz::expect(script.shot_name(i).empty(), "a key has no shot name");
    } else {
      // Shot names become file names in the shots directory.
      const std::string_view shot = script.shot_name(i);
      ky::fuzz::expect(!shot.empty() && shot != "." && shot != "..", "usable shot name");
      ky::fuzz::expect(shot.find('/') == std::string_view::npos, "shot name without a slash");
      ky::fuzz::expect(!item.ahead, "a shot is not typed ahead");
    }
  }
  ky::fuzz::expect(script.date.empty() || ky::valid_dos_date(script.date), "a date a DOS clock holds");
  for (const ky::ScriptItem& item : script.items) {
    if (item.kind == ky::ScriptItem::Kind::key) {
      ky::fuzz::expect(!ky::key_script_text(item.key).empty(), "every key of a script can be written");
    }
  }
  const ky::KeyScript again = ky::parse_key_script(ky::print_key_script(script));
  ky::fuzz::expect(again.error.empty() && again.date == script.date && same_items(script, again),
                   "a script printed and parsed again is the same");
  expect_named_keys(text);
  return 0;
}
