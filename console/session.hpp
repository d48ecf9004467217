// How the launcher set up this run: which device, the key script and shots of a headless
// run, the date to use. It travels from program to program (console/platform.hpp),
// so that the whole chain of programs that replace each other shares it; the game never
// reads it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ky {

struct Session {
  std::string device;        // "headless", "remote" (window or terminal), or empty
  std::string keys_path;     // headless: the key script
  std::string shots_dir;     // headless: where shots and events.log go
  std::string date;          // "mm-dd-yyyy" to use for today's date, or empty
  std::size_t key_pos = 0;   // headless: how far earlier programs read the script
  std::string keys_waiting;  // headless: keys typed ahead and not yet taken, hex
  int device_fd = -1;        // remote: the socket to the front end
  // The question packs that take the place of topics (absolute paths, at most four), checked
  // by the launcher; every program that plays a topic reads them again at its start.
  std::vector<std::string> pack_files;
};

// On the desktop the session travels in these environment variables: the platform file
// reads and writes them, the launcher and the front end set them for the programs they start.
namespace session_env {
inline constexpr const char* k_device = "KYSYMORA_DEVICE";
inline constexpr const char* k_keys = "KYSYMORA_KEYS";
inline constexpr const char* k_shots = "KYSYMORA_SHOTS";
inline constexpr const char* k_date = "KYSYMORA_DATE";
inline constexpr const char* k_key_pos = "KYSYMORA_KEY_POS";
inline constexpr const char* k_keys_waiting = "KYSYMORA_KEYS_WAITING";
inline constexpr const char* k_device_fd = "KYSYMORA_DEVICE_FD";
inline constexpr const char* k_packs = "KYSYMORA_PACKS";  // the pack files, one a line
}  // namespace session_env

// Writes the session into this process's environment, for the programs it starts (desktop
// only; empty fields are removed).
void export_session(const Session& s);

}  // namespace ky
