// Measures a real front end as the game uses it: how long a day of 400000
// idle polls lasts, the processor time it takes meanwhile, and how long a
// key takes from its arrival to the picture that shows it. Keys come from
// outside (xdotool, tmux send-keys); see scripts/measure_frontends.sh.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/common/frontend_closed.h"
#include "platform/sdl/sdl_frontend.h"
#include "platform/terminal/terminal_frontend.h"

namespace {

using namespace woof;

// Passes everything on and remembers when the last key arrived.
class KeyWatch : public Frontend {
 public:
  // Keeps only a reference, so the wrapped front end must outlive this object.
  explicit KeyWatch(Frontend& inner) : inner_(inner) {}
  Micros nowUs() override { return inner_.nowUs(); }
  bool takeKeyEvent(KeyEvent& out) override {
    if (!inner_.takeKeyEvent(out)) return false;
    // A modifier passes through without moving the time, so pressing Shift cannot replace the
    // arrival time of the key being measured.
    if (out.kind != KeyEvent::Kind::Modifier) last_key_us = out.time_us;
    return true;
  }
  void polled(bool found) override { inner_.polled(found); }
  void waitUntil(Micros d, bool k, bool r) override { inner_.waitUntil(d, k, r); }
  uint64_t passIdlePolls(uint64_t max) override { return inner_.passIdlePolls(max); }
  void sound(const SoundEvent& e) override { inner_.sound(e); }
  void present(const Console& c) override { inner_.present(c); }
  Micros last_key_us = 0;

 private:
  Frontend& inner_;
};

// Adds user and system time of the whole process, all its threads included.
double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The steady clock ignores changes to the system time; its zero point is arbitrary, so only
// differences between two calls mean anything.
double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A template because the frame count and frame time are asked of the concrete front end, while the
// console talks to it through the watcher.
template <class FE>
std::string measure(FE& fe, double latency_seconds) {
  KeyWatch watch(fe);
  Console console(watch);
  console.setTextScreen(80, 25);
  console.setColour(Colour::White);
  console.printText("Measuring a day of 400000 idle polls...", Form::LineBreak);

  const double cpu0 = cpuSeconds(), wall0 = wallSeconds();
  // The results are dropped, so keys typed during this phase are not measured.
  for (int i = 0; i < 400000; ++i) console.pollKey();
  const double cpu1 = cpuSeconds(), wall1 = wallSeconds();

  console.printText("Now measuring key latency: keys are typed from outside.", Form::LineBreak);
  std::vector<double> latencies;
  const double end = wall1 + latency_seconds;
  while (wallSeconds() < end) {
    const std::string key = console.pollKey();
    if (key.empty() || key[0] == 0) continue;
    // Both values are taken before the key is printed: a later change of the count marks a new
    // frame, and polling for it may bring another key that overwrites the time.
    const uint64_t frames = fe.framesShown();
    const Micros key_us = watch.last_key_us;
    console.printText(key, Form::Semicolon);
    while (fe.framesShown() == frames && wallSeconds() < end + 1) console.pollKey();
    // The wait can also end by the clock, a second past the end; such a key adds no sample.
    if (fe.framesShown() != frames) latencies.push_back(toMs(fe.lastFrameUs() - key_us));
  }
  double mean = 0, worst = 0;
  for (double l : latencies) {
    // Each sample adds its share: 10 and 20 ms give 5 + 10 = 15. With no samples the loop never
    // divides and both figures stay 0.
    mean += l / latencies.size();
    worst = std::max(worst, l);
  }
  char report[512];
  // One processor second over a 20 second day reads as 5 percent.
  std::snprintf(report, sizeof report,
                "day_seconds=%.3f\nidle_cpu_percent=%.2f\nkeys=%zu\nkey_latency_ms_mean=%.2f\n"
                "key_latency_ms_max=%.2f\n",
                wall1 - wall0, 100.0 * (cpu1 - cpu0) / (wall1 - wall0), latencies.size(), mean,
                worst);
  return report;
}

}  // namespace

int main(int argc, char** argv) {
  std::string which, report_path;
  double latency_seconds = 10;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--window") == 0 || std::strcmp(argv[i], "--terminal") == 0) {
      // Skips the two dashes, leaving "window" or "terminal"; if both are given, the last one
      // wins.
      which = argv[i] + 2;
    } else if (std::strcmp(argv[i], "--report") == 0 && i + 1 < argc) {
      report_path = argv[++i];
    } else if (std::strcmp(argv[i], "--latency-seconds") == 0 && i + 1 < argc) {
      latency_seconds = std::atof(argv[++i]);
    } else {
      // An unknown option, or one lacking its value, clears the choice so that the check below
      // prints the usage.
      which.clear();
      break;
    }
  }
  if (which.empty() || report_path.empty()) {
    std::fprintf(stderr,
                 "usage: woof_frontend_bench --window|--terminal --report FILE "
                 "[--latency-seconds S]\n");
    return 2;
  }
  std::string report;
  try {
    // Each front end lives only inside its branch, so it is destroyed before the report goes to
    // standard output. Building it inside the try turns a failed start into a message and exit
    // code 1.
    if (which == "window") {
      SdlFrontend fe;
      report = measure(fe, latency_seconds);
    } else {
      TerminalFrontend fe;
      report = measure(fe, latency_seconds);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "woof_frontend_bench: %s\n", e.what());
    return 1;
  }
  std::ofstream(report_path) << report;
  std::fputs(report.c_str(), stdout);
  return 0;
}
