#include "game/logo.hpp"

#include <array>

#include "console/console.hpp"

namespace ky {
namespace {

// KYSYMORA in yellow block capitals, each with a grey shade 5 pixels wide against the faces
// that look to the right. The K is 100 x 85 pixels from (5, 17); the other letters stand
// 60 pixels tall on the baseline y 102.
//
// How the list is built:
// - Every letter has an anchor point that its strings start from and return to with the
//   pen's fractions at exactly one half, so that each letter draws the same wherever the
//   letters before it went. A slanted edge drawn with TA is left again by the same move
//   backwards, which cancels its rounding exactly.
// - A face: its outline in colour 14, a blind step inside, "p14,14", back.
// - A shade along a whole edge: after the face, the edge's own moves again one pixel to
//   the right, closed 5 pixels further right, then "p7,7".
// - A shade that ends against another part of the same letter (a notch, a hole, the crotch
//   of Y and M) is drawn before the face and made to reach into it: the face's outline then
//   cuts it off exactly along the face's edge, and the face's fill takes back what lay
//   inside.
// - Symmetric letters (Y, M, A) draw their outline as two mirror halves from a point on
//   their axis, so that the halves meet at the same pixel and come out pixel-symmetric.
// clang-format off
constexpr auto k_logo = std::to_array<std::string_view>({
    // From the centre, where clearing leaves the pen, to (0, 17), then to the K.
    "bd2", "C14", "BL320", "BU160", "BR5",

    // K, anchor (5, 17), its top-left corner. Stem 28 wide, the arm and the leg at TA 35
    // meeting it between y 54 and 65 and each other at (70, 60).
    // Shades of the stem's right edge above the arm and below the leg.
    "c7", "br29", "r5", "d35", "g5", "u40", "bf2", "p7,7", "bh2",
    "bd45", "f5", "d35", "l5", "u40", "bd4br2", "p7,7", "bu4bl2", "bu45", "bl29",
    // The face.
    "c14", "r28", "d37", "ta325", "u45", "ta360", "r37", "d6", "ta325", "d45", "ta35", "d45",
    "ta360", "d5", "l37", "ta35", "u45", "ta360", "d37", "l28", "u85",
    "bf2", "p14,14", "bh2",
    // The shade along the arm's and the leg's ends, one chevron.
    "br28", "bd37", "ta325", "bu45", "ta360", "br38",
    "c7", "r5", "d6", "ta325", "d45", "ta35", "d45", "ta360", "d5", "l5", "u5", "ta35", "u45",
    "ta325", "u45", "ta360", "u6", "bf2", "p7,7", "bh2",
    "bl38", "ta325", "bd45", "ta360", "bu37", "bl28",

    // Y, anchor (147, 102), the middle of the stem's foot. Arms at TA 30 meeting at
    // (147, 56), the stem 18 wide from y 66.
    "br142", "bd85",
    // The shade in the crotch, along the left arm's inner edge.
    "c7", "bl8", "bu36", "ta30", "bu28", "ta360", "br17",
    "r5", "ta30", "d16", "ta360", "l5", "ta30", "u16", "ta360", "br2bd1", "p7,7", "bu1bl2",
    "bl17", "ta30", "bd28", "ta360", "bd36", "br8",
    // The face, right half and left half.
    "c14", "r9", "u36", "ta330", "u28", "ta360", "l17", "ta330", "d16", "ta360",
    "ta330", "bu16", "ta360", "br17", "ta330", "bd28", "ta360", "bd36", "bl9",
    "l9", "u36", "ta30", "u28", "ta360", "r17", "ta30", "d16", "ta360",
    "ta30", "bu16", "ta360", "bl17", "ta30", "bd28", "ta360", "bd36", "br9",
    "bu2", "p14,14", "bd2",
    // The shade along the right arm and the stem.
    "br10", "bu36", "ta330", "bu28", "ta360",
    "c7", "r5", "ta330", "d28", "ta360", "d36", "l5", "u36", "ta330", "u28", "ta360",
    "bf1br1", "p7,7", "bh1bl1",
    "ta330", "bd28", "ta360", "bd36", "bl10",

    // S, anchor (197, 42), where the top edge starts after the rounded corner. 48 wide,
    // three bars 12 high, strokes 14 wide.
    "br50", "bu60",
    "c14", "r40", "d12", "l34", "d12", "r26", "f8", "d20", "g8", "l40", "u12", "r34", "u12",
    "l26", "h8", "u20", "e8", "bf2", "p14,14", "bh2",
    "br41", "c7", "r5", "d12", "l5", "u12", "bf2", "p7,7", "bh2", "bl41",
    "br7", "bd13", "r5", "d10", "l5", "u10", "bf2", "p7,7", "bh2", "bu13", "bl7",
    "br33", "bd24", "r5", "f8", "d20", "g8", "l5", "e8", "u20", "h8", "br2bd1", "p7,7",
    "bu1bl2", "bu24", "bl33",

    // Y, anchor (279, 102), drawn as the first one.
    "br82", "bd60",
    "c7", "bl8", "bu36", "ta30", "bu28", "ta360", "br17",
    "r5", "ta30", "d16", "ta360", "l5", "ta30", "u16", "ta360", "br2bd1", "p7,7", "bu1bl2",
    "bl17", "ta30", "bd28", "ta360", "bd36", "br8",
    "c14", "r9", "u36", "ta330", "u28", "ta360", "l17", "ta330", "d16", "ta360",
    "ta330", "bu16", "ta360", "br17", "ta330", "bd28", "ta360", "bd36", "bl9",
    "l9", "u36", "ta30", "u28", "ta360", "r17", "ta30", "d16", "ta360",
    "ta30", "bu16", "ta360", "bl17", "ta30", "bd28", "ta360", "bd36", "br9",
    "bu2", "p14,14", "bd2",
    "br10", "bu36", "ta330", "bu28", "ta360",
    "c7", "r5", "ta330", "d28", "ta360", "d36", "l5", "u36", "ta330", "u28", "ta360",
    "bf1br1", "p7,7", "bh1bl1",
    "ta330", "bd28", "ta360", "bd36", "bl10",

    // M, anchor (351, 59), the bottom of the notch between its peaks. Stems 14 wide, the
    // slanted strokes at TA 30 meeting at the bottom in (351, 78).
    "br72", "bu43",
    // The shade in the top notch, along the left stroke.
    "c7", "br1", "ta30", "u20", "ta360", "r5", "ta30", "d20", "ta360", "l5",
    "ta30", "bu20", "ta360", "br2bd1", "p7,7", "bu1bl2", "ta30", "bd20", "ta360", "bl1",
    // The shade of the left stem's inner edge, under the left stroke.
    "bl15", "bu2", "r5", "d45", "l5", "u45", "bf2", "p7,7", "bh2", "bd2", "br15",
    // The face, right half and left half.
    "c14", "ta330", "u20", "ta360", "r16", "d60", "l14", "u44", "ta330", "d23", "ta360",
    "ta330", "bu23", "ta360", "bd44", "br14", "bu60", "bl16", "ta330", "bd20", "ta360",
    "ta30", "u20", "ta360", "l16", "d60", "r14", "u44", "ta30", "d23", "ta360",
    "ta30", "bu23", "ta360", "bd44", "bl14", "bu60", "br16", "ta30", "bd20", "ta360",
    "bd3", "p14,14", "bu3",
    // The shade of the right stem.
    "ta330", "bu20", "ta360", "br17",
    "c7", "r5", "d60", "l5", "u60", "bf2", "p7,7", "bh2",
    "bl17", "ta330", "bd20", "ta360",

    // O, anchor (405, 42), where the top edge starts after the rounded corner. 54 wide,
    // walls 14 wide and 12 high around the hole.
    "br54", "bu17",
    "c14", "r34", "f10", "d40", "g10", "l34", "h10", "u40", "e10",
    "br8", "bd12", "r18", "f4", "d28", "g4", "l18", "h4", "u28", "e4",
    "bu2", "p14,14", "bd2", "bu12", "bl8",
    // The shade of the right side, and of the hole's left side.
    "br35", "c7", "r5", "f10", "d40", "g10", "l5", "e10", "u40", "h10", "br2bd1", "p7,7",
    "bu1bl2", "bl35",
    "br8", "bd13", "r5", "g3", "d28", "f3", "l5", "h3", "u28", "e3", "bf2", "p7,7", "bh2",
    "bu13", "bl8",

    // R, anchor (463, 42), its top-left corner. Stem 14 wide, the bowl down to y 78, the
    // leg at TA 25.
    "br58",
    "c14", "r36", "f12", "d14", "g10", "ta25", "d26", "ta360", "l15", "ta25", "u26", "ta360",
    "l9", "d24", "l14", "u60",
    "br14", "bd12", "r16", "f4", "d4", "g4", "l16", "u12", "bu12", "bl14",
    "bf2", "p14,14", "bh2",
    // The shade of the bowl's right side and the leg, of the stem in the hole, and of the
    // stem under the bowl.
    "br37", "c7", "r5", "f12", "d14", "g10", "ta25", "d26", "ta360", "l5", "ta25", "u26",
    "ta360", "e10", "u14", "h12", "br3bd1", "p7,7", "bu1bl3", "bl37",
    "br15", "bd13", "r5", "d10", "l5", "u10", "bf2", "p7,7", "bh2",
    "bd24", "r5", "d23", "l5", "u23", "bf2", "p7,7", "bh2", "bu37", "bl15",

    // A, anchor (559, 42), the middle of its flat top. Legs at TA 15, 12 wide at the foot,
    // the crossbar from y 78 to 90 under a three-cornered hole.
    "br96",
    // The shade in the hole, along its left side.
    "c7", "bd36", "bl8", "ta345", "u25", "ta360", "r5", "ta345", "d25", "ta360", "l5",
    "bu3br3", "p7,7", "bd3bl3", "br8", "bu36",
    // The shade under the crossbar, along the left leg's inner edge.
    "bl8", "ta345", "bd62", "ta360", "br13",
    "ta345", "u12", "ta360", "r5", "ta345", "d12", "ta360", "l5", "bu2br2", "p7,7", "bd2bl2",
    "bl13", "ta345", "bu62", "ta360", "br8",
    // The face, right half and left half, then the hole's two halves.
    "c14", "r8", "ta15", "d62", "ta360", "l12", "ta15", "u12", "ta360", "l14",
    "br14", "ta15", "bd12", "ta360", "br12", "ta15", "bu62", "ta360", "bl8",
    "l8", "ta345", "d62", "ta360", "r12", "ta345", "u12", "ta360", "r14",
    "bl14", "ta345", "bd12", "ta360", "bl12", "ta345", "bu62", "ta360", "br8",
    "bd36", "r9", "ta15", "u25", "ta360", "ta15", "bd25", "ta360", "bl9",
    "l9", "ta345", "u25", "ta360", "ta345", "bd25", "ta360", "br9", "bu36",
    "bd2", "p14,14", "bu2",
    // The shade of the right leg.
    "br9", "c7", "r5", "ta15", "d62", "ta360", "l5", "ta15", "u62", "ta360",
    "bd2br2", "p7,7", "bu2bl2", "bl9",
});
// clang-format on

}  // namespace

std::span<const std::string_view> logo_commands() { return k_logo; }

void draw_logo_commands(VideoMemory& vm, Pen& pen) {
  for (const std::string_view commands : k_logo) run_draw(vm, pen, commands);
}

void draw_logo(Console& con) {
  con.set_colour(colour::white, colour::blue);
  for (const std::string_view commands : k_logo) con.draw(commands);
  con.set_colour(colour::yellow, colour::blue);
}

}  // namespace ky
