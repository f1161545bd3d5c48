// What the game's speed rests on: one keyboard poll (a game day is 400000 of
// them), a full redraw of the status screen, turning the console into a
// picture, the text view's look after a day, and a whole life through the
// headless front end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/life_script.h"
#include "console/console.h"
#include "console/frame.h"
#include "console/text_view.h"
#include "core/game.h"
#include "core/screens.h"
#include "pet/file_system.h"
#include "platform/headless/headless.h"
#include "platform/headless/key_script.h"
#include "tests/fake_frontend.h"
#include "tests/in_temp_dir.h"

namespace woof::bench {
namespace {

// A script whose one press never comes: every poll finds the buffer empty.
constexpr const char* kNeverEnding = "{polls 19999999999}x";

void BM_PollKeyHeadless(benchmark::State& state) {
  HeadlessFrontend frontend(kNeverEnding);
  Console console(frontend);
  frontend.attach(console);
  for (auto _ : state) benchmark::DoNotOptimize(console.pollKey());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PollKeyHeadless);

// A dog on the status screen with every line of it in use.
void prepareDog(Game& g) {
  g.Player.hair = 14;
  g.Player.eyes = 3;
  g.Player.money = 1234;
  g.Player.age = 321;
  g.Player.happiness = 80;
  g.Player.hunger = 25;
  g.Player.health = 90;
  g.Player.loneliness = 12;
  g.Player.bladder = 30;
  g.Player.boredom = 40;
  g.Player.injury = 1;
}

void BM_StatusRedraw(benchmark::State& state) {
  test::FakeFrontend frontend;
  Console console(frontend);
  NativeFileSystem files;
  Game g(console, files);
  prepareDog(g);
  for (auto _ : state) {
    console.clearScreen();
    showStatus(g);
    benchmark::DoNotOptimize(console.pixel(160, 100));
  }
}
BENCHMARK(BM_StatusRedraw)->Unit(benchmark::kMicrosecond);

void BM_ComposeFrameStatus(benchmark::State& state) {
  test::FakeFrontend frontend;
  Console console(frontend);
  NativeFileSystem files;
  Game g(console, files);
  prepareDog(g);
  showStatus(g);
  RgbImage image;
  for (auto _ : state) {
    composeFrame(console, image);
    benchmark::DoNotOptimize(image.rgb.data());
  }
  state.counters["pixels"] = image.width * image.height;
}
BENCHMARK(BM_ComposeFrameStatus)->Unit(benchmark::kMicrosecond);

void BM_ComposeFrameText80x50(benchmark::State& state) {
  test::FakeFrontend frontend;
  Console console(frontend);
  console.setTextScreen(80, 50);
  for (int row = 1; row < 50; ++row) {
    console.setColour(row % 16);
    console.moveCursor(row, 1);
    console.printText("Finally, what will you name you dog? 0123456789 ABCDEFGHIJ abcdefghij",
                      Form::Semicolon);
  }
  RgbImage image;
  for (auto _ : state) {
    composeFrame(console, image);
    benchmark::DoNotOptimize(image.rgb.data());
  }
  state.counters["pixels"] = image.width * image.height;
}
BENCHMARK(BM_ComposeFrameText80x50)->Unit(benchmark::kMicrosecond);

// The text view's look at the dog's screen after a day: every line read,
// the changed gauges found (what the page and --plain do at each change).
void BM_TextViewDay(benchmark::State& state) {
  test::FakeFrontend frontend;
  Console console(frontend);
  NativeFileSystem files;
  Game g(console, files);
  prepareDog(g);
  TextView view;
  showStatus(g);
  view.update(console);
  for (auto _ : state) {
    ++g.Player.age;
    console.clearScreen();
    showStatus(g);
    benchmark::DoNotOptimize(view.update(console).lines.size());
  }
}
BENCHMARK(BM_TextViewDay)->Unit(benchmark::kMicrosecond);

// The same on a full 80x50 text screen whose last line changes.
void BM_TextViewText80x50(benchmark::State& state) {
  test::FakeFrontend frontend;
  Console console(frontend);
  console.setTextScreen(80, 50);
  for (int row = 1; row < 50; ++row) {
    console.moveCursor(row, 1);
    console.printText("Finally, what will you name you dog? " + std::to_string(row), Form::Semicolon);
  }
  TextView view;
  view.update(console);
  int n = 0;
  for (auto _ : state) {
    console.moveCursor(49, 1);
    console.printText(std::to_string(++n), Form::Semicolon);
    benchmark::DoNotOptimize(view.update(console).lines.size());
  }
}
BENCHMARK(BM_TextViewText80x50)->Unit(benchmark::kMicrosecond);

void BM_WholeLife(benchmark::State& state) {
  const std::string script = lifeScript();
  uint64_t polls = 0;
  for (auto _ : state) {
    HeadlessFrontend frontend(script);
    Console console(frontend);
    frontend.attach(console);
    NativeFileSystem files;
    Game g(console, files);
    try {
      runGame(g, Screen::Title);
    } catch (const ScriptEnded&) {
      state.SkipWithError("the key script ran out before the 900th day");
      return;
    }
    if (g.Player.age != 900) {
      state.SkipWithError(("the life ended at day " + std::to_string(g.Player.age)).c_str());
      return;
    }
    polls = frontend.pollCount();
  }
  state.counters["polls"] = static_cast<double>(polls);
  // Seconds per poll, shown with its SI prefix (n for nanoseconds).
  state.counters["time_per_poll"] =
      benchmark::Counter(static_cast<double>(polls) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WholeLife)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace woof::bench

int main(int argc, char** argv) {
  // Birthdays save the dog in the current directory: keep that away from
  // the caller's files.
  const woof::test::InTempDir dir("woof-bench");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
