#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "console/device.hpp"
#include "console/headless.hpp"
#include "console/session.hpp"

namespace ky {

std::unique_ptr<Device> open_device(std::string_view program) {
  (void)program;
  const Session& s = session();
  KeyScript script;
  if (!s.keys_path.empty()) {
    std::ifstream in(s.keys_path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "kysymora: cannot read the key script %s\n", s.keys_path.c_str());
      std::exit(2);
    }
    script = parse_key_script(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    if (!script.error.empty()) {
      std::fprintf(stderr, "kysymora: %s\n", script.error.c_str());
      std::exit(2);
    }
  }
  return std::make_unique<HeadlessDevice>(std::move(script), s.shots_dir, s.key_pos,
                                          HeadlessDevice::decode_hex(s.keys_waiting));
}

}  // namespace ky
