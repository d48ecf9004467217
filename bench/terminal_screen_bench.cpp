// The terminal's picture of a graphics screen, every cell turned into the terminal's
// characters and colours: the main menu (the logo drawn over some cells, text printed in the
// others), and a screen of printed text alone, as the question screens are.
#include <benchmark/benchmark.h>

#include <string>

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

void BM_TermCellsOfPrintedText(benchmark::State& state) {
  ky::HeadlessDevice device(ky::KeyScript{}, "");
  ky::Console con(device, "bench");
  con.select_graphics();
  con.set_colour(15, 1);
  for (int row = 1; row < ky::k_rows; ++row) con.print(std::string(ky::k_cols - 1, static_cast<char>('A' + row)));
  for (auto _ : state) {
    const ky::TermCells cells = ky::term_cells(con.video());
    benchmark::DoNotOptimize(cells.data());
  }
}
BENCHMARK(BM_TermCellsOfPrintedText)->Unit(benchmark::kMicrosecond);

}  // namespace
