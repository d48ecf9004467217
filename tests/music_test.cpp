/*
 * Checks how parse_music turns strings of T, L, N and P commands into notes, each with a
 * frequency, a sounding time and a silent time. Most tests compare notes as text: parse_fresh
 * parses with a new MusicState and passes the result through described. Tests about what a parse
 * leaves behind hold a MusicState of their own, because tempo and length live there between calls.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/music.hpp"
#include "game/feedback.hpp"

namespace ky {
namespace {

// Notes written as the headless event log writes them.
std::vector<std::string> described(const std::vector<Note>& notes) {
  std::vector<std::string> out;
  for (const Note& n : notes) {
    char line[64];
    // A frequency of 0 marks a rest, and only its silence is written, so these texts don't check
    // sound_ms of a rest. One decimal is enough, as times are multiples of 2.5 ms.
    if (n.freq_hz == 0) {
      std::snprintf(line, sizeof line, "rest %.1f", n.silence_ms);
    } else {
      std::snprintf(line, sizeof line, "tone %d %.1f %.1f", n.freq_hz, n.sound_ms, n.silence_ms);
    }
    out.emplace_back(line);
  }
  return out;
}

// A failed parse is recorded with EXPECT, since ASSERT can't be used in a function that returns a
// value; the empty list then avoids reading an empty result.
std::vector<std::string> parse_fresh(std::string_view music) {
  MusicState state;
  const auto notes = parse_music(state, music);
  EXPECT_TRUE(notes) << music;
  return notes ? described(*notes) : std::vector<std::string>{};
}

TEST(Music, TheRightMelody) {
  std::vector<std::string> want = {"tone 247 205.0 30.0", "tone 440 205.0 30.0", "tone 622 205.0 30.0",
                                   "tone 1109 205.0 30.0"};
  // Each rest is 5 steps of 2.5 ms, the length of P64 at T255, so the ten make a pause of 125 ms.
  want.insert(want.end(), 10, "rest 12.5");
  want.emplace_back("tone 587 205.0 30.0");
  want.emplace_back("tone 1109 822.5 117.5");
  EXPECT_EQ(parse_fresh(k_right_melody), want);
}

TEST(Music, TheWrongMelody) {
  EXPECT_EQ(parse_fresh(k_wrong_melody),
            (std::vector<std::string>{"tone 311 205.0 30.0", "tone 277 205.0 30.0", "tone 220 205.0 30.0",
                                      "tone 185 205.0 30.0", "tone 156 205.0 30.0"}));
}

TEST(Music, ANoteLastsItsWholeStepCount) {
  // 96000 div (T x L) steps of 2.5 ms; seven eighths of them sound, the rest is silent.
  struct Case {
    const char* music;
    const char* note;
  };
  // Both divisions drop their remainder: 96000 / (255 x 4) = 94.1 gives 94 steps, and 94 x 7 / 8 =
  // 82.25 gives 82 that sound. The silence is what is left, 12, so no step is lost.
  for (const Case& c : {Case{"t255 l4 n1", "tone 65 205.0 30.0"},     // 94 steps: 82 + 12
                        Case{"t255 l1 n1", "tone 65 822.5 117.5"},    // 376: 329 + 47
                        Case{"t255 l64 n1", "tone 65 10.0 2.5"},      // 5: 4 + 1
                        Case{"t120 l4 n1", "tone 65 437.5 62.5"},     // 200: 175 + 25
                        Case{"t32 l1 n1", "tone 65 6562.5 937.5"},    // 3000: 2625 + 375
                        Case{"t200 l3 n1", "tone 65 350.0 50.0"}}) {  // 160: 140 + 20
    EXPECT_EQ(parse_fresh(c.music), std::vector<std::string>{c.note}) << c.music;
  }
}

TEST(Music, NotesAreSemitonesFromTheTopOctaveHalvedAndRounded) {
  struct Case {
    int note, freq_hz;
  };
  // Rounding must come once, after all the halving: note 49 is 4186 / 4 = 1046.5, so 1047, and
  // note 1 is 4186 / 64 = 65.4, so 65. Rounding at every octave would bring note 1 to 66.
  for (const Case& c : {Case{1, 65}, Case{2, 69}, Case{12, 123}, Case{13, 131}, Case{16, 156}, Case{24, 247},
                        Case{34, 440}, Case{39, 587}, Case{40, 622}, Case{49, 1047}, Case{50, 1109}, Case{58, 1760},
                        Case{72, 3951}, Case{73, 4186}, Case{84, 7902}}) {
    MusicState state;
    const auto notes = parse_music(state, "n" + std::to_string(c.note));
    // ASSERT stops the test here because front() needs a note to read.
    ASSERT_TRUE(notes && notes->size() == 1) << c.note;
    EXPECT_EQ(notes->front().freq_hz, c.freq_hz) << "note " << c.note;
  }
}

TEST(Music, RestsAreSilentForTheirWholeLength) {
  EXPECT_EQ(parse_fresh("t255 l4 n0 p4 p64 l1 n0 p1"),
            (std::vector<std::string>{"rest 235.0", "rest 235.0", "rest 12.5", "rest 940.0", "rest 940.0"}));
  // P gives its own length and leaves the note length as it was.
  EXPECT_EQ(parse_fresh("l8 p2 n0"), (std::vector<std::string>{"rest 1000.0", "rest 250.0"}));
}

TEST(Music, TempoAndLengthCarryOverFromOneMelodyToTheNext) {
  MusicState state;
  EXPECT_EQ(state.tempo, 120);
  EXPECT_EQ(state.length, 4);
  ASSERT_TRUE(parse_music(state, k_right_melody));
  EXPECT_EQ(state.tempo, 255);
  EXPECT_EQ(state.length, 1);
  // Names no tempo or length, so the 376 steps must come from the T255 and L1 left in the state.
  const auto notes = parse_music(state, "n50");
  ASSERT_TRUE(notes);
  EXPECT_EQ(described(*notes), std::vector<std::string>{"tone 1109 822.5 117.5"});
  // Both melodies set their own tempo and length first, so they sound the same after
  // anything.
  ASSERT_TRUE(parse_music(state, "t40 l2"));
  EXPECT_EQ(described(*parse_music(state, k_wrong_melody)), parse_fresh(k_wrong_melody));
  EXPECT_EQ(described(*parse_music(state, k_right_melody)), parse_fresh(k_right_melody));
}

TEST(Music, LetterCaseAndBlanksBetweenCommandsDoNotMatter) {
  EXPECT_EQ(parse_fresh("T255L4N24P64"), parse_fresh("t255 l4 n24 p64"));
  EXPECT_EQ(parse_fresh("  t255   L4n24  "), parse_fresh("t255 l4 n24"));
  // An empty string is a successful parse without notes; parse_fresh itself reports a refusal.
  EXPECT_TRUE(parse_fresh("").empty());
}

TEST(Music, StringsOutsideTheSubsetAreRejectedAndChangeNothing) {
  for (const char* bad : {"x1",
                          "o3",
                          "c",
                          "a4",
                          "mb n24",
                          "n24.",
                          "n24#",
                          "n85",
                          "n",
                          "n-1",
                          "t31",
                          "t256",
                          "t",
                          "l0",
                          "l65",
                          "p0",
                          "p65",
                          "p",
                          "t255 l4 n24 n99",
                          "n24,n25",
                          "l4 > n24",
                          "n9999999999"}) {
    // Differs from the defaults 120 and 4, so a reset shows as well as a partial change. In "t255
    // l4 n24 n99" three good commands precede the bad one, and still neither value may move.
    MusicState state{200, 8};
    EXPECT_FALSE(parse_music(state, bad)) << bad;
    EXPECT_EQ(state.tempo, 200) << bad;
    EXPECT_EQ(state.length, 8) << bad;
  }
  // The lowest and highest value each command accepts, next to the refused t31, t256, l0, l65,
  // n85, p0 and p65 above.
  for (const char* good : {"t32", "t255", "l1", "l64", "n0", "n84", "p1", "p64"}) {
    MusicState state;
    EXPECT_TRUE(parse_music(state, good)) << good;
  }
}

}  // namespace
}  // namespace ky
