// The key-script parser: any text gives keys or one error, never both half-done.
#include <cstddef>
#include <cstdint>
#include <string_view>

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
  return 0;
}
