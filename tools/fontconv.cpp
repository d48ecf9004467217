// Builds the console's 8x14 code page 437 font from Terminus console fonts (PSF1, optionally
// gzipped) and writes it as a C++ source file.
//
// usage: fontconv OUT.cpp FONT.psf.gz [MORE.psf.gz ...]
//
// Each character is looked up through the fonts' Unicode tables, first font first. The block
// elements are always drawn here rather than taken from a font: the screen art sets them side
// by side and relies on them filling their cells exactly. Box-drawing characters that no font
// has are drawn from their arms, so that they join their neighbours.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "tools/box_drawing.hpp"

namespace {

constexpr int k_glyph_h = 14;
using Glyph = std::array<std::uint8_t, k_glyph_h>;

struct PsfFont {
  std::string name;
  std::vector<Glyph> glyphs;
  // The code points of each glyph in table order; the first is the character the glyph was
  // drawn for, the others are characters it stands in for.
  std::vector<std::vector<char32_t>> code_points;
  std::map<char32_t, int> glyph_of;
};

bool read_all(const std::string& path, std::vector<std::uint8_t>& data) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::uint8_t buf[65536];
  int n = 0;
  while ((n = gzread(f, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
  const bool ok = n == 0;
  gzclose(f);
  return ok;
}

bool load_psf1(const std::string& path, PsfFont& font, std::string& error) {
  std::vector<std::uint8_t> d;
  if (!read_all(path, d)) {
    error = "cannot read " + path;
    return false;
  }
  if (d.size() < 4 || d[0] != 0x36 || d[1] != 0x04) {
    error = path + " is not a PSF1 font";
    return false;
  }
  const int mode = d[2];
  const int height = d[3];
  const int count = (mode & 0x01) != 0 ? 512 : 256;
  if (height != k_glyph_h) {
    error = path + " has glyphs " + std::to_string(height) + " pixels high, not 14";
    return false;
  }
  if ((mode & 0x02) == 0) {
    error = path + " has no Unicode table";
    return false;
  }
  std::size_t pos = 4;
  if (d.size() < pos + static_cast<std::size_t>(count * height)) {
    error = path + " is truncated";
    return false;
  }
  font.name = path.substr(path.find_last_of('/') + 1);
  font.glyphs.resize(static_cast<std::size_t>(count));
  for (auto& g : font.glyphs) {
    for (auto& row : g) row = d[pos++];
  }
  font.code_points.resize(static_cast<std::size_t>(count));
  auto next = [&](char32_t& u) {
    if (pos + 2 > d.size()) return false;
    u = static_cast<char32_t>(d[pos] | (d[pos + 1] << 8));
    pos += 2;
    return true;
  };
  for (int g = 0; g < count; ++g) {
    char32_t u = 0;
    bool in_sequences = false;
    for (;;) {
      if (!next(u)) {
        error = path + ": Unicode table is truncated";
        return false;
      }
      if (u == 0xFFFF) break;
      // Combining sequences (after 0xFFFE) name no single character we could use.
      if (u == 0xFFFE) in_sequences = true;
      if (in_sequences) continue;
      font.code_points[static_cast<std::size_t>(g)].push_back(u);
      font.glyph_of.emplace(u, g);
    }
  }
  return true;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool in_cp437(char32_t u) {
  for (char32_t c : ky::k_cp437_unicode) {
    if (c == u) return true;
  }
  return false;
}

// A glyph counts for u unless the font lists another code page 437 character first for it:
// the reduced fonts show a double line with the single line's glyph, an arrowhead with the
// arrow's.
const Glyph* find_glyph(const std::vector<PsfFont>& fonts, char32_t u) {
  for (const auto& font : fonts) {
    auto it = font.glyph_of.find(u);
    if (it == font.glyph_of.end()) continue;
    bool substitute = false;
    for (char32_t c : font.code_points[static_cast<std::size_t>(it->second)]) {
      if (c == u) break;
      if (in_cp437(c)) substitute = true;
    }
    if (!substitute) return &font.glyphs[static_cast<std::size_t>(it->second)];
  }
  return nullptr;
}

void fill_rows(Glyph& g, int y0, int y1, std::uint8_t bits) {
  for (int y = y0; y <= y1; ++y) g[static_cast<std::size_t>(y)] |= bits;
}

// Draws a block element into g; false for any other character.
bool block_element(char32_t u, Glyph& g) {
  g.fill(0);
  switch (u) {
    case U'█':
      fill_rows(g, 0, 13, 0xFF);
      return true;
    case U'▀':
      fill_rows(g, 0, 6, 0xFF);
      return true;
    case U'▄':
      fill_rows(g, 7, 13, 0xFF);
      return true;
    case U'▌':
      fill_rows(g, 0, 13, 0xF0);
      return true;
    case U'▐':
      fill_rows(g, 0, 13, 0x0F);
      return true;
    default:
      break;
  }
  // The shades keep their pattern across cell edges: 14 rows and 8 columns are whole periods.
  std::uint8_t even = 0;
  std::uint8_t odd = 0;
  switch (u) {
    case U'░':
      even = 0x88;
      odd = 0x22;
      break;  // one pixel in four
    case U'▒':
      even = 0xAA;
      odd = 0x55;
      break;  // checkerboard
    case U'▓':
      even = 0x77;
      odd = 0xDD;
      break;  // three in four
    default:
      return false;
  }
  for (int y = 0; y < k_glyph_h; ++y) g[static_cast<std::size_t>(y)] = (y % 2 == 0) ? even : odd;
  return true;
}

// Box drawing through the cell centre, where Terminus puts its lines: column 3, row 6; the
// two strokes of a double line lie one pixel to either side.
constexpr int k_centre_x = 3;
constexpr int k_centre_y = 6;

void set_pixel(Glyph& g, int x, int y) { g[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x); }

// How far past the centre a stroke runs, counted in the direction it travels from its edge:
// -1 stops at the near stroke of a crossing double line, +1 reaches its far stroke.
int single_stop(int opposite, int side_a, int side_b) {
  if (opposite != 0) return 0;
  if (side_a == 2 || side_b == 2) return (side_a != 0 && side_b != 0) ? -1 : 1;
  return 0;
}

int double_stop(int opposite, int own_side, int other_side) {
  if (own_side == 2) return -1;
  if (own_side == 1 || opposite != 0) return 0;
  return other_side == 2 ? 1 : 0;
}

Glyph box_glyph(const ky::BoxArms& a) {
  Glyph g{};
  auto vertical = [&](int x, int y0, int y1) {
    for (int y = y0; y <= y1; ++y) set_pixel(g, x, y);
  };
  auto horizontal = [&](int y, int x0, int x1) {
    for (int x = x0; x <= x1; ++x) set_pixel(g, x, y);
  };
  const int cx = k_centre_x;
  const int cy = k_centre_y;
  if (a.up == 1) vertical(cx, 0, cy + single_stop(a.down, a.left, a.right));
  if (a.up == 2) {
    vertical(cx - 1, 0, cy + double_stop(a.down, a.left, a.right));
    vertical(cx + 1, 0, cy + double_stop(a.down, a.right, a.left));
  }
  if (a.down == 1) vertical(cx, cy - single_stop(a.up, a.left, a.right), k_glyph_h - 1);
  if (a.down == 2) {
    vertical(cx - 1, cy - double_stop(a.up, a.left, a.right), k_glyph_h - 1);
    vertical(cx + 1, cy - double_stop(a.up, a.right, a.left), k_glyph_h - 1);
  }
  if (a.left == 1) horizontal(cy, 0, cx + single_stop(a.right, a.up, a.down));
  if (a.left == 2) {
    horizontal(cy - 1, 0, cx + double_stop(a.right, a.up, a.down));
    horizontal(cy + 1, 0, cx + double_stop(a.right, a.down, a.up));
  }
  if (a.right == 1) horizontal(cy, cx - single_stop(a.left, a.up, a.down), 7);
  if (a.right == 2) {
    horizontal(cy - 1, cx - double_stop(a.left, a.up, a.down), 7);
    horizontal(cy + 1, cx - double_stop(a.left, a.down, a.up), 7);
  }
  return g;
}

const ky::BoxArms* box_arms(char32_t u) {
  for (const auto& a : ky::k_box_arms) {
    if (a.ch == u) return &a;
  }
  return nullptr;
}

// Terminus names the pointer triangles by their geometric code points.
char32_t alternative(char32_t u) {
  switch (u) {
    case U'►':
      return U'▶';
    case U'◄':
      return U'◀';
    default:
      return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: fontconv OUT.cpp FONT.psf.gz [MORE.psf.gz ...]\n");
    return 2;
  }
  std::vector<PsfFont> fonts;
  for (int i = 2; i < argc; ++i) {
    PsfFont font;
    std::string error;
    if (!load_psf1(argv[i], font, error)) {
      std::fprintf(stderr, "fontconv: %s\n", error.c_str());
      return 1;
    }
    fonts.push_back(std::move(font));
  }

  std::array<Glyph, 256> table{};
  std::string drawn;
  std::string substituted;
  std::string blank;
  for (int b = 0; b < 256; ++b) {
    const char32_t u = ky::k_cp437_unicode[static_cast<std::size_t>(b)];
    Glyph& g = table[static_cast<std::size_t>(b)];
    if (b == 0 || b == 0x20 || b == 0xFF) continue;
    if (block_element(u, g)) {
      append_utf8(drawn, u);
      continue;
    }
    if (const Glyph* found = find_glyph(fonts, u)) {
      g = *found;
      continue;
    }
    if (const char32_t alt = alternative(u)) {
      if (const Glyph* found = find_glyph(fonts, alt)) {
        g = *found;
        append_utf8(substituted, u);
        substituted += " as ";
        append_utf8(substituted, alt);
        substituted += ' ';
        continue;
      }
    }
    if (const ky::BoxArms* arms = box_arms(u)) {
      g = box_glyph(*arms);
      append_utf8(drawn, u);
      continue;
    }
    append_utf8(blank, u);
  }

  std::string sources;
  for (const auto& f : fonts) sources += (sources.empty() ? "" : ", ") + f.name;
  std::fprintf(stderr, "fontconv: glyphs from %s\n", sources.c_str());
  std::fprintf(stderr, "fontconv: drawn: %s\n", drawn.c_str());
  if (!substituted.empty()) std::fprintf(stderr, "fontconv: taken from other code points: %s\n", substituted.c_str());
  if (!blank.empty()) std::fprintf(stderr, "fontconv: warning: no glyph, left blank: %s\n", blank.c_str());

  const std::string out_path = argv[1];
  const std::string tmp_path = out_path + ".tmp";
  {
    std::ofstream out(tmp_path, std::ios::binary | std::ios::trunc);
    out << "// Generated by fontconv from " << sources << " (Terminus, SIL Open Font License 1.1).\n"
        << "// Do not edit.\n"
        << "#include \"console/font.hpp\"\n\n"
        << "namespace ky {\n\n"
        << "const std::array<std::array<std::uint8_t, 14>, 256> k_font_8x14 = {{\n";
    char line[160];
    for (int b = 0; b < 256; ++b) {
      std::string row = "    {{";
      for (int y = 0; y < k_glyph_h; ++y) {
        std::snprintf(line, sizeof line, "0x%02X%s", table[static_cast<std::size_t>(b)][static_cast<std::size_t>(y)],
                      y + 1 < k_glyph_h ? ", " : "");
        row += line;
      }
      std::snprintf(line, sizeof line, "}},  // 0x%02X U+%04X\n", b,
                    static_cast<unsigned>(ky::k_cp437_unicode[static_cast<std::size_t>(b)]));
      out << row << line;
    }
    out << "}};\n\n}  // namespace ky\n";
    if (!out) {
      std::fprintf(stderr, "fontconv: cannot write %s\n", tmp_path.c_str());
      return 1;
    }
  }
  if (std::rename(tmp_path.c_str(), out_path.c_str()) != 0) {
    std::fprintf(stderr, "fontconv: cannot write %s\n", out_path.c_str());
    return 1;
  }
  return 0;
}
