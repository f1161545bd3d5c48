// The one waiting loop of the real front ends, on a front end whose events
// are keys and a close that come at set moments of real time. Its real time
// is virtual: a sleep moves it on at once, and each look at the events costs
// a little, as on a busy machine.
#include "platform/common/waiting_frontend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/common/frontend_closed.h"

namespace woof {
namespace {

// The real time a TimedEvents lives in; a base of its own so that it is
// there before the clock that reads it.
struct VirtualTime {
  Micros real_us = 0;
};

class TimedEvents : private VirtualTime, public WaitingFrontend {
 public:
  TimedEvents() : WaitingFrontend([this] { return real_us; }) {}
  Micros realNow() const { return clock_.realUs(); }

  std::vector<Micros> key_at_us;  // real time of each key, in order
  Micros close_at_us = kForever;
  Micros input_ends_at_us = kForever;  // no key after this, ever
  Micros longest_sleep_us = 1000000;
  std::vector<Micros> waits;  // each sleep's timeout
  int looks = 0;
  Micros look_cost_us = 1;  // what taking the events costs

  void sound(const SoundEvent&) override {}
  void present(const Console&) override {}

 protected:
  void takeEvents() override {
    ++looks;
    real_us += look_cost_us;
    deliver();
  }
  void waitEvents(Micros timeout_us) override {
    waits.push_back(timeout_us);
    const Micros now = clock_.realUs();
    Micros next = std::min(close_at_us, input_ends_at_us);
    if (next_key_ < key_at_us.size()) next = std::min(next, key_at_us[next_key_]);
    const Micros until = std::min(now + timeout_us, next);
    real_us = std::max(now, until);
    deliver();
  }
  void throwIfClosed() override {
    if (clock_.realUs() >= close_at_us) throw FrontendClosed();
  }
  void flushFrame() override {}
  // As the line mode does at a pipe's end.
  void readyForKey() override {
    if (clock_.realUs() >= input_ends_at_us && keys_.empty()) throw FrontendClosed();
  }
  Micros beforeSleep(Micros /*now*/) override { return longest_sleep_us; }

 private:
  void deliver() {
    const Micros now = clock_.realUs();
    for (; next_key_ < key_at_us.size() && key_at_us[next_key_] <= now; ++next_key_)
      keys_.push_back({KeyEvent::Kind::Char, 'k', clock_.nowUs()});
  }
  std::size_t next_key_ = 0;
};

constexpr uint64_t kDayOfPolls = 400000;

TEST(WaitingFrontend, AKeyEndsARunOfIdlePollsAndIsTheNextOneTaken) {
  TimedEvents fe;
  fe.key_at_us = {30000};
  const uint64_t passed = fe.passIdlePolls(kDayOfPolls);
  EXPECT_GT(passed, 0u);
  EXPECT_LT(passed, kDayOfPolls);
  // With the key waiting no poll may pass: it would have found the key.
  EXPECT_EQ(fe.passIdlePolls(kDayOfPolls), 0u);
  KeyEvent key;
  ASSERT_TRUE(fe.takeKeyEvent(key));
  EXPECT_EQ(key.code, 'k');
}

TEST(WaitingFrontend, ARunWithoutKeysSleepsInPiecesNoLongerThanAllowed) {
  TimedEvents fe;
  fe.longest_sleep_us = 20000;
  const uint64_t max = 2000;  // 100 ms of polls
  const uint64_t passed = fe.passIdlePolls(max);
  // The last millisecond's polls are left to be polled as usual.
  EXPECT_LE(passed, max);
  EXPECT_GE(passed, max - 1000 / kPollCostUs);
  ASSERT_FALSE(fe.waits.empty());
  for (Micros w : fe.waits) EXPECT_LE(w, fe.longest_sleep_us);
  KeyEvent key;
  EXPECT_FALSE(fe.takeKeyEvent(key));
}

TEST(WaitingFrontend, WaitsEndAtTheDeadlineOrAtAKeyWhenOneIsAwaited) {
  {
    TimedEvents fe;
    fe.key_at_us = {10000};
    const Micros deadline = 40000;
    fe.waitUntil(deadline, false, false);  // a pause: the key does not end it
    EXPECT_GE(fe.nowUs(), deadline);
    KeyEvent key;
    EXPECT_TRUE(fe.takeKeyEvent(key));
  }
  {
    TimedEvents fe;
    fe.key_at_us = {10000};
    fe.waitUntil(kForever, true, true);
    EXPECT_LT(fe.nowUs(), 1000000);
    KeyEvent key;
    EXPECT_TRUE(fe.takeKeyEvent(key));
  }
}

TEST(WaitingFrontend, ClosingWakesEveryWait) {
  TimedEvents a;
  a.close_at_us = 10000;
  EXPECT_THROW(a.waitUntil(kForever, true, true), FrontendClosed);
  TimedEvents b;
  b.close_at_us = 10000;
  EXPECT_THROW(b.passIdlePolls(kDayOfPolls), FrontendClosed);
  TimedEvents c;
  c.close_at_us = 10000;
  EXPECT_THROW(
      for (;;) {
        KeyEvent key;
        c.takeKeyEvent(key);
        c.polled(false);
      },
      FrontendClosed);
}

// The input ends while the game already waits for a key: every kind of wait
// for one ends then, and a pause is not such a wait.
TEST(WaitingFrontend, InputEndingDuringAWaitForAKeyEndsIt) {
  const Micros ends_at_us = 10000;
  const uint64_t polls = 4000;  // 200 ms of idle polls
  {
    TimedEvents fe;
    fe.input_ends_at_us = ends_at_us;
    EXPECT_THROW(fe.waitUntil(kForever, true, true), FrontendClosed);
  }
  {
    TimedEvents fe;
    fe.input_ends_at_us = ends_at_us;
    EXPECT_THROW(fe.passIdlePolls(polls), FrontendClosed);
    EXPECT_LT(fe.nowUs(), polls * kPollCostUs);
  }
  {
    TimedEvents fe;
    fe.input_ends_at_us = ends_at_us;
    EXPECT_THROW(
        for (;;) {
          KeyEvent key;
          fe.takeKeyEvent(key);
          fe.polled(false);
        },
        FrontendClosed);
  }
  {
    TimedEvents fe;
    fe.input_ends_at_us = ends_at_us;
    const Micros deadline = 40000;
    EXPECT_NO_THROW(fe.waitUntil(deadline, false, false));
    EXPECT_GE(fe.nowUs(), deadline);
  }
}

TEST(WaitingFrontend, BusyPollsLookForEventsOnlyNowAndThen) {
  TimedEvents fe;
  const Micros start = fe.realNow();
  KeyEvent key;
  // Polls faster than their time: the loop sleeps now and then, and looks
  // between sleeps no more often than kLookEveryUs.
  for (int i = 0; i < 4000; ++i) {
    fe.takeKeyEvent(key);
    fe.polled(false);
  }
  const Micros took = fe.realNow() - start;
  EXPECT_LE(fe.looks, took / WaitingFrontend::kLookEveryUs + 1);
  // 4000 polls are 200 ms of game time, slept rather than spun.
  EXPECT_FALSE(fe.waits.empty());
}

}  // namespace
}  // namespace woof
