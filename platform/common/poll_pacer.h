#pragma once
// Paces idle key polls against the game clock: each poll costs kPollCostUs
// of game time, so the polls of a day take a day's time however fast the
// machine is. When the polls run ahead of the clock the front end should
// sleep (waiting for input, so a key still wakes it at once). A run of idle
// polls can also be slept through whole and counted afterwards: the polls
// whose time has come have passed.
#include <algorithm>
#include <cstdint>

#include "console/frontend.h"

namespace woof {

// When the last of a run of `max` idle polls falls due, the polls having got
// to `poll_us` (kForever when that is beyond reach).
inline Micros pollRunEnd(Micros poll_us, uint64_t max) {
  // (From 0 at least: kForever less a poll time before 0 would overflow.)
  if (max >= static_cast<uint64_t>((kForever - std::max<Micros>(poll_us, 0)) / kPollCostUs))
    return kForever;
  return poll_us + static_cast<Micros>(max) * kPollCostUs;
}

// The polls, at most `max`, whose time has come by `now`: moves `poll_us`
// past them and returns how many.
inline uint64_t passPolls(Micros& poll_us, Micros now, uint64_t max) {
  if (now <= poll_us) return 0;
  const uint64_t n = std::min(static_cast<uint64_t>((now - poll_us) / kPollCostUs), max);
  poll_us += static_cast<Micros>(n) * kPollCostUs;
  return n;
}

class PollPacer {
 public:
  // Sleep only once the polls are this far ahead: fewer, longer sleeps.
  static constexpr Micros kSleepAheadUs = 10000;
  // Lag the polls may make up for (a slow redraw, a late wake-up); longer
  // gaps (a pause, a wait for a line) are not polling time and are forgotten.
  static constexpr Micros kCatchUpUs = 50000;

  // Counts one poll at game time `now`; returns how long the caller should
  // sleep now (0: carry on polling).
  Micros polled(Micros now) {
    catchUp(now);
    poll_us_ += kPollCostUs;
    const Micros ahead = poll_us_ - now;
    return ahead >= kSleepAheadUs ? ahead : 0;
  }

  // A run of up to `max` idle polls begins at `now`: the game time at which
  // the last of them falls due (kForever when that is beyond reach).
  Micros runEnd(Micros now, uint64_t max) {
    catchUp(now);
    return pollRunEnd(poll_us_, max);
  }

  // The run's polls whose time has come by `now`, at most `max`: they have
  // passed, and the polls go on from there.
  uint64_t passed(Micros now, uint64_t max) { return passPolls(poll_us_, now, max); }

  // Where the polls have got to on the game clock.
  Micros pollUs() const { return poll_us_; }

 private:
  void catchUp(Micros now) { poll_us_ = std::max(poll_us_, now - kCatchUpUs); }

  Micros poll_us_ = -kCatchUpUs;
};

}  // namespace woof
