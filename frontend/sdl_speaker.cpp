// The speaker: a band-limited square wave of the exact pitch, softened by a low-pass like the
// small speakers of the old machines, queued to SDL audio note by note.
#include "frontend/sdl_speaker.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "frontend/log_lines.hpp"
#include "frontend/sdl_audio.hpp"
#include "i18n/messages.hpp"

namespace ky {

namespace {

constexpr int k_buffer_samples = 512;

// Second-order Butterworth low-pass.
class LowPass {
 public:
  LowPass(double cutoff_hz, double rate_hz) {
    const double w0 = 2 * std::numbers::pi * cutoff_hz / rate_hz;
    const double alpha = std::sin(w0) / std::numbers::sqrt2;
    const double cos_w0 = std::cos(w0);
    const double a0 = 1 + alpha;
    b0_ = (1 - cos_w0) / 2 / a0;
    b1_ = (1 - cos_w0) / a0;
    b2_ = b0_;
    a1_ = -2 * cos_w0 / a0;
    a2_ = (1 - alpha) / a0;
  }
  double operator()(double x) {
    const double y = b0_ * x + s1_;
    s1_ = b1_ * x - a1_ * y + s2_;
    s2_ = b2_ * x - a2_ * y;
    // In silence the state decays towards zero; stop it before it turns denormal.
    if (std::abs(s1_) < 1e-15 && std::abs(s2_) < 1e-15 && x == 0) s1_ = s2_ = 0;
    return y;
  }

 private:
  double b0_, b1_, b2_, a1_, a2_;
  double s1_ = 0, s2_ = 0;
};

// The correction of a step of the naive square wave (polynomial band-limited step), t the
// phase in cycles since the step, dt the phase advance of one sample.
double blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// Without an audio device the melodies pass in silence, their time kept by the program. The
// first tone says why, once, as the WAV player does for the sound card: in the terminal after
// the game, and never where the game needs no speaker.
class SilentSpeaker final : public Speaker {
 public:
  // Holding the audio subsystem that found no device: shutting it down waits for SDL's ALSA
  // device watcher, up to 100 ms, which is better spent at the end than at the start.
  SilentSpeaker(bool holds_audio, std::string why) : holds_audio_(holds_audio), why_(std::move(why)) {}
  SilentSpeaker(const SilentSpeaker&) = delete;
  SilentSpeaker& operator=(const SilentSpeaker&) = delete;
  ~SilentSpeaker() override {
    if (holds_audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  void queue(const Note& note) override {
    if (!note.is_rest()) {
      log_line_once(filled(tr("kysymora: no audio device, so the PC speaker's melodies stay silent (%s)"), why_));
    }
  }
  [[nodiscard]] bool audible() const override { return false; }

 private:
  bool holds_audio_;
  std::string why_;
};

class AudioSpeaker final : public Speaker {
 public:
  AudioSpeaker(SDL_AudioDeviceID device, int rate_hz)
      : device_(device), rate_hz_(rate_hz), filter_(SpeakerSound::k_cutoff_hz, rate_hz) {
    SDL_PauseAudioDevice(device_, 0);
  }
  AudioSpeaker(const AudioSpeaker&) = delete;
  AudioSpeaker& operator=(const AudioSpeaker&) = delete;
  ~AudioSpeaker() override {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void queue(const Note& note) override {
    samples_.clear();
    if (note.freq_hz > 0) {
      append_tone(note.freq_hz, advance(note.sound_ms));
    } else {
      append_silence(advance(note.sound_ms));
    }
    append_silence(advance(note.silence_ms));
    send_samples();
  }

  [[nodiscard]] bool audible() const override { return true; }

 private:
  // The number of samples that bring the queued time to ms more: the running total is
  // rounded, not each note, so that the lengths never drift.
  std::int64_t advance(double ms) {
    if (!(ms > 0)) return 0;
    queued_ms_ += ms;
    const auto end = static_cast<std::int64_t>(std::llround(queued_ms_ * rate_hz_ / 1000.0));
    const std::int64_t n = end - queued_samples_;
    queued_samples_ = end;
    return n;
  }

  void append_tone(int freq_hz, std::int64_t n) {
    const double dt = std::min(0.5, static_cast<double>(freq_hz) / rate_hz_);
    const double ramp = std::min(static_cast<double>(n) / 2, SpeakerSound::k_ramp_ms * rate_hz_ / 1000.0);
    for (std::int64_t i = 0; i < n; ++i) {
      double square = phase_ < 0.5 ? 1.0 : -1.0;
      square += blep(phase_, dt);
      square -= blep(std::fmod(phase_ + 0.5, 1.0), dt);
      // A raised-cosine fade over the first and last samples of the tone.
      double gain = 1;
      const double edge = static_cast<double>(std::min(i, n - 1 - i)) + 0.5;
      if (edge < ramp) gain = 0.5 - 0.5 * std::cos(std::numbers::pi * edge / ramp);
      samples_.push_back(static_cast<float>(SpeakerSound::k_level * filter_(square * gain)));
      phase_ += dt;
      if (phase_ >= 1) phase_ -= 1;
    }
  }

  void append_silence(std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) samples_.push_back(static_cast<float>(SpeakerSound::k_level * filter_(0)));
  }

  void send_samples() {
    if (samples_.empty()) return;
    SDL_QueueAudio(device_, samples_.data(), static_cast<Uint32>(samples_.size() * sizeof(float)));
  }

  SDL_AudioDeviceID device_;
  int rate_hz_;
  LowPass filter_;
  double phase_ = 0;  // of the square wave, in cycles; carried from note to note
  double queued_ms_ = 0;
  std::int64_t queued_samples_ = 0;
  std::vector<float> samples_;
};

}  // namespace

std::unique_ptr<Speaker> SdlSpeaker::open() {
  if (!init_sdl_audio()) return std::make_unique<SilentSpeaker>(false, SDL_GetError());
  SDL_AudioSpec want{};
  want.freq = k_rate_hz;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = k_buffer_samples;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
      nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device == 0) return std::make_unique<SilentSpeaker>(true, SDL_GetError());
  return std::make_unique<AudioSpeaker>(device, have.freq);
}

}  // namespace ky
