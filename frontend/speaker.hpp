// The front end's speaker: the program's notes, queued as they arrive and sounded in order.
// One implementation per way of making sound (SDL audio on the desktop); the front ends see
// only this.
#pragma once

#include "console/note.hpp"

namespace ky {

// How the speaker sounds, wherever it is made (SDL audio, and the page's Web Audio, which is
// given these from here at build time): a square wave at this peak level of full scale,
// softened by a low-pass that rounds its edges and keeps its pitch, and faded in and out
// over a short ramp against clicks.
struct SpeakerSound {
  static constexpr float k_level = 0.3F;
  static constexpr double k_cutoff_hz = 4000;
  static constexpr double k_ramp_ms = 1.0;
};

class Speaker {
 public:
  Speaker() = default;
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;
  virtual ~Speaker() = default;
  // Queues the note (its tone, none for a rest, and then its silence) behind whatever is
  // queued already, and returns at once. The program keeps the melody's time itself on a
  // monotonic clock.
  virtual void queue(const Note& note) = 0;
  [[nodiscard]] virtual bool audible() const = 0;
};

}  // namespace ky
