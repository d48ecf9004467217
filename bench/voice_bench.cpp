// The voice's latency: from a screen arriving (the main menu, whole) to the call that hands its
// text to the speech server, when the game waits for a key at it. The speech server's own time
// to sound is its own; this is the game's share.
#include <benchmark/benchmark.h>

#include "console/headless.hpp"
#include "game/voice.hpp"
#include "main/program.hpp"

namespace {

class CountingSpeech final : public ky::Speech {
 public:
  void say(std::string_view utf8) override { bytes += utf8.size(); }
  void say_character(std::string_view) override {}
  void stop() override {}
  std::size_t bytes = 0;
};

void BM_ScreenToSpeech(benchmark::State& state) {
  ky::HeadlessDevice device(ky::KeyScript{}, "");
  ky::Console con(device, "bench");
  ky::MainProgram program(con);
  ky::start_up(program);
  ky::draw_main_menu(program);
  const ky::VideoMemory menu = con.video();
  ky::VideoMemory blank = menu;
  blank.pixels.fill(0);
  for (auto& cell : blank.cells) cell.ch = ' ';
  CountingSpeech speech;
  ky::Voice voice(speech);
  for (auto _ : state) {
    // A blank screen between, so that each menu is a new screen to say.
    state.PauseTiming();
    voice.show(blank);
    voice.waiting(blank);
    state.ResumeTiming();
    voice.show(menu);
    voice.waiting(menu);
  }
  benchmark::DoNotOptimize(speech.bytes);
}
BENCHMARK(BM_ScreenToSpeech)->Unit(benchmark::kMicrosecond);

}  // namespace
