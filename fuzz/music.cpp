// The music strings: any string gives notes a speaker can play, or nothing, and a string
// that is refused leaves the tempo and note length as they were.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "console/music.hpp"
#include "fuzz/fuzz_device.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ky::MusicState state;
  // Each line is one melody; tempo and length carry over.
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (true) {
    const std::size_t end = rest.find('\n');
    const ky::MusicState before = state;
    const std::optional<std::vector<ky::Note>> notes = ky::parse_music(state, rest.substr(0, end));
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
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return 0;
}
