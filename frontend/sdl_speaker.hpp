// The speaker through SDL audio: square-wave tones, softened at their edges.
#pragma once

#include <memory>

#include "frontend/speaker.hpp"

namespace ky {

struct SdlSpeaker {
  // What the speaker asks of the audio device: mono float samples at this rate (a device
  // may choose another one).
  static constexpr int k_rate_hz = 48000;
  // Opens the audio device; when none can be opened, a speaker that stays silent.
  static std::unique_ptr<Speaker> open();
};

}  // namespace ky
