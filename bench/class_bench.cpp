// The class server's own work for one answer: reading the pupil's message, and committing it
// to the database (on the disk before the page hears it is stored, so mostly the disk's flush).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "classroom/class_protocol.hpp"
#include "classroom/store.hpp"

namespace {

using namespace ky::classroom;

Answer sample(int n) {
  Answer a;
  a.id = "answer-" + std::to_string(n);
  a.topic = "Maantieto";
  a.number = n % 10 + 1;
  a.question = "Missä maanosassa Kiina on?";
  a.given = "Aasiassa";
  a.right = true;
  a.ms = 4210;
  return a;
}

void BM_ReadAnswerMessage(benchmark::State& state) {
  const std::string message = answer_request(sample(1));
  for (auto _ : state) benchmark::DoNotOptimize(read_pupil_message(message));
}
BENCHMARK(BM_ReadAnswerMessage);

void BM_CommitAnswer(benchmark::State& state) {
  char pattern[] = "/tmp/kysymora-bench-XXXXXX";
  const std::filesystem::path dir = mkdtemp(pattern);
  {
    Store store(store_file(dir));
    const ClassRecord c = store.open_class();
    const std::int64_t pupil = store.join(c.id, "pupil", "Aino");
    int n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store.put_answer(pupil, sample(n++)));
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CommitAnswer)->Unit(benchmark::kMicrosecond);

}  // namespace
