/*
 * Turns a music string, a row of commands each made of a letter and a number, into notes with a
 * frequency and times in milliseconds. The parser works on a copy of the tempo and length and
 * hands it back only when the whole string is valid, so a faulty string changes nothing. Lengths
 * are counted in whole steps and turned into milliseconds last.
 */
#include "console/music.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace ky {

namespace {

// The top octave, C to B, in hertz; lower octaves halve it.
constexpr int k_top_octave_hz[12] = {4186, 4435, 4699, 4978, 5274, 5588, 5920, 6272, 6645, 7040, 7459, 7902};
constexpr double k_step_ms = 2.5;

// Takes notes 1 to 84, seven octaves. Note 84 is in octave 6 and keeps its 7902 Hz; note 1 is in
// octave 0, and 4186 / 64 rounds to 65 Hz.
int note_freq_hz(int note) {
  const int octave = (note - 1) / 12;
  const double hz = k_top_octave_hz[(note - 1) % 12] / std::pow(2.0, 6 - octave);
  return static_cast<int>(std::lround(hz));
}

// Tempo 120 and length 4 give 96000 / 480 = 200 steps, which is 500 ms. The division drops any
// remainder.
int steps_of(const MusicState& state, int length) { return 96000 / (state.tempo * length); }

}  // namespace

std::optional<std::vector<Note>> parse_music(MusicState& state, std::string_view music) {
  std::vector<Note> notes;
  MusicState next = state;
  std::size_t i = 0;
  auto skip_blanks = [&] {
    while (i < music.size() && music[i] == ' ') ++i;
  };
  while (true) {
    skip_blanks();
    if (i >= music.size()) break;
    const char command = static_cast<char>(std::toupper(static_cast<unsigned char>(music[i++])));
    skip_blanks();
    int n = 0;
    bool has_number = false;
    while (i < music.size() && std::isdigit(static_cast<unsigned char>(music[i]))) {
      n = n * 10 + (music[i++] - '0');
      has_number = true;
      // Tested after each digit, so that a long number is refused before n can overflow.
      if (n > 1000) return std::nullopt;
    }
    if (!has_number) return std::nullopt;
    switch (command) {
      case 'T':
        if (n < 32 || n > 255) return std::nullopt;
        next.tempo = n;
        break;
      case 'L':
        if (n < 1 || n > 64) return std::nullopt;
        next.length = n;
        break;
      case 'N': {
        if (n > 84) return std::nullopt;
        const int steps = steps_of(next, next.length);
        if (n == 0) {
          notes.push_back({0, 0, steps * k_step_ms});
        } else {
          // A note sounds seven eighths of its steps and is silent for the rest.
          const int sound = std::max(1, steps * 7 / 8);
          notes.push_back({note_freq_hz(n), sound * k_step_ms, (steps - sound) * k_step_ms});
        }
        break;
      }
      case 'P':
        if (n < 1 || n > 64) return std::nullopt;
        notes.push_back({0, 0, steps_of(next, n) * k_step_ms});
        break;
      default:
        return std::nullopt;
    }
  }
  state = next;
  return notes;
}

}  // namespace ky
