// The speaker measured, not assumed: melodies recorded through SDL's disk audio driver and
// their notes found again in the samples, with their pitches, lengths and places in time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/music.hpp"
#include "frontend/sdl_speaker.hpp"
#include "game/feedback.hpp"
#include "tests/game_fixture.hpp"

namespace ky {
namespace {

namespace fs = std::filesystem;

constexpr double k_rate_hz = SdlSpeaker::k_rate_hz;
// The device buffer the speaker asks for: a note's place may move by one when the queue
// ran dry for a moment while it was being filled.
constexpr double k_block_ms = 512 * 1000.0 / k_rate_hz;

void queue_melody(Speaker& speaker, MusicState& state, std::string_view music) {
  const auto notes = parse_music(state, music);
  ASSERT_TRUE(notes) << music;
  for (const Note& n : *notes) speaker.queue(n);
}

// What the speaker sent to the disk driver while the two melodies of the feedback played
// one after the other, as the game plays them.
std::vector<float> record_feedback_melodies(const fs::path& file, double melodies_ms) {
  test::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  test::ScopedEnv out("SDL_DISKAUDIOFILE", file.c_str());
  auto speaker = SdlSpeaker::open();
  EXPECT_TRUE(speaker->audible());
  MusicState state;
  queue_melody(*speaker, state, k_right_melody);
  queue_melody(*speaker, state, k_wrong_melody);
  // The disk driver writes in real time, silence included: wait until the file holds the
  // melodies and a little more. The limit only keeps a broken driver from hanging the test.
  const auto wanted_bytes = static_cast<std::uintmax_t>((melodies_ms + 300) / 1000 * k_rate_hz) * sizeof(float);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::error_code ec;
  while (fs::file_size(file, ec) < wanted_bytes && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  speaker.reset();
  const std::string bytes = test::read_bytes(file);
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

struct HeardNote {
  double start_ms = 0;  // from the start of the recording
  double length_ms = 0;
  double freq_hz = 0;
  std::size_t first = 0;  // samples
  std::size_t last = 0;
};

// The stretches of sound, parted by at least 2 ms of silence; the pitch of each from its
// rising zero crossings, placed between samples.
std::vector<HeardNote> find_notes(const std::vector<float>& s) {
  const float threshold = SpeakerSound::k_level / 10;
  const auto min_gap = static_cast<std::size_t>(0.002 * k_rate_hz);
  std::vector<HeardNote> notes;
  std::optional<std::size_t> first;
  std::size_t last = 0;
  auto close = [&] {
    HeardNote n;
    n.first = *first;
    n.last = last;
    n.start_ms = static_cast<double>(*first) * 1000 / k_rate_hz;
    n.length_ms = static_cast<double>(last + 1 - *first) * 1000 / k_rate_hz;
    std::vector<double> crossings;
    for (std::size_t i = *first + 1; i <= last; ++i) {
      if (s[i - 1] < 0 && s[i] >= 0) crossings.push_back(static_cast<double>(i - 1) + -s[i - 1] / (s[i] - s[i - 1]));
    }
    if (crossings.size() >= 2) {
      n.freq_hz = static_cast<double>(crossings.size() - 1) * k_rate_hz / (crossings.back() - crossings.front());
    }
    notes.push_back(n);
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (std::abs(s[i]) <= threshold) continue;
    if (first && i - last > min_gap) close();
    if (!first || i - last > min_gap) first = i;
    last = i;
  }
  if (first) close();
  return notes;
}

// The strength of one frequency in a stretch of samples (Goertzel), as an amplitude.
double strength(const std::vector<float>& s, std::size_t first, std::size_t last, double freq_hz) {
  const double w = 2 * std::numbers::pi * freq_hz / k_rate_hz;
  const double coeff = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (std::size_t i = first; i <= last; ++i) {
    const double s0 = s[i] + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  return 2 * std::sqrt(std::max(0.0, power)) / static_cast<double>(last + 1 - first);
}

struct WantedNote {
  int freq_hz;
  double start_ms;  // from the start of the first note
  double length_ms;
};

// The right melody: four notes of 205 ms sounding and 30 ms silent, ten rests of 12.5 ms,
// then 587 Hz and 1109 Hz for 822.5 ms of its 940; the wrong one falls in five steps.
const std::vector<WantedNote> k_wanted = {
    {247, 0, 205},     {440, 235, 205},   {622, 470, 205},   {1109, 705, 205},  {587, 1065, 205},
    {1109, 1300, 822.5}, {311, 2240, 205}, {277, 2475, 205}, {220, 2710, 205}, {185, 2945, 205},
    {156, 3180, 205},
};
constexpr double k_melodies_ms = 3180 + 235;

TEST(Speaker, TheFeedbackMelodiesSoundAtTheirPitchesAndLengths) {
  test::TempDir dir;
  const std::vector<float> samples = record_feedback_melodies(dir.path() / "speaker.raw", k_melodies_ms);
  const std::vector<HeardNote> heard = find_notes(samples);
  ASSERT_EQ(heard.size(), k_wanted.size());
  for (std::size_t i = 0; i < heard.size(); ++i) {
    const WantedNote& want = k_wanted[i];
    const HeardNote& got = heard[i];
    SCOPED_TRACE("note " + std::to_string(i + 1) + " of " + std::to_string(want.freq_hz) + " Hz");
    EXPECT_NEAR(got.freq_hz, want.freq_hz, 0.25);
    // Within the fades at the ends of a tone, which the threshold cuts a fraction of.
    EXPECT_NEAR(got.length_ms, want.length_ms, 1.0);
    EXPECT_NEAR(got.start_ms - heard[0].start_ms, want.start_ms, k_block_ms);
  }
}

TEST(Speaker, ToneLevelSilenceAndTheSoftenedEdges) {
  test::TempDir dir;
  const std::vector<float> samples = record_feedback_melodies(dir.path() / "speaker.raw", k_melodies_ms);
  const std::vector<HeardNote> heard = find_notes(samples);
  ASSERT_EQ(heard.size(), k_wanted.size());
  for (std::size_t i = 0; i < heard.size(); ++i) {
    const HeardNote& note = heard[i];
    SCOPED_TRACE("note " + std::to_string(i + 1));
    float peak = 0;
    for (std::size_t k = note.first; k <= note.last; ++k) peak = std::max(peak, std::abs(samples[k]));
    // The low-pass rings a little above the square's level, never near full scale.
    EXPECT_GT(peak, SpeakerSound::k_level * 0.9F);
    EXPECT_LT(peak, SpeakerSound::k_level * 1.25F);
    // Between the notes the speaker is quiet, away from the fades and the filter's decay.
    const auto margin = static_cast<std::size_t>(0.001 * k_rate_hz);
    const std::size_t quiet_from = note.last + margin;
    const std::size_t quiet_to = i + 1 < heard.size() ? heard[i + 1].first - margin : samples.size();
    for (std::size_t k = quiet_from; k < quiet_to; ++k) ASSERT_LT(std::abs(samples[k]), 1e-3F) << "sample " << k;
  }
  // A raw square wave's 11th harmonic is a ninth of its fundamental (-21 dB); the low-pass
  // takes it well below that, while the third keeps most of its third.
  const HeardNote& long_note = heard[5];
  const double fundamental = strength(samples, long_note.first, long_note.last, 1109);
  const double third = strength(samples, long_note.first, long_note.last, 3 * 1109);
  const double eleventh = strength(samples, long_note.first, long_note.last, 11 * 1109);
  EXPECT_GT(third / fundamental, 0.2);
  EXPECT_LT(eleventh / fundamental, 0.02);
}

// With no sound device the speaker is silent, and the ALSA library, which otherwise prints
// its complaints on standard error, leaves the terminal alone: the one line there is the
// speaker's own, once, at the first tone.
TEST(Speaker, WithoutADeviceItIsSilentAndSaysSoOnce) {
  struct Case {
    const char* driver;
    const char* alsa_config;  // a configuration without any PCM device
  };
  test::TempDir dir;
  const fs::path empty_config = dir.path() / "asound.conf";
  test::write_bytes(empty_config, "");
  for (const Case& c : {Case{"no-such-driver", nullptr}, Case{"alsa", empty_config.c_str()}}) {
    SCOPED_TRACE(c.driver);
    test::ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
    test::ScopedEnv config("ALSA_CONFIG_PATH", c.alsa_config);
    const fs::path err_file = dir.path() / "stderr.txt";
    std::fflush(stderr);
    const int saved_err = ::dup(STDERR_FILENO);
    std::FILE* err = std::fopen(err_file.c_str(), "w");
    ASSERT_NE(err, nullptr);
    ::dup2(::fileno(err), STDERR_FILENO);
    {
      auto speaker = SdlSpeaker::open();
      EXPECT_FALSE(speaker->audible());
      speaker->queue(Note::rest(12.5));
      speaker->queue(Note{440, 205, 30});
      speaker->queue(Note{880, 205, 30});
    }
    std::fflush(stderr);
    ::dup2(saved_err, STDERR_FILENO);
    ::close(saved_err);
    std::fclose(err);
    const std::string said = test::read_bytes(err_file);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(said.starts_with("kysymora: no audio device, so the PC speaker's melodies stay silent (")) << said;
  }
}

}  // namespace
}  // namespace ky
