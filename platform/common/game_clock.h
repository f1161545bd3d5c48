#pragma once
// The game clock of the real front ends: real time since the run began,
// except while it is held (the terminal is too small to show the screen),
// when game time stands still.
#include <chrono>

namespace woof {

class GameClock {
 public:
  GameClock() : start_(std::chrono::steady_clock::now()) {}

  // Real milliseconds since construction, never held back.
  double realMs() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
        .count();
  }
  double nowMs() const { return held_ ? held_at_ : realMs() - lost_ms_; }

  void hold() {
    if (held_) return;
    held_at_ = nowMs();
    held_ = true;
  }
  void release() {
    if (!held_) return;
    held_ = false;
    lost_ms_ = realMs() - held_at_;
  }
  bool held() const { return held_; }

 private:
  std::chrono::steady_clock::time_point start_;
  double lost_ms_ = 0;
  double held_at_ = 0;
  bool held_ = false;
};

}  // namespace woof
