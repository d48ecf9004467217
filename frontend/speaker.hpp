// The front end's speaker: the program's tones, queued as they arrive and sounded in order.
// One implementation per way of making sound (SDL audio on the desktop); the front ends see
// only this.
#pragma once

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
  [[nodiscard]] virtual bool audible() const = 0;
};

}  // namespace ky
