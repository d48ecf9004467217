// The key-script parser: any text gives keys or one error, never both half-done; a good
// script written back as a game's record writes it reads as the same script.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/dos_date.hpp"
#include "console/keyscript.hpp"
#include "fuzz/fuzz_device.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ky::KeyScript script = ky::parse_key_script(text);
  for (const ky::ScriptItem& item : script.items) {
    if (item.kind == ky::ScriptItem::Kind::key) {
      // A key is one byte, or 0 and a scan code.
      ky::fuzz::expect(item.key.size() == 1 || (item.key.size() == 2 && item.key[0] == '\0'), "key of one or two bytes");
      ky::fuzz::expect(item.shot.empty(), "a key has no shot name");
    } else {
      // Shot names become file names in the shots directory.
      ky::fuzz::expect(!item.shot.empty() && item.shot != "." && item.shot != "..", "usable shot name");
      ky::fuzz::expect(item.shot.find('/') == std::string::npos, "shot name without a slash");
      ky::fuzz::expect(!item.ahead, "a shot is not typed ahead");
    }
  }
  if (!script.error.empty()) return 0;
  ky::fuzz::expect(script.date.empty() || ky::valid_dos_date(script.date), "a date a DOS clock holds");
  std::string written = script.date.empty() ? std::string() : "{DATE " + script.date + "}";
  for (const ky::ScriptItem& item : script.items) {
    if (item.kind == ky::ScriptItem::Kind::shot) {
      written += "{SHOT " + item.shot + "}";
    } else {
      const std::string key = ky::key_script_text(item.key);
      ky::fuzz::expect(!key.empty(), "every key of a script can be written");
      written += (item.ahead ? "{AHEAD}" : "") + key;
    }
  }
  const ky::KeyScript again = ky::parse_key_script(written);
  ky::fuzz::expect(again.error.empty() && again.date == script.date && again.items.size() == script.items.size(),
                   "a script written back reads the same");
  for (std::size_t i = 0; i < again.items.size(); ++i) {
    const ky::ScriptItem& a = again.items[i];
    const ky::ScriptItem& b = script.items[i];
    ky::fuzz::expect(a.kind == b.kind && a.key == b.key && a.ahead == b.ahead && a.shot == b.shot,
                     "a script written back has the same items");
  }
  return 0;
}
