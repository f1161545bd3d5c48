// The terminal's picture of the dog's screen: what a layout costs (it runs
// once per changed picture), and the head's proportions as seen, reported
// as counters: its width and height in cells and width * cell width over
// height * cell height (1 is round, as in the window).
#include <benchmark/benchmark.h>
#include <chafa.h>

#include "core/portrait.h"
#include "core/game.h"
#include "core/screens.h"
#include "pet/file_system.h"
#include "platform/terminal/term_picture.h"
#include "tests/fake_frontend.h"
#include "tests/platform/term_measure.h"

namespace woof {
namespace {

void statusScreen(Console& c) {
  NativeFileSystem files;
  Game g(c, files);
  g.Player.hair = 6;
  g.Player.eyes = 3;
  g.Player.money = 500;
  g.Player.happiness = 100;
  g.Player.health = 100;
  g.Player.autosave = 1;
  showStatus(g);
}

// Arguments: terminal columns, rows, cell width and height in pixels,
// monochrome.
void BM_TermPicture(benchmark::State& state) {
  test::FakeFrontend fe;
  Console console(fe);
  statusScreen(console);
  const TermView view{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                      static_cast<double>(state.range(2)) / static_cast<double>(state.range(3)),
                      state.range(4) != 0};
  TermPicture pic;
  int top = 0;
  chafa_set_n_threads(1);  // as the game draws: on its one thread
  for (auto _ : state) {
    layoutConsole(console, view, top, pic);
    benchmark::DoNotOptimize(pic.cells.data());
  }
  state.counters["picture_cols"] = pic.width;
  state.counters["picture_rows"] = pic.height;
  if (view.monochrome) return;  // a line drawing: no lit run to measure
  const HeadExtent head = headExtent(pic);
  state.counters["head_cols"] = head.columns;
  state.counters["head_rows"] = head.rows;
  state.counters["head_w_over_h"] = head.columns * view.cell_aspect / head.rows;
}
BENCHMARK(BM_TermPicture)
    ->ArgNames({"cols", "rows", "cell_w", "cell_h", "mono"})
    ->Args({80, 24, 1, 2, 0})
    ->Args({80, 30, 1, 2, 0})
    ->Args({80, 30, 1, 2, 1})
    ->Args({100, 40, 10, 22, 0})
    ->Args({100, 40, 8, 14, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace woof

BENCHMARK_MAIN();
