// Writes the settings file kyasetus.30 that ships with the game, with the same code that
// the settings screen writes it with.
//
// Usage: ky_settings_file OUTPUT DEVICE SOUND
#include <cstdio>
#include <fstream>

#include "game/settings.hpp"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: ky_settings_file OUTPUT DEVICE SOUND\n");
    return 2;
  }
  const std::string bytes = ky::settings_file_bytes(argv[2], argv[3]);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "ky_settings_file: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
