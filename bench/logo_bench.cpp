// Drawing the logo on a cleared screen: 600-odd command strings, most of the time in the fills.
#include <benchmark/benchmark.h>

#include <memory>

#include "console/draw.hpp"
#include "console/video.hpp"
#include "game/logo.hpp"

namespace {

// The clear alone, to tell its share from the logo's.
void BM_ClearScreen(benchmark::State& state) {
  auto vm = std::make_unique<ky::VideoMemory>();
  for (auto _ : state) {
    vm->pixels.fill(0);
    benchmark::DoNotOptimize(vm->pixels.data());
  }
}
BENCHMARK(BM_ClearScreen)->Unit(benchmark::kMicrosecond);

void BM_DrawLogo(benchmark::State& state) {
  auto vm = std::make_unique<ky::VideoMemory>();
  for (auto _ : state) {
    vm->pixels.fill(0);
    ky::Pen pen;
    ky::draw_logo_commands(*vm, pen);
    benchmark::DoNotOptimize(vm->pixels.data());
  }
}
BENCHMARK(BM_DrawLogo)->Unit(benchmark::kMicrosecond);

}  // namespace
