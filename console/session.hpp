// How the launcher set up this run: which device, the key script and shots of a headless
// run, the date to use. It travels from program to program (console/platform.hpp),
// so that the whole chain of programs that replace each other shares it; the game never
// reads it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ky {

// The device the programs of a session open (console/device.cpp).
enum class DeviceKind {
  none,      // no session: a program started by hand
  headless,  // no screen and no sound: keys from a script, screens into shots
  remote,    // the front end's window or terminal, at the other end of a socket
  page,      // the web page
};

// The names of the devices where the session travels as text; none has the empty name.
inline constexpr std::pair<DeviceKind, std::string_view> k_device_names[] = {
    {DeviceKind::none, ""},
    {DeviceKind::headless, "headless"},
    {DeviceKind::remote, "remote"},
    {DeviceKind::page, "page"},
};

constexpr std::string_view device_name(DeviceKind kind) {
  for (const auto& [k, name] : k_device_names) {
    if (k == kind) return name;
  }
  return {};
}

// The device of that name, or nothing when no device has it.
constexpr std::optional<DeviceKind> parse_device(std::string_view name) {
  for (const auto& [kind, n] : k_device_names) {
    if (n == name) return kind;
  }
  return std::nullopt;
}

// How the front end shows the game in a window or terminal run, as the launcher's options chose.
struct FrontEndOptions {
  std::string kind;  // the front end: the name of its row in frontend/front_ends.def
  bool fullscreen = false;
  int scale = 0;  // the window's starting size as a multiple of the screen; 0: as large as fits
  bool integer_scale = false;
  bool no_aspect = false;  // square pixels; else the 350 lines at the height of 480, as the old monitors showed them
  bool bell = false;       // the terminal's bell rings at a wrong answer
  std::string record;      // the file the game's keys are written into as a key script, or empty
};

struct Session {
  DeviceKind device = DeviceKind::none;
  std::string keys_path;     // headless: the key script
  std::string shots_dir;     // headless: where shots and events.log go
  std::string date;          // "mm-dd-yyyy" to use for today's date, or empty
  std::string seed;          // decimal digits: the seed of the question packs' draws, or empty
  std::size_t key_pos = 0;   // headless: how far earlier programs read the script
  std::string keys_waiting;  // headless: keys typed ahead and not yet taken, hex
  int device_fd = -1;        // remote: the socket to the front end
  // The question packs that take the place of topics (absolute paths, at most four), checked
  // by the launcher; every program that plays a topic reads them again at its start.
  std::vector<std::string> pack_files;
  // The page: the set each of pack_files came in (pack/pack.hpp's place_packs), the address's
  // packs 0 and each opening of files by the player one more. Empty: all of one set.
  std::vector<int> pack_sets;
  // A window or terminal run: read by the front end, handed on unchanged by the programs.
  FrontEndOptions front_end;
  // The programs of the installation whose launcher started the session. The game directory's
  // links may be pointed at another installation's meanwhile (its launcher mends them); the
  // session keeps to its own.
  std::string programs_dir;
};

// On the desktop the session travels in these environment variables: the platform file
// reads and writes them, the launcher and the front end set them for the programs they start.
namespace session_env {
inline constexpr const char* k_device = "KYSYMORA_DEVICE";
inline constexpr const char* k_keys = "KYSYMORA_KEYS";
inline constexpr const char* k_shots = "KYSYMORA_SHOTS";
inline constexpr const char* k_date = "KYSYMORA_DATE";
inline constexpr const char* k_seed = "KYSYMORA_SEED";
inline constexpr const char* k_key_pos = "KYSYMORA_KEY_POS";
inline constexpr const char* k_keys_waiting = "KYSYMORA_KEYS_WAITING";
inline constexpr const char* k_device_fd = "KYSYMORA_DEVICE_FD";
inline constexpr const char* k_packs = "KYSYMORA_PACKS";  // the pack files, one a line
inline constexpr const char* k_programs = "KYSYMORA_PROGRAMS";
// The front end's options: its name, a number, or "1" for a switch that is on.
inline constexpr const char* k_front_end = "KYSYMORA_FRONT_END";
inline constexpr const char* k_fullscreen = "KYSYMORA_FULLSCREEN";
inline constexpr const char* k_scale = "KYSYMORA_SCALE";
inline constexpr const char* k_integer_scale = "KYSYMORA_INTEGER_SCALE";
inline constexpr const char* k_no_aspect = "KYSYMORA_NO_ASPECT";
inline constexpr const char* k_bell = "KYSYMORA_BELL";
inline constexpr const char* k_record = "KYSYMORA_RECORD";
}  // namespace session_env

// Writes the session into this process's environment, for the programs it starts (desktop
// only; empty fields are removed).
void export_session(const Session& s);

}  // namespace ky
