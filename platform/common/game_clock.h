#pragma once
// The game clock of the real front ends: real time since the run began,
// except while it is held (the terminal is too small to show the screen),
// when game time stands still.
#include <chrono>

#include "console/frontend.h"

namespace woof {

class GameClock {
 public:
  GameClock() : start_(std::chrono::steady_clock::now()) {}

  // Real microseconds since construction, never held back.
  Micros realUs() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start_)
        .count();
  }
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
  std::chrono::steady_clock::time_point start_;
  Micros lost_us_ = 0;
  Micros held_at_ = 0;
  bool held_ = false;
};

}  // namespace woof
