// One note of the speaker, the same value from the music string that names it to the speaker
// that sounds it: the console hands it to its device, the remote device sends it to the front
// end, and the front end's speaker queues it.
#pragma once

namespace ky {

struct Note {
  int freq_hz = 0;  // 0 for a rest, which is all silence
  double sound_ms = 0;
  double silence_ms = 0;

  static Note rest(double ms) { return Note{0, 0, ms}; }
  [[nodiscard]] bool is_rest() const { return freq_hz == 0; }
  // How long the note takes, its silence included.
  [[nodiscard]] double length_ms() const { return sound_ms + silence_ms; }
};

}  // namespace ky
