/*
 * Turns the session's settings into the one device the program runs on: a remote one over an
 * already open socket, or a headless one fed by a key script, with unusable settings ending in
 * fail.
 */
#include "console/device.hpp"

#include <memory>
#include <optional>

#include "console/files.hpp"
#include "console/headless.hpp"
#include "console/platform.hpp"
#include "console/remote.hpp"
#include "i18n/messages.hpp"

namespace ky {

// The session is held by reference, so a device kind set by start_outside_session is seen by the
// checks after it.
std::unique_ptr<Device> open_device() {
  ProgramServices& services = program_services();
  const Session& s = services.session();
  if (s.device == DeviceKind::none) services.start_outside_session();
  if (s.device == DeviceKind::remote) {
    if (!RemoteDevice::is_open(s.device_fd)) {
      fail(filled(tr("%s names no open socket to the device"), session_env::k_device_fd));
    }
    return std::make_unique<RemoteDevice>(s.device_fd);
  }
  // The page's device is the web build's own.
  if (s.device != DeviceKind::headless) {
    fail(filled(tr("unknown device %s in %s"), std::string(device_name(s.device)), session_env::k_device));
  }
  KeyScript script;
  if (!s.keys_path.empty()) {
    // A regular file only: a directory or FIFO in its place is refused.
    int error = 0;
    // A script over k_largest_key_script bytes is refused whole with EFBIG, never cut short.
    const std::optional<std::string> text = read_regular_file(s.keys_path, k_largest_key_script, &error);
    if (!text) fail(filled(tr("cannot read the key script %s: %s"), s.keys_path, key_script_read_error(error)));
    script = parse_key_script(*text);
    if (!script.error.empty()) fail(script.error);
  }
  // The key position and waiting keys come from the session, so a program that replaced another
  // reads on where that one stopped.
  return std::make_unique<HeadlessDevice>(std::move(script), s.shots_dir, s.key_pos, s.keys_waiting);
}

}  // namespace ky
