// The music strings: any string gives notes a speaker can play, or nothing, and a string
// that is refused leaves the tempo and note length as they were; every note sounds at the
// pitch of equal temperament.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/music.hpp"
#include "console/text.hpp"
#include "fuzz/fuzz_device.hpp"

namespace {

// Note n of the music strings (1-84, seven octaves from C) at the equal temperament of the
// concert pitch: note 34 is the A of 440 Hz.
double reference_hz(int n) { return 440.0 * std::pow(2.0, (n - 34) / 12.0); }

// Each byte names a note; it sounds at its pitch, within the rounding of the speaker's whole hertz.
void expect_pitches(std::string_view bytes) {
  for (const char b : bytes.substr(0, 64)) {
    const int n = 1 + static_cast<unsigned char>(b) % 84;
    ky::MusicState state;
    const auto notes = ky::parse_music(state, "N" + std::to_string(n));
    ky::fuzz::expect(notes && notes->size() == 1, "a note number gives one note");
    ky::fuzz::expect(std::abs((*notes)[0].freq_hz - reference_hz(n)) <= 1.0, "a note sounds at its pitch");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  expect_pitches(std::string_view(reinterpret_cast<const char*>(data), size));
  ky::MusicState state;
  // Each line is one melody; tempo and length carry over.
  for (const std::string_view line : ky::split_lines(std::string_view(reinterpret_cast<const char*>(data), size))) {
    const ky::MusicState before = state;
    const std::optional<std::vector<ky::Note>> notes = ky::parse_music(state, line);
    if (!notes) {
      ky::fuzz::expect(state.tempo == before.tempo && state.length == before.length, "a refused melody changes nothing");
    } else {
      for (const ky::Note& n : *notes) {
        // Within hearing, and times a clock can wait for.
        ky::fuzz::expect(n.freq_hz >= 0 && n.freq_hz <= 20000, "a frequency of the speaker");
        ky::fuzz::expect(std::isfinite(n.sound_ms) && n.sound_ms >= 0 && n.sound_ms <= 60000, "a sound time");
        ky::fuzz::expect(std::isfinite(n.silence_ms) && n.silence_ms >= 0 && n.silence_ms <= 60000, "a silence time");
        ky::fuzz::expect(n.freq_hz > 0 || n.sound_ms == 0, "a rest is silence");
      }
    }
  }
  return 0;
}
