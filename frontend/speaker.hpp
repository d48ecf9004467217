// The front end's speaker: the program's tones, queued as they arrive and sounded in order.
// One implementation per way of making sound (SDL audio on the desktop); the front ends see
// only this.
#pragma once

#include "console/remote_protocol.hpp"

namespace ky {

class Speaker {
 public:
  Speaker() = default;
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;
  virtual ~Speaker() = default;
  // Queues a tone of freq_hz for sound_ms and then silence_ms of silence behind whatever
  // is queued already, and returns at once. The program keeps the melody's time itself
  // on a monotonic clock.
  virtual void queue_tone(int freq_hz, double sound_ms, double silence_ms) = 0;
  virtual void queue_rest(double ms) = 0;
  // A tone packet's sound: the tone, or a rest where it has no frequency.
  void queue(const remote::Tone& tone) {
    if (tone.freq_hz > 0) {
      queue_tone(tone.freq_hz, tone.sound_ms, tone.silence_ms);
    } else {
      queue_rest(tone.silence_ms);
    }
  }
  [[nodiscard]] virtual bool audible() const = 0;
};

}  // namespace ky
