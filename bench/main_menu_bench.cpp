// Drawing the whole main menu: mode, colours, date line, logo and the items.
#include <benchmark/benchmark.h>

#include "console/headless.hpp"
#include "main/program.hpp"

namespace {

void BM_DrawMainMenu(benchmark::State& state) {
  ky::HeadlessDevice device(ky::KeyScript{}, "");
  ky::Console con(device, "bench");
  ky::MainProgram program(con);
  ky::start_up(program);
  for (auto _ : state) {
    ky::draw_main_menu(program);
    benchmark::DoNotOptimize(con.video().pixels.data());
  }
}
BENCHMARK(BM_DrawMainMenu)->Unit(benchmark::kMicrosecond);

}  // namespace
