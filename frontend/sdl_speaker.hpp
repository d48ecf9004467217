// The speaker of the device process: square-wave tones through SDL audio.
#pragma once

#include <memory>

namespace ky {

class SdlSpeaker {
 public:
  virtual ~SdlSpeaker() = default;
  // What the speaker asks of the audio device: mono float samples at this rate (a device
  // may choose another one), tones at this peak level of full scale.
  static constexpr int k_rate_hz = 48000;
  static constexpr float k_level = 0.3F;
  // Opens the audio device; when none can be opened, a speaker that stays silent.
  static std::unique_ptr<SdlSpeaker> open();
  // Queues a tone of freq_hz for sound_ms and then silence_ms of silence behind whatever
  // is queued already, and returns at once. The program keeps the melody's time itself
  // on a monotonic clock.
  virtual void queue_tone(int freq_hz, double sound_ms, double silence_ms) = 0;
  virtual void queue_rest(double ms) = 0;
  [[nodiscard]] virtual bool audible() const = 0;
};

}  // namespace ky
