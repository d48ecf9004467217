#include "console/device.hpp"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "console/headless.hpp"
#include "console/program_services.hpp"
#include "console/remote.hpp"

namespace ky {

namespace {

[[noreturn]] void refuse(const std::string& message) {
  std::fprintf(stderr, "kysymora: %s\n", message.c_str());
  leave_program(2);
}

}  // namespace

std::unique_ptr<Device> open_device(std::string_view program) {
  (void)program;
  ProgramServices& services = program_services();
  const Session& s = services.session();
  if (s.device.empty()) services.start_outside_session();
  if (s.device == "remote") {
    if (!RemoteDevice::is_open(s.device_fd)) {
      refuse(std::string(session_env::k_device_fd) + " names no open socket to the device");
    }
    return std::make_unique<RemoteDevice>(s.device_fd);
  }
  if (s.device != "headless") refuse("unknown device " + s.device + " in " + session_env::k_device);
  KeyScript script;
  if (!s.keys_path.empty()) {
    std::ifstream in(s.keys_path, std::ios::binary);
    if (!in) refuse("cannot read the key script " + s.keys_path);
    script = parse_key_script(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    if (!script.error.empty()) refuse(script.error);
  }
  return std::make_unique<HeadlessDevice>(std::move(script), s.shots_dir, s.key_pos,
                                          HeadlessDevice::decode_hex(s.keys_waiting));
}

}  // namespace ky
