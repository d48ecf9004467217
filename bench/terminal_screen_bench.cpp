// The terminal's picture of a graphics screen: every cell of the main menu (the logo drawn
// over some, text printed in the others) turned into the terminal's characters and colours.
#include <benchmark/benchmark.h>

#include "console/headless.hpp"
#include "frontend/terminal_screen.hpp"
#include "main/program.hpp"

namespace {

void BM_TermCellsOfTheMainMenu(benchmark::State& state) {
  ky::HeadlessDevice device(ky::KeyScript{}, "");
  ky::Console con(device, "bench");
  ky::MainProgram program(con);
  ky::start_up(program);
  ky::draw_main_menu(program);
  for (auto _ : state) {
    const ky::TermCells cells = ky::term_cells(con.video());
    benchmark::DoNotOptimize(cells.data());
  }
}
BENCHMARK(BM_TermCellsOfTheMainMenu)->Unit(benchmark::kMicrosecond);

}  // namespace
