// The settings file kyasetus.30: where sound goes (the sound card or the speaker) and whether
// answers make a sound.
#pragma once

#include <string>
#include <string_view>

#include "console/console.hpp"

namespace ky {

// Where the sound goes, and whether answers make one, as the file's two codes say. A code the
// file may hold but the game has no name for is `other`: it sounds as the sound card and "ON"
// do, and the settings screen shows it as an empty field.
enum class SoundOutput { sound_card, speaker, other };
enum class SoundSwitch { on, off, other };

struct Settings {
  SoundOutput output = SoundOutput::sound_card;
  SoundSwitch sound = SoundSwitch::on;
  bool operator==(const Settings&) const = default;
};

// The settings from the items of a settings file, or the fatal error that reading them meets.
struct SettingsRead {
  Settings settings;
  std::string_view error;  // empty when the codes were read
};
SettingsRead read_settings_items(ItemReader& in);
// Reads kyasetus.30; a missing file or one with fewer than four items is a fatal error.
Settings read_settings(Console& con);
// Whether kyasetus.30 is there but damaged as the game will read it: too few items (a fatal
// error at the first answer) or a code the game has no name for (an empty field on the
// settings screen). Reads only; says nothing.
bool settings_file_damaged();
// Writes kyasetus.30 anew with the codes of the two settings (neither `other`).
void write_settings(Console& con, const Settings& settings);
// The bytes of the file for two codes: those of settings, or any others, as the tests and the
// fuzzers write them.
std::string settings_file_bytes(std::string_view output_code, std::string_view sound_code);
std::string settings_file_bytes(const Settings& settings);

}  // namespace ky
