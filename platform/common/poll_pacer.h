#pragma once
// Paces idle key polls against the game clock: each poll costs kPollCostMs of
// game time, so the polls of a day take a day's time however fast the
// machine is. When the polls run ahead of the clock the front end should
// sleep (waiting for input, so a key still wakes it at once).
#include "console/frontend.h"

namespace woof {

class PollPacer {
 public:
  // Sleep only once the polls are this far ahead: fewer, longer sleeps.
  static constexpr double kSleepAheadMs = 10.0;
  // Lag the polls may make up for (a slow redraw); longer gaps (a pause,
  // a wait for a line) are not polling time and are forgotten.
  static constexpr double kCatchUpMs = 50.0;

  // Counts one poll at game time `now_ms`; returns how many milliseconds the
  // caller should sleep now (0: carry on polling).
  double polled(double now_ms) {
    if (poll_ms_ < now_ms - kCatchUpMs) poll_ms_ = now_ms - kCatchUpMs;
    poll_ms_ += kPollCostMs;
    const double ahead = poll_ms_ - now_ms;
    return ahead >= kSleepAheadMs ? ahead : 0.0;
  }

  // Where the polls have got to on the game clock.
  double pollMs() const { return poll_ms_; }

 private:
  double poll_ms_ = -kCatchUpMs;
};

}  // namespace woof
