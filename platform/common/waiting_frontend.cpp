/*
 * Runs the polls and waits of a front end over the hooks its subclass fills in. Events put keys
 * into keys_, and each path checks for closing and flushes the picture before it hands control
 * back or sleeps. Sleep lengths are reckoned in game time and then cut by redraw_, so that an owed
 * picture is not slept past.
 */
#include "platform/common/waiting_frontend.h"

#include <algorithm>

namespace woof {

void WaitingFrontend::look() {
  takeEvents();
  last_look_real_us_ = clock_.realUs();
}

void WaitingFrontend::wait(Micros timeout_us) {
  waitEvents(timeout_us);
  last_look_real_us_ = clock_.realUs();
}

bool WaitingFrontend::takeKeyEvent(KeyEvent& out) {
  // Both look() and wait() reset the time of the last look, so a poll right after a sleep does not
  // look again.
  if (keys_.empty() && clock_.realUs() - last_look_real_us_ >= kLookEveryUs) look();
  throwIfClosed();
  flushFrame();
  if (keys_.empty()) return false;
  out = keys_.front();
  keys_.pop_front();
  return true;
}

void WaitingFrontend::polled(bool found_key) {
  if (!found_key && keys_.empty()) readyForKey();
  const Micros sleep_us = pacer_.polled(clock_.nowUs());
  if (sleep_us <= 0) return;
  beforeSleep(clock_.nowUs());
  flushFrame();
  wait(redraw_.limitWait(clock_.realUs(), sleep_us));
  throwIfClosed();
}

uint64_t WaitingFrontend::passIdlePolls(uint64_t max) {
  if (max == 0 || !keys_.empty()) return 0;
  const Micros end = pacer_.runEnd(clock_.nowUs(), max);
  for (;;) {
    throwIfClosed();
    flushFrame();
    if (!keys_.empty()) break;
    // The keys may run out while the game waits (a pipe's writer closing
    // it): a wait for a menu's key has no other end.
    readyForKey();
    // A front end may be unable to sleep less than a millisecond, so sleeping here could overrun
    // `end`.
    const Micros now = clock_.nowUs();
    // The last fraction of a millisecond is polled as usual.
    if (end - now < 1000) break;
    const Micros longest = beforeSleep(now);
    wait(redraw_.limitWait(clock_.realUs(), std::min(end - now, longest)));
  }
  // A key may have cut the run short, so the count comes from the time that really passed.
  return pacer_.passed(clock_.nowUs(), max);
}

void WaitingFrontend::waitUntil(Micros deadline_us, bool until_key, bool ready) {
  for (;;) {
    look();
    throwIfClosed();
    // Without a deadline only a key can end the wait, so the front end is told even when `ready`
    // is false.
    if (until_key && keys_.empty() && (ready || deadline_us == kForever)) readyForKey();
    flushFrame();
    // The key is checked before the deadline: one that has come by then ends the wait as a key.
    if (until_key && !keys_.empty()) return;
    const Micros now = clock_.nowUs();
    if (now >= deadline_us) return;
    const Micros longest = beforeSleep(now);
    wait(redraw_.limitWait(clock_.realUs(), std::min(deadline_us - now, longest)));
  }
}

}  // namespace woof
