#pragma once
// How every real front end that sleeps in the system waits: key polls paced
// against the game clock, sleeps that wake at once for a key, runs of idle
// polls slept through and counted afterwards, pictures drawn when their
// display frame comes. A front end says what it waits on (a window
// system's events, a terminal's input) by deriving from this and filling
// in the hooks below; the waiting itself is written once, here.
#include <cstdint>
#include <deque>
#include <utility>

#include "console/frontend.h"
#include "platform/common/game_clock.h"
#include "platform/common/poll_pacer.h"
#include "platform/common/redraw_scheduler.h"

namespace woof {

class WaitingFrontend : public Frontend {
 public:
  // Polls that do not sleep look for events this often; every sleep wakes
  // for them at once.
  static constexpr Micros kLookEveryUs = 8000;

  // `real`: where real time comes from (the steady clock; a test's own).
  explicit WaitingFrontend(RealTime real = steadyMicros) : clock_(std::move(real)) {}

  Micros nowUs() final { return clock_.nowUs(); }
  bool takeKeyEvent(KeyEvent& out) final;
  void polled(bool found_key) final;
  void waitUntil(Micros deadline_us, bool until_key, bool ready) final;
  // Sleeps until a key comes or the polls' time has passed.
  uint64_t passIdlePolls(uint64_t max) final;

 protected:
  // What the front end waits on. Each hook may throw FrontendClosed.
  //
  // Takes whatever has come by now (keys go to keys_), without waiting.
  virtual void takeEvents() = 0;
  // Sleeps for at most `timeout_us` of real time, waking at once when
  // something comes, then takes what came. A front end that cannot sleep
  // less than a millisecond sleeps one.
  virtual void waitEvents(Micros timeout_us) = 0;
  // Throws FrontendClosed once the player has closed the front end or a
  // signal asked the program to stop.
  virtual void throwIfClosed() {}
  // Shows an owed picture once its display frame has come (redraw_ says).
  virtual void flushFrame() = 0;
  // The game is waiting for a key and for nothing else: a menu polls an
  // empty key buffer, or a line is being read. A front end whose keys have
  // all been used (a pipe's end) may end the game here.
  virtual void readyForKey() {}
  // The front end is about to sleep at game time `now`: its chance for
  // upkeep (closing a silent sound device). Returns the longest the sleep
  // may last.
  virtual Micros beforeSleep(Micros now) = 0;

  GameClock clock_;
  PollPacer pacer_;
  RedrawScheduler redraw_;
  std::deque<KeyEvent> keys_;  // taken from the front end, not yet by the game

 private:
  void look();
  void wait(Micros timeout_us);

  Micros last_look_real_us_ = -1000000000;
};

}  // namespace woof
