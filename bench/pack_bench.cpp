// Reading a question pack, as every program of a run with --pack does at its start and as
// --check-pack does: the TOML parse, every check and warning, and both banks built. The packs
// are the largest built-in topic written as a pack, with its two-player wording, and a pool
// of the most questions a pack may hold, with Finnish letters, so that the NFC pass runs.
#include <benchmark/benchmark.h>

#include "pack/formats.hpp"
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

// The same pool as a teacher's Moodle export and spreadsheet hold it: GIFT with its comment
// lines and a CSV of 500 rows, read and checked as --check-pack reads them.
void BM_ReadFormat(benchmark::State& state, ky::PackFormat format) {
  const ky::PackReading pool = ky::read_pack(pool_pack());
  std::vector<std::string> lost;
  const std::string text = ky::write_pack_as(format, ky::contents_of(*pool.pack), lost);
  const std::string name = "pool." + std::string(ky::format_name(format));
  for (auto _ : state) {
    ky::PackReading r = ky::read_pack_as(name, text);
    benchmark::DoNotOptimize(r.pack.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(BM_ReadFormat, Gift500, ky::PackFormat::gift)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadFormat, Csv500, ky::PackFormat::csv)->Unit(benchmark::kMillisecond);

}  // namespace
