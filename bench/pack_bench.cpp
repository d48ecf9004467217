// Reading a question pack, as every program of a run with --pack does at its start: the
// TOML parse, every check, and both banks built. The pack is the largest built-in topic
// written as a pack, with its two-player wording.
#include <benchmark/benchmark.h>

#include "pack/pack.hpp"
#include "quiz/banks.hpp"
#include "quiz/duel_banks.hpp"

namespace {

void BM_ReadPack(benchmark::State& state) {
  const std::string text = ky::export_pack(2, ky::bank_urheilu(), ky::duel_bank_urheilu());
  for (auto _ : state) {
    ky::PackReading r = ky::read_pack(text);
    benchmark::DoNotOptimize(r.pack.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadPack)->Unit(benchmark::kMicrosecond);

}  // namespace
