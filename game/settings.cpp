#include "game/settings.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "console/files.hpp"

namespace ky {

namespace {

constexpr std::string_view k_file_name = "kyasetus.30";
// The writer's spelling; the name matches the readers' regardless of case.
constexpr std::string_view k_written_name = "KYASETUS.30";
constexpr std::size_t k_zone_width = 14;

// Print zones: each item after a comma starts at the next multiple of 14 columns beyond the
// column reached, so an item of 14 or more characters pushes the next one a zone further.
void pad_to_next_zone(std::string& line) { line.append(k_zone_width - line.size() % k_zone_width, ' '); }

// The codes of the file, read and written only through these rows.
constexpr std::pair<SoundOutput, std::string_view> k_output_codes[] = {
    {SoundOutput::sound_card, "SB"},
    {SoundOutput::speaker, "PC"},
};
constexpr std::pair<SoundSwitch, std::string_view> k_sound_codes[] = {
    {SoundSwitch::on, "ON"},
    {SoundSwitch::off, "OFF"},
};

template <typename Value, std::size_t n>
Value value_of(const std::pair<Value, std::string_view> (&codes)[n], std::string_view code) {
  for (const auto& [value, c] : codes) {
    if (c == code) return value;
  }
  return Value::other;
}

template <typename Value, std::size_t n>
std::string_view code_of(const std::pair<Value, std::string_view> (&codes)[n], Value value) {
  for (const auto& [v, code] : codes) {
    if (v == value) return code;
  }
  return {};
}

}  // namespace

SettingsRead read_settings_items(ItemReader& in) {
  // Line 1 reads as one item, and line 2 begins with an empty one; neither is used.
  std::optional<std::string> items[4];
  for (auto& item : items) {
    item = in.next();
    if (!item) return {{}, stop_message(in.stop())};
  }
  return {{value_of(k_output_codes, *items[2]), value_of(k_sound_codes, *items[3])}, {}};
}

Settings read_settings(Console& con) {
  ItemReader in = con.open_input(k_file_name);
  SettingsRead read = read_settings_items(in);
  if (!read.error.empty()) con.fatal(read.error);
  return read.settings;
}

bool settings_file_damaged() {
  const auto path = find_file(k_file_name);
  std::unique_ptr<ByteSource> source = path ? open_regular_file(*path) : nullptr;
  // A missing file stays the game's own fatal error, said where the game meets it.
  if (!source) return false;
  ItemReader in(std::move(source));
  const SettingsRead read = read_settings_items(in);
  return !read.error.empty() || read.settings.output == SoundOutput::other || read.settings.sound == SoundSwitch::other;
}

std::string settings_file_bytes(std::string_view output_code, std::string_view sound_code) {
  // Line 1: an empty item, the two codes and an empty item in print zones.
  std::string bytes;
  pad_to_next_zone(bytes);
  bytes += output_code;
  pad_to_next_zone(bytes);
  bytes += sound_code;
  pad_to_next_zone(bytes);
  bytes += "\r\n";
  // Line 2: the same four items quoted and separated by commas.
  bytes += "\"\",\"";
  bytes += output_code;
  bytes += "\",\"";
  bytes += sound_code;
  bytes += "\",\"\"\r\n";
  return bytes;
}

std::string settings_file_bytes(const Settings& settings) {
  return settings_file_bytes(code_of(k_output_codes, settings.output), code_of(k_sound_codes, settings.sound));
}

void write_settings(Console& con, const Settings& settings) {
  // Never delete first: the new file is renamed over the old one, so the settings survive a
  // stop at any moment. A missing file stays the fatal error it always was.
  con.replace_file(k_written_name, settings_file_bytes(settings));
}

}  // namespace ky
