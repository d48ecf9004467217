// Makes the game's two sounds as 16-bit mono WAV files:
//   ky_wavgen right FILE   a short rising chime (oikein.wav)
//   ky_wavgen wrong FILE   a low falling buzz (väärin.wav)
// Both are synthesised here, the same bytes on every build.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int k_rate_hz = 44100;
// Peak levels of full scale: never clipped, and the buzz, all of its energy low and
// steady, a little softer so that both sound about as loud.
constexpr double k_right_peak = 0.7;
constexpr double k_wrong_peak = 0.5;

using Samples = std::vector<double>;

Samples make_silence(double seconds) { return Samples(static_cast<std::size_t>(std::lround(seconds * k_rate_hz)), 0.0); }

double seconds_of(std::size_t i) { return static_cast<double>(i) / k_rate_hz; }

// A raised-cosine fade of the first and last samples, so the sound starts and ends at rest.
void fade(Samples& s, double in_s, double out_s) {
  const auto n_in = static_cast<std::size_t>(in_s * k_rate_hz);
  const auto n_out = static_cast<std::size_t>(out_s * k_rate_hz);
  for (std::size_t i = 0; i < n_in && i < s.size(); ++i) {
    s[i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(n_in));
  }
  for (std::size_t i = 0; i < n_out && i < s.size(); ++i) {
    s[s.size() - 1 - i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(n_out));
  }
}

void normalise(Samples& s, double to_peak) {
  double peak = 0;
  for (const double x : s) peak = std::max(peak, std::abs(x));
  if (peak > 0) {
    for (double& x : s) x *= to_peak / peak;
  }
}

// A struck bell: a few partials, the higher ones dying away faster.
void add_bell(Samples& s, double start_s, double freq_hz, double level) {
  struct Partial {
    double ratio, level, decay_s;
  };
  constexpr Partial k_partials[] = {{1.0, 1.0, 0.32}, {2.0, 0.35, 0.16}, {3.0, 0.12, 0.09}, {4.16, 0.08, 0.04}};
  constexpr double k_attack_s = 0.003;
  const auto first = static_cast<std::size_t>(std::lround(start_s * k_rate_hz));
  for (std::size_t i = first; i < s.size(); ++i) {
    const double t = seconds_of(i - first);
    const double attack = std::min(1.0, t / k_attack_s);
    double x = 0;
    for (const Partial& p : k_partials) {
      x += p.level * std::exp(-t / p.decay_s) * std::sin(2 * std::numbers::pi * freq_hz * p.ratio * t);
    }
    s[i] += level * attack * x;
  }
}

// Right: C, E, G and the C above, in the sixth octave, one after the other.
Samples right_sound() {
  Samples s = make_silence(0.85);
  constexpr double k_notes_hz[] = {1046.50, 1318.51, 1567.98, 2093.00};
  for (std::size_t k = 0; k < std::size(k_notes_hz); ++k) {
    add_bell(s, 0.08 * static_cast<double>(k), k_notes_hz[k], k + 1 == std::size(k_notes_hz) ? 1.0 : 0.75);
  }
  fade(s, 0.002, 0.15);
  normalise(s, k_right_peak);
  return s;
}

// Wrong: two slightly detuned low voices, a sawtooth and a square, sliding down together;
// their beating makes the buzz. Built from harmonics below 5 kHz, so nothing aliases, and
// the higher harmonics are tapered off for a duller edge.
Samples wrong_sound() {
  Samples s = make_silence(0.6);
  constexpr double k_from_hz = 150, k_to_hz = 92, k_detune = 1.025, k_top_hz = 5000;
  double saw_phase = 0, square_phase = 0;  // in cycles
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = seconds_of(i) / seconds_of(s.size());
    const double f = k_from_hz * std::pow(k_to_hz / k_from_hz, t);
    double x = 0;
    for (int k = 1; k * f < k_top_hz; ++k) {
      const double taper = 1 / (1 + std::pow(k * f / 2000, 2));
      x += taper * std::sin(2 * std::numbers::pi * k * saw_phase) / k;
      if (k % 2 == 1 && k * f * k_detune < k_top_hz) {
        x += taper * std::sin(2 * std::numbers::pi * k * square_phase) / k;
      }
    }
    s[i] = x;
    saw_phase = std::fmod(saw_phase + f / k_rate_hz, 1.0);
    square_phase = std::fmod(square_phase + f * k_detune / k_rate_hz, 1.0);
  }
  fade(s, 0.008, 0.12);
  normalise(s, k_wrong_peak);
  return s;
}

void put_u16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put_u32(std::string& out, std::uint32_t v) {
  put_u16(out, v & 0xFFFF);
  put_u16(out, v >> 16);
}

std::string wav_bytes(const Samples& s) {
  const auto data_bytes = static_cast<std::uint32_t>(s.size() * 2);
  std::string out = "RIFF";
  put_u32(out, 36 + data_bytes);
  out += "WAVEfmt ";
  put_u32(out, 16);
  put_u16(out, 1);  // PCM
  put_u16(out, 1);  // mono
  put_u32(out, k_rate_hz);
  put_u32(out, k_rate_hz * 2);
  put_u16(out, 2);
  put_u16(out, 16);
  out += "data";
  put_u32(out, data_bytes);
  for (const double x : s) {
    const long v = std::clamp(std::lround(x * 32767), -32767L, 32767L);
    put_u16(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view which = argc == 3 ? argv[1] : "";
  if (which != "right" && which != "wrong") {
    std::fprintf(stderr, "usage: ky_wavgen right|wrong FILE\n");
    return 2;
  }
  const std::string bytes = wav_bytes(which == "right" ? right_sound() : wrong_sound());
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "ky_wavgen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
