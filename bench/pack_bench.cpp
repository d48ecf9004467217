// Reading a question pack, as every program of a run with --pack does at its start and as
// --check-pack does: the TOML parse, every check and warning, and both banks built. The packs
// are the largest built-in topic written as a pack, with its two-player wording, and a pool
// of the most questions a pack may hold, with Finnish letters, so that the NFC pass runs.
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

std::string pool_pack() {
  std::string text = "menu_key = 4\nname = \"Tietovisa\"\ntitle = \"T I E T O V I S A\"\nkind = \"typed\"\n";
  for (std::size_t i = 1; i <= ky::k_most_questions; ++i) {
    const std::string n = std::to_string(i);
    text += "\n[[questions]]\nlines = [\"Mikä on kysymyksen " + n + " vastaus?\", \"Vihjeenä: se on sana\"]\n" +
            "hint = \"Yksi sana\"\naccepted = [\"Vastaus" + n + "\", \"Väärä" + n + "\"]\n" +
            "[questions.two_player]\nlines = [\"Mikä on kaksinpelin kysymyksen " + n + " vastaus?\"]\n";
  }
  return text;
}

void BM_CheckPoolOf500(benchmark::State& state) {
  const std::string text = pool_pack();
  for (auto _ : state) {
    ky::PackReading r = ky::read_pack(text);
    benchmark::DoNotOptimize(r.pack.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CheckPoolOf500)->Unit(benchmark::kMillisecond);

}  // namespace
