// The vector drawing language: moves, the blind prefix, rotation, colours, flood fill,
// clipping and the parsing rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console/draw.hpp"
#include "console/presented_screen.hpp"
#include "console/video.hpp"

namespace ky {
namespace {

constexpr std::int32_t sub(int pixel) { return pixel * 256 + 128; }  // a pixel's middle

// A cleared graphics screen and a pen in the middle of pixel (100, 100).
struct Canvas {
  Canvas() { pen.x = sub(100), pen.y = sub(100); }
  void run(std::string_view commands) { run_draw(*vm, pen, commands); }
  [[nodiscard]] int at(int x, int y) const { return vm->pixel(x, y); }
  [[nodiscard]] int count(int colour) const {
    int n = 0;
    for (const std::uint8_t p : vm->pixels) n += p == colour ? 1 : 0;
    return n;
  }
  std::unique_ptr<VideoMemory> vm = std::make_unique<VideoMemory>();
  Pen pen;
};

using Pixels = std::vector<std::pair<int, int>>;

// Each case starts from pixel (100, 100) with both fractions at one half and colour 15.
struct MoveCase {
  const char* commands;
  std::int32_t x;  // the pen afterwards, in 1/256 pixel
  std::int32_t y;
  Pixels drawn;  // pixels that must be colour 15
  Pixels blank;  // pixels that must stay 0
};

TEST(DrawMoves, PenPositionsAndPixels) {
  const MoveCase cases[] = {
      // Straight moves draw both end pixels and nothing beyond them.
      {"r3", sub(103), sub(100), {{100, 100}, {101, 100}, {102, 100}, {103, 100}}, {{99, 100}, {104, 100}}},
      {"l2", sub(98), sub(100), {{98, 100}, {99, 100}, {100, 100}}, {{97, 100}}},
      {"u2", sub(100), sub(98), {{100, 98}, {100, 99}, {100, 100}}, {{100, 97}}},
      {"d2", sub(100), sub(102), {{100, 100}, {100, 102}}, {{100, 103}}},
      // Diagonals move n pixels in both axes.
      {"e2", sub(102), sub(98), {{100, 100}, {101, 99}, {102, 98}}, {{101, 100}, {100, 99}}},
      {"f2", sub(102), sub(102), {{101, 101}, {102, 102}}, {{101, 100}}},
      {"g3", sub(97), sub(103), {{99, 101}, {98, 102}, {97, 103}}, {}},
      {"h1", sub(99), sub(99), {{100, 100}, {99, 99}}, {}},
      // A command without a number moves 1; B makes only the next move blind.
      {"r", sub(101), sub(100), {{100, 100}, {101, 100}}, {}},
      {"br5", sub(105), sub(100), {}, {{100, 100}, {103, 100}, {105, 100}}},
      {"br5r2", sub(107), sub(100), {{105, 100}, {106, 100}, {107, 100}}, {{100, 100}, {104, 100}}},
      {"bu2 bl2 d4", sub(98), sub(102), {{98, 98}, {98, 102}}, {{100, 100}}},
      // Rotated moves: (dx cos + dy sin / a, dy cos - dx sin * a), a = 187/256, rounded to
      // 1/256 pixel; the pixel drawn is where the pen's whole part lands.
      {"ta340d63", sub(100) - 7551, sub(100) + 15155, {{100, 100}, {71, 159}}, {}},
      {"ta-20d63", sub(100) - 7551, sub(100) + 15155, {{71, 159}}, {}},
      {"ta20u51", sub(100) - 6113, sub(100) - 12269, {{100, 100}, {76, 52}}, {}},
      {"ta340u51", sub(100) + 6113, sub(100) - 12269, {{124, 52}}, {}},
      {"ta90r10", sub(100), sub(100) - 1870, {{100, 100}, {100, 93}}, {{101, 100}}},
      {"ta90u1", sub(100) - 350, sub(100), {{99, 100}}, {{98, 100}}},
      {"ta45r1", sub(100) + 181, sub(100) - 132, {{100, 100}, {101, 99}}, {}},
      {"ta180r3", sub(97), sub(100), {{97, 100}, {100, 100}}, {{101, 100}}},
      // 0 and 360 mean no rotation; an angle outside -360..360 is ignored.
      {"ta20ta360r2", sub(102), sub(100), {{102, 100}}, {}},
      {"ta20ta0r2", sub(102), sub(100), {{102, 100}}, {}},
      {"ta400r2", sub(102), sub(100), {{102, 100}}, {}},
      // Upper or lower case, blanks anywhere, characters outside the language skipped.
      {"R 2 D 1", sub(102), sub(101), {{101, 100}, {102, 101}}, {}},
      {"x r2 ?", sub(102), sub(100), {{102, 100}}, {}},
      {"T A 90 r10", sub(100), sub(100) - 1870, {{100, 93}}, {}},
  };
  for (const MoveCase& c : cases) {
    Canvas canvas;
    canvas.run(c.commands);
    EXPECT_EQ(canvas.pen.x, c.x) << c.commands;
    EXPECT_EQ(canvas.pen.y, c.y) << c.commands;
    for (const auto& [x, y] : c.drawn) EXPECT_EQ(canvas.at(x, y), 15) << c.commands << " at " << x << "," << y;
    for (const auto& [x, y] : c.blank) EXPECT_EQ(canvas.at(x, y), 0) << c.commands << " at " << x << "," << y;
  }
}

TEST(DrawMoves, FractionsCarryOverAndOnlyRotatedMovesChangeThem) {
  Canvas canvas;
  canvas.run("ta45 br1");  // +181, -132 in 1/256
  canvas.run("ta360");
  canvas.run("br300 bd10");
  EXPECT_EQ(canvas.pen.x, sub(100) + 181 + 300 * 256);
  EXPECT_EQ(canvas.pen.y, sub(100) - 132 + 10 * 256);
  EXPECT_EQ(canvas.pen.angle, 360);
}

TEST(DrawMoves, LinesDependOnlyOnTheirEnds) {
  // A slanted move drawn forwards and backwards gives the same pixels.
  Canvas forwards;
  forwards.run("ta20 d40");
  Canvas backwards;
  backwards.run("ta20 bd40 u40");
  EXPECT_EQ(forwards.vm->pixels, backwards.vm->pixels);
  // One pixel to the right, it lies beside the first, touching it on every row.
  Canvas shifted;
  shifted.run("br1 ta20 d40");
  int rows = 0;
  for (int y = 0; y < k_height; ++y) {
    for (int x = 1; x < k_width; ++x) {
      const bool here = shifted.at(x, y) != 0;
      EXPECT_EQ(here, forwards.at(x - 1, y) != 0) << x << "," << y;
      if (here) ++rows;
    }
  }
  EXPECT_EQ(rows, 39);  // one pixel per row from 100 to 138
}

TEST(DrawColour, CSetsTheColourOfLaterLines) {
  Canvas canvas;
  canvas.run("c4 r2 c14");
  canvas.run("d2 C r1");
  EXPECT_EQ(canvas.at(101, 100), 4);
  EXPECT_EQ(canvas.at(102, 101), 14);
  EXPECT_EQ(canvas.at(103, 102), 1);
  EXPECT_EQ(canvas.pen.colour, 1);
}

TEST(DrawClipping, NothingOutsideTheScreenAndNoWrapping) {
  Canvas canvas;
  canvas.pen.x = sub(630);
  canvas.run("r20 bl2000 bd1 r5000");
  EXPECT_EQ(canvas.at(639, 100), 15);
  EXPECT_EQ(canvas.at(0, 101), 15);  // the long line at y 101, not the first one wrapped
  EXPECT_EQ(canvas.at(639, 101), 15);
  EXPECT_EQ(canvas.count(15), 10 + 640);
  canvas.run("bl3300 bu500 d1000");  // straight through the screen from far above
  EXPECT_EQ(canvas.at(350, 0), 15);
  EXPECT_EQ(canvas.at(350, 349), 15);
  canvas.run("c3 br100000 p3,3 u100000");  // far away: fills nothing, draws nothing
  EXPECT_EQ(canvas.count(3), 0);
}

TEST(DrawFill, FillsUpToTheBorderOnly) {
  Canvas canvas;
  canvas.run("c14 r10 d10 l10 u10 bf2 p14,14");
  EXPECT_EQ(canvas.count(14), 11 * 11);
  EXPECT_EQ(canvas.at(99, 100), 0);
  EXPECT_EQ(canvas.at(111, 105), 0);
}

TEST(DrawFill, AnotherColourThanTheBorder) {
  Canvas canvas;
  canvas.run("c14 r10 d10 l10 u10 bf2 p4,14");
  EXPECT_EQ(canvas.count(4), 9 * 9);
  EXPECT_EQ(canvas.count(14), 40);
  // Pixels of other colours inside are painted over; the border alone stops the fill.
  canvas.run("c7 bd4 r3 bl1 p2,14");
  EXPECT_EQ(canvas.count(2), 9 * 9);
  EXPECT_EQ(canvas.count(7), 0);
}

TEST(DrawFill, NothingWhenThePenPixelHasTheBorderColour) {
  Canvas canvas;
  canvas.run("c14 r10 d10 l10 u10");
  const auto before = canvas.vm->pixels;
  canvas.run("p4,14");  // the pen is on the border's corner
  EXPECT_EQ(canvas.vm->pixels, before);
  canvas.run("bf2 p0,0");  // the pen pixel is already 0, the border colour
  EXPECT_EQ(canvas.vm->pixels, before);
}

TEST(DrawFill, DoesNotSlipThroughDiagonalLines) {
  // A diamond of diagonal lines only: its corners touch diagonally, yet the fill through
  // edge-sharing neighbours stays inside.
  Canvas canvas;
  canvas.run("c14 e10 f10 g10 h10 br10 p14,14");
  EXPECT_EQ(canvas.count(14), 221);  // 21 + 2 * (19 + 17 + ... + 1)
  EXPECT_EQ(canvas.at(100, 99), 0);
  EXPECT_EQ(canvas.at(120, 101), 0);
}

TEST(DrawFill, WithoutABorderTheWholeScreen) {
  Canvas canvas;
  canvas.run("p3,14");
  EXPECT_EQ(canvas.count(3), k_width * k_height);
}

TEST(DrawFill, SlantedLegsAndARingCloseForTheFill) {
  // Two slanted legs meeting at the top, and a ring, as the logo draws its letters.
  const struct {
    const char* outline;
    const char* fill;
    int inside_x;  // a pixel of the figure's face, and one that the fill must leave alone
    int inside_y;
    int hole_x;
    int hole_y;
  } figures[] = {
      {"c14 r16 bl16 ta340 d63 ta360 r12 ta340 u51 ta360 r2 ta20 d51 ta360 r12 ta20 u63 ta360", "bg3 p14,14", 108, 104,
       108, 140},
      {"c14 r30 F10 d40 g10 l30 h10 u40 e10 br5 bd12 r20 f5 d27 g5 l20 h5 u27 e5", "be2 p14,14", 107, 102, 120, 130},
  };
  for (const auto& f : figures) {
    Canvas canvas;
    canvas.run(f.outline);
    canvas.run(f.fill);
    EXPECT_EQ(canvas.at(f.inside_x, f.inside_y), 14) << f.outline;
    EXPECT_EQ(canvas.at(f.hole_x, f.hole_y), 0) << f.outline;
    EXPECT_EQ(canvas.at(0, 0), 0) << f.outline;
    EXPECT_LT(canvas.count(14), 3000) << f.outline;
  }
}

// Which cells hold drawn pixels is noted in the cells, for the front ends that read the text
// of the others: on a blank screen, drawing in a colour of its own, the noted cells are
// exactly those with a pixel of that colour, whatever drew it.
TEST(Draw, CellsNoteWhetherTheyHaveBeenDrawnInto) {
  const char* const drawings[] = {
      "c14 r10",                                // along a row, across a cell edge at x=104
      "c14 bl5 d30",                            // down a column, through three cell rows
      "c14 f40 e7 h3",                          // slanted lines
      "c14 r40 d40 l40 u40 bf2 p4,14",          // a fill of another colour than its border, with
      "c14 r40 d40 l40 u40 bf2 p14,14",         // cells inside that the outline leaves alone
      "c14 bu20 p14,14",                        // a fill of the border's colour over the whole screen
      "c14 bu100 br539 r100 bd100 bl100 d500",  // clipped at the screen's right and bottom edges
      "c14 br10000 r5",                         // nothing on the screen
  };
  for (const char* commands : drawings) {
    Canvas canvas;
    canvas.run(commands);
    for (int row = 1; row <= k_rows; ++row) {
      for (int col = 1; col <= k_cols; ++col) {
        bool painted = false;
        for (int y = 0; y < k_cell_h; ++y) {
          for (int x = 0; x < k_cell_w; ++x) {
            painted = painted || canvas.at((col - 1) * k_cell_w + x, (row - 1) * k_cell_h + y) != 0;
          }
        }
        EXPECT_EQ(canvas.vm->cell(row, col).drawn, painted) << commands << ": row " << row << ", column " << col;
      }
    }
  }
}

// A device presents a screen before every key wait and draws it again only when it has
// changed: a drawing of many commands makes it new once, and then it is shown.
TEST(Draw, ADrawingIsOneNewScreenForTheDevice) {
  Canvas canvas;
  PresentedScreen device;
  EXPECT_TRUE(device.is_new(*canvas.vm));
  canvas.run("r5 d5 l5 u5 bf1 p15,15");
  EXPECT_TRUE(device.is_new(*canvas.vm));
  EXPECT_FALSE(device.is_new(*canvas.vm));
  canvas.run("c3 r2");
  EXPECT_TRUE(device.is_new(*canvas.vm));
}

}  // namespace
}  // namespace ky
