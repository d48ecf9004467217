/*
 * Checks the 8x14 console font by reading glyph bitmaps straight from its table, without drawing
 * anything. Characters named by code point go through the CP437 mapping first, while the
 * uniqueness test walks the 256 byte values directly. A glyph is 14 bytes, one per row from the
 * top, with the leftmost pixel in bit 7. The box drawing test takes the plain straight lines as
 * its reference, so it relies on those being right themselves.
 */
#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <set>

#include "console/cp437.hpp"
#include "console/font.hpp"
#include "tools/box_drawing.hpp"

namespace ky {
namespace {

using Glyph = std::array<std::uint8_t, 14>;

// An unmapped character fails the test but does not stop it: the lookup goes on with glyph 0. The
// reference points into the font table, so callers may keep its address.
const Glyph& glyph_of(char32_t u) {
  const auto b = cp437_from_unicode(u);
  EXPECT_TRUE(b.has_value());
  return k_font_8x14[b.value_or(0)];
}

int pixel_count(const Glyph& g) {
  int n = 0;
  for (auto row : g) n += static_cast<int>(std::bitset<8>(row).count());
  return n;
}

TEST(Font, EveryCharacterButTheBlanksHasItsOwnGlyph) {
  std::set<Glyph> seen;
  for (int b = 0; b < 256; ++b) {
    const Glyph& g = k_font_8x14[static_cast<std::size_t>(b)];
    // The comparison below works both ways: these three must have no pixels and every other byte
    // at least one. They stay out of the set because their empty glyphs are equal.
    const bool blank = b == 0 || b == 0x20 || b == 0xFF;
    EXPECT_EQ(pixel_count(g) == 0, blank) << "byte 0x" << std::hex << b;
    // Two characters with one glyph would mean a fallback slipped in where the font lacks one.
    if (!blank) {
      EXPECT_TRUE(seen.insert(g).second) << "byte 0x" << std::hex << b << " repeats a glyph";
    }
  }
}

TEST(Font, BlockElementsFillTheirPartOfTheCell) {
  struct Case {
    char32_t ch;
    std::uint8_t top;     // rows 0-6
    std::uint8_t bottom;  // rows 7-13
  };
  for (const Case& c : {Case{U'█', 0xFF, 0xFF}, Case{U'▀', 0xFF, 0x00}, Case{U'▄', 0x00, 0xFF}, Case{U'▌', 0xF0, 0xF0},
                        Case{U'▐', 0x0F, 0x0F}}) {
    const Glyph& g = glyph_of(c.ch);
    for (int y = 0; y < 14; ++y) {
      EXPECT_EQ(g[static_cast<std::size_t>(y)], y < 7 ? c.top : c.bottom)
          << "U+" << std::hex << int(c.ch) << " row " << y;
    }
  }
}

TEST(Font, ShadesAreRegularDithers) {
  // Rows alternate between two patterns, so the shade continues seamlessly into the next cell.
  struct Case {
    char32_t ch;
    std::uint8_t even;
    std::uint8_t odd;
  };
  // The set bits per row give the density: 2 of 8 for 0x88 and 0x22, 4 for 0xAA and 0x55, 6 for
  // 0x77 and 0xDD. With 14 rows, odd row 13 meets even row 0 of the cell below.
  for (const Case& c : {Case{U'░', 0x88, 0x22}, Case{U'▒', 0xAA, 0x55}, Case{U'▓', 0x77, 0xDD}}) {
    const Glyph& g = glyph_of(c.ch);
    for (int y = 0; y < 14; ++y) {
      EXPECT_EQ(g[static_cast<std::size_t>(y)], y % 2 == 0 ? c.even : c.odd)
          << "U+" << std::hex << int(c.ch) << " row " << y;
    }
  }
}

// The pixels on one edge of a glyph: 14 for the left and right edges, 8 for top and bottom.
enum class Edge { top, right, bottom, left };

std::uint16_t edge_bits(const Glyph& g, Edge e) {
  switch (e) {
    case Edge::top:
      return g[0];
    case Edge::bottom:
      return g[13];
    case Edge::left:
    case Edge::right: {
      std::uint16_t bits = 0;
      const std::uint8_t mask = e == Edge::left ? 0x80 : 0x01;
      // Row 0 ends up in bit 13 and row 13 in bit 0, so a lone edge pixel in row 6 gives 0x80.
      for (int y = 0; y < 14; ++y)
        bits = static_cast<std::uint16_t>((bits << 1) | ((g[static_cast<std::size_t>(y)] & mask) != 0));
      return bits;
    }
  }
  return 0;
}

TEST(Font, LinesRunFromEdgeToEdge) {
  auto full_rows = [](const Glyph& g) {
    int n = 0;
    for (auto row : g) n += row == 0xFF;
    return n;
  };
  auto full_columns = [](const Glyph& g) {
    int n = 0;
    for (int x = 0; x < 8; ++x) {
      bool full = true;
      // One gap in any row rules the column out.
      for (auto row : g) full = full && ((row >> x) & 1) != 0;
      n += full;
    }
    return n;
  };
  EXPECT_EQ(full_rows(glyph_of(U'─')), 1);
  EXPECT_EQ(full_rows(glyph_of(U'═')), 2);
  EXPECT_EQ(full_columns(glyph_of(U'│')), 1);
  EXPECT_EQ(full_columns(glyph_of(U'║')), 2);
}

TEST(Font, BoxDrawingCharactersJoinTheirNeighbours) {
  // Each arm meets the edge exactly where a straight line of its weight does; an edge without
  // an arm stays empty.
  const std::array<const Glyph*, 3> horizontal = {nullptr, &glyph_of(U'─'), &glyph_of(U'═')};
  const std::array<const Glyph*, 3> vertical = {nullptr, &glyph_of(U'│'), &glyph_of(U'║')};
  // The weight is the index: 0 no arm, 1 single, 2 double. Weight 0 returns before the null entry
  // is dereferenced.
  auto expected = [](const std::array<const Glyph*, 3>& lines, int weight, Edge e) -> std::uint16_t {
    return weight == 0 ? 0 : edge_bits(*lines[static_cast<std::size_t>(weight)], e);
  };
  for (const BoxArms& a : k_box_arms) {
    const Glyph& g = glyph_of(a.ch);
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << int(a.ch));
    EXPECT_EQ(edge_bits(g, Edge::top), expected(vertical, a.up, Edge::top));
    EXPECT_EQ(edge_bits(g, Edge::bottom), expected(vertical, a.down, Edge::bottom));
    EXPECT_EQ(edge_bits(g, Edge::left), expected(horizontal, a.left, Edge::left));
    EXPECT_EQ(edge_bits(g, Edge::right), expected(horizontal, a.right, Edge::right));
  }
}

}  // namespace
}  // namespace ky
