/*
 * Encodes a text with libqrencode into a square grid of modules and turns such a grid into lines
 * of terminal text. The grid from modules and the choice from drawing_for_terminal both go to
 * terminal_lines, which prints nothing itself. No state is kept between calls, but choosing the
 * drawing switches the process's locale for a moment.
 */
#include "qr/terminal_qr.hpp"

#include <langinfo.h>
#include <qrencode.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <cstring>
#include <memory>

namespace ky::qr {

namespace {
constexpr int k_quiet_zone = 4;
}

std::vector<std::vector<bool>> modules(std::string_view text) {
  // The encoder wants a NUL-terminated string, which a string_view does not promise.
  const std::string s(text);
  // Error correction M: a code that survives a smudged or glaring screen, still small.
  std::unique_ptr<QRcode, void (*)(QRcode*)> code(QRcode_encodeString8bit(s.c_str(), 0, QR_ECLEVEL_M), QRcode_free);
  if (!code) return {};
  const int w = code->width;
  const int size = w + 2 * k_quiet_zone;
  std::vector<std::vector<bool>> out(static_cast<std::size_t>(size), std::vector<bool>(static_cast<std::size_t>(size)));
  for (int y = 0; y < w; ++y) {
    for (int x = 0; x < w; ++x) {
      // Only the lowest bit of a libqrencode byte tells dark from light; the others describe the
      // module's role.
      out[static_cast<std::size_t>(y + k_quiet_zone)][static_cast<std::size_t>(x + k_quiet_zone)] =
          (code->data[y * w + x] & 1) != 0;
    }
  }
  return out;
}

Drawing drawing_for_terminal() {
  const char* term = std::getenv("TERM");
  const bool dumb = term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0;
  // The environment's characters, whatever this process has set for itself.
  const std::string own = std::setlocale(LC_CTYPE, nullptr);
  // nl_langinfo reads the locale in force, so the environment's must be set first. The old name
  // was copied into a string because a later setlocale may overwrite the returned text.
  const bool utf8 = std::setlocale(LC_CTYPE, "") != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_CTYPE, own.c_str());
  return !dumb && utf8 ? Drawing::half_blocks : Drawing::hashes;
}

std::vector<std::string> terminal_lines(const std::vector<std::vector<bool>>& modules, Drawing drawing) {
  std::vector<std::string> lines;
  if (drawing == Drawing::hashes) {
    for (const auto& row : modules) {
      std::string line;
      for (const bool dark : row) line += dark ? "##" : "  ";
      lines.push_back(line);
    }
    return lines;
  }
  // Black on white whatever the terminal's own colours: a reader wants dark modules on light.
  for (std::size_t y = 0; y < modules.size(); y += 2) {
    std::string line = "\x1b[30;107m";
    for (std::size_t x = 0; x < modules[y].size(); ++x) {
      const bool top = modules[y][x];
      // An odd last row has no partner and gets a light lower half: 29 rows make 15 lines.
      const bool bottom = y + 1 < modules.size() && modules[y + 1][x];
      line += top && bottom ? "\u2588" : top ? "\u2580" : bottom ? "\u2584" : " ";
    }
    line += "\x1b[0m";
    lines.push_back(line);
  }
  return lines;
}

}  // namespace ky::qr
