// The settings file kyasetus.30: where sound goes (the sound card or the speaker) and whether
// answers make a sound.
#pragma once

#include <string>
#include <string_view>

#include "console/console.hpp"

namespace ky {

struct Settings {
  std::string output;  // "SB" (the sound card) or "PC" (the speaker); other codes are passed on unchanged
  std::string sound;   // "ON" or "OFF"
};

// The two codes from the items of a settings file, or the fatal error that reading them meets.
struct SettingsRead {
  Settings settings;
  std::string_view error;  // empty when the codes were read
};
SettingsRead read_settings_items(ItemReader& in);
// Reads kyasetus.30; a missing file or one with fewer than four items is a fatal error.
Settings read_settings(Console& con);
// Writes kyasetus.30 anew with the two codes.
void write_settings(Console& con, std::string_view output, std::string_view sound);
// The bytes of the file for the two codes.
std::string settings_file_bytes(std::string_view output, std::string_view sound);

}  // namespace ky
