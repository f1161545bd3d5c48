// One pollKey on the real front ends, as the idle main loop makes it. They
// pace the polls against the clock (a day of 400000 polls lasts 20 s), so
// the wall time per poll is about 50 us by design; the processor time per
// poll is the cost. Needs a display (the window) or a terminal (the
// terminal); scripts/bench.sh runs it under Xvfb and in tmux.
#include <benchmark/benchmark.h>

#include <memory>

#include "console/console.h"
#include "platform/sdl/sdl_frontend.h"
#include "platform/terminal/terminal_frontend.h"

namespace woof::bench {
namespace {

template <class FE>
void pollOn(benchmark::State& state, bool available) {
  if (!available) {
    state.SkipWithError("no display or terminal to run on");
    return;
  }
  FE frontend;
  Console console(frontend);
  console.setTextScreen(80, 25);
  console.printText("Polling...", Form::LineBreak);
  for (auto _ : state) benchmark::DoNotOptimize(console.pollKey());
  state.SetItemsProcessed(state.iterations());
}

void BM_PollKeyWindow(benchmark::State& state) {
  pollOn<SdlFrontend>(state, SdlFrontend::displayAvailable());
}
// A tenth of a game day each: long enough for the pacing to settle.
BENCHMARK(BM_PollKeyWindow)->Iterations(40000)->Unit(benchmark::kNanosecond);

void BM_PollKeyTerminal(benchmark::State& state) {
  pollOn<TerminalFrontend>(state, TerminalFrontend::terminalAvailable());
}
BENCHMARK(BM_PollKeyTerminal)->Iterations(40000)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace woof::bench

BENCHMARK_MAIN();
