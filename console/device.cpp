#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "console/cp437.hpp"
#include "console/device.hpp"
#include "console/files.hpp"
#include "console/headless.hpp"
#include "console/remote.hpp"
#include "console/session.hpp"

namespace ky {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void refuse(const std::string& message) {
  std::fprintf(stderr, "kysymora: %s\n", message.c_str());
  std::exit(2);
}

// A program started on its own, as from the game directory's command line: the launcher
// beside the shipped programs starts this same program file here, on the machine's default
// device. The game directory holds links into the shipped one, whose parent holds the
// launcher.
[[noreturn]] void start_through_launcher() {
  std::error_code ec;
  const fs::path self = fs::canonical("/proc/self/exe", ec);
  if (ec) refuse("start the game with the launcher kysymora");
  const fs::path launcher = self.parent_path().parent_path() / "kysymora";
  if (::access(launcher.c_str(), X_OK) != 0) refuse("start the game with the launcher kysymora");
  // The file as this directory names it, or else the program file itself.
  const auto name = cp437_from_utf8(self.filename().string());
  const auto local = name ? find_file(*name) : std::nullopt;
  std::string file = local ? local->string() : self.string();
  std::string launcher_arg = launcher.string();
  std::string dir_opt = "--dir";
  std::string dir = ".";
  std::string run_opt = "--run";
  char* argv[] = {launcher_arg.data(), dir_opt.data(), dir.data(), run_opt.data(), file.data(), nullptr};
  ::execv(launcher_arg.c_str(), argv);
  refuse("cannot start " + launcher_arg);
}

}  // namespace

std::unique_ptr<Device> open_device(std::string_view program) {
  (void)program;
  const Session& s = session();
  if (s.device.empty()) start_through_launcher();
  if (s.device == "remote") {
    if (s.device_fd < 0 || ::fcntl(s.device_fd, F_GETFD) < 0) {
      refuse(std::string(session_env::k_device_fd) + " names no open socket to the device");
    }
    return std::make_unique<RemoteDevice>(s.device_fd);
  }
  if (s.device != "headless") refuse("unknown device " + s.device + " in " + session_env::k_device);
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
