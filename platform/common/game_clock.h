#pragma once
// The game clock of the real front ends: real time since the run began,
// except while it is held (the terminal is too small to show the screen),
// when game time stands still. Real time comes from a source the clock is
// given, as PollPacer and RedrawScheduler are given `now`: the steady clock
// in a game, a virtual one in tests.
#include <chrono>
#include <functional>
#include <utility>

#include "console/frontend.h"

namespace woof {

// Real microseconds from some fixed moment, never going back.
using RealTime = std::function<Micros()>;

// The system's steady clock.
inline Micros steadyMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class GameClock {
 public:
  explicit GameClock(RealTime real = steadyMicros) : real_(std::move(real)), start_us_(real_()) {}

  // Real microseconds since construction, never held back.
  Micros realUs() const { return real_() - start_us_; }
  Micros nowUs() const { return held_ ? held_at_ : realUs() - lost_us_; }

  void hold() {
    if (held_) return;
    held_at_ = nowUs();
    held_ = true;
  }
  void release() {
    if (!held_) return;
    held_ = false;
    lost_us_ = realUs() - held_at_;
  }
  bool held() const { return held_; }

 private:
  RealTime real_;
  Micros start_us_;
  Micros lost_us_ = 0;
  Micros held_at_ = 0;
  bool held_ = false;
};

}  // namespace woof
