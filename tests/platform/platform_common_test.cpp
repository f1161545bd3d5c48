#include <gtest/gtest.h>

#include "platform/common/poll_pacer.h"
#include "platform/common/redraw_scheduler.h"
#include "platform/common/text_input.h"

namespace woof {
namespace {

TEST(TextInput, UnicodeBackToTheCharacterSet) {
  const struct {
    char32_t c;
    int code;
  } cases[] = {{U'A', 65},     {U'~', 126},    {U'\u00e9', 130}, {U'\u2555', 184},
               {U'\u00a0', 255}, {U'\u2302', 127}, {U'\u20ac', -1},  {U'\r', -1},
               {U'\u263a', -1},  {0, -1}};
  for (const auto& c : cases) EXPECT_EQ(unicodeToCp437(c.c), c.code) << std::hex << static_cast<uint32_t>(c.c);
}

// Simulates a day of idle polls against a clock that the sleeps advance.
Micros dayLengthUs(Micros cost_per_poll_us, Micros hiccup_us = 0) {
  PollPacer pacer;
  Micros now = 1000000;
  const Micros start = now;
  for (int i = 0; i < 400000; ++i) {
    now += cost_per_poll_us;
    if (i == 200000) now += hiccup_us;
    now += pacer.polled(now);
  }
  return now - start;
}

TEST(PollPacer, ADayOfIdlePollsTakesTwentySeconds) {
  // Fast and slower machines alike; the first poll's credit is at most the
  // catch-up allowance.
  const Micros slack = PollPacer::kCatchUpUs + PollPacer::kSleepAheadUs;
  for (Micros cost : {0, 1, 20, 49}) {
    SCOPED_TRACE(cost);
    EXPECT_NEAR(dayLengthUs(cost), 20000000, slack);
  }
  // A short stall is made up; a long one (a pause) is not polling time.
  EXPECT_NEAR(dayLengthUs(1, 30000), 20000000, slack);
  EXPECT_GT(dayLengthUs(1, 2000000), 21800000);
}

TEST(PollPacer, SleepsOnlyWhenWellAhead) {
  PollPacer pacer;
  pacer.polled(0);
  const Micros start = pacer.pollUs();
  int polls_without_sleep = 0;
  Micros sleep = 0;
  while ((sleep = pacer.polled(0)) == 0) ++polls_without_sleep;
  EXPECT_GE(sleep, PollPacer::kSleepAheadUs);
  EXPECT_EQ(pacer.pollUs() - start, (polls_without_sleep + 1) * kPollCostUs);
}


// The sleeping way through a run of idle polls: the front end sleeps until
// the run's end (waking late, as a busy machine does, or early for a key)
// and counts the polls whose time has come; the rest go one by one.
struct SleepingDay {
  PollPacer pacer;
  Micros now = 5000000;
  uint64_t ticks = 0;
  static constexpr uint64_t kDay = 400000;

  // Sleeps through what is left of the day; `key_at` wakes it sooner.
  // Returns the polls that passed.
  uint64_t sleep(Micros late, Micros key_at = kForever) {
    const uint64_t room = kDay - ticks - 1;
    const Micros end = pacer.runEnd(now, room);
    now = std::min(end + late, key_at);
    const uint64_t n = pacer.passed(now, room);
    ticks += n;
    return n;
  }
  // Polls one by one, each costing `cost`, until the day's last poll.
  void pollToTheEnd(Micros cost) {
    while (ticks < kDay) {
      now += cost;
      now += pacer.polled(now);
      ++ticks;
    }
  }
};

TEST(PollPacer, SleepingThroughADayKeepsItsLength) {
  // Woken on time or some milliseconds late, the day is 20 s within 0.5 %.
  for (Micros late : {0, 1000, 5000, 15000}) {
    SCOPED_TRACE(late);
    SleepingDay d;
    const Micros start = d.now;
    EXPECT_EQ(d.sleep(late), SleepingDay::kDay - 1);  // the run passes whole
    d.pollToTheEnd(1);
    EXPECT_NEAR(d.now - start, 20000000, 100000);
  }
  // Keys wake it now and then; each sleep counts up to its key, exactly.
  SleepingDay d;
  const Micros start = d.now;
  for (int i = 1; i < 15; ++i) {
    const uint64_t before = d.ticks;
    // Time before the run that is not polling time is forgotten.
    const Micros from = std::max(d.pacer.pollUs(), d.now - PollPacer::kCatchUpUs);
    const Micros key = d.now + 1300000;
    const uint64_t n = d.sleep(0, key);
    EXPECT_EQ(n, static_cast<uint64_t>((key - from) / kPollCostUs)) << i;
    EXPECT_EQ(d.ticks, before + n);
  }
  d.sleep(2000);
  d.pollToTheEnd(1);
  EXPECT_NEAR(d.now - start, 20000000, 100000);
}

TEST(PollPacer, ARunNeverPassesMoreThanAsked) {
  PollPacer pacer;
  const Micros end = pacer.runEnd(0, 10);
  EXPECT_EQ(end, pacer.pollUs() + 10 * kPollCostUs);
  EXPECT_EQ(pacer.passed(end + 1000000, 10), 10u);  // woken very late: still 10
  EXPECT_EQ(pacer.passed(end + 1000000, 0), 0u);
  // An unlimited run ends beyond reach.
  EXPECT_EQ(PollPacer().runEnd(0, UINT64_MAX), kForever);
}

TEST(RedrawScheduler, OnePictureAFrameAndNoneOwedWhenNothingChanged) {
  const Micros f = 16000;
  RedrawScheduler r(f);
  EXPECT_FALSE(r.pending());
  EXPECT_EQ(r.untilDue(0), kForever);
  EXPECT_EQ(r.limitWait(0, 250000), 250000);

  r.changed(1);  // the first picture: at once
  EXPECT_TRUE(r.due(0));
  r.shown(1, 0);
  EXPECT_FALSE(r.pending());
  r.changed(1);  // the same console: nothing owed
  EXPECT_FALSE(r.pending());

  r.changed(2);  // a change 5 ms after a picture waits for its frame
  EXPECT_FALSE(r.due(5000));
  EXPECT_EQ(r.untilDue(5000), f - 5000);
  EXPECT_EQ(r.limitWait(5000, 250000), f - 5000);
  EXPECT_EQ(r.limitWait(5000, 3000), 3000);
  EXPECT_TRUE(r.due(f - RedrawScheduler::kEarlyUs));  // close enough: now
  EXPECT_EQ(r.limitWait(f - 100, 250000), 1000);       // never a busy wait
  r.shown(2, f);
  EXPECT_EQ(r.framesShown(), 2u);
  EXPECT_EQ(r.lastShownUs(), f);

  // A change long after the last picture shows at once: a key's answer
  // does not wait for a tick.
  r.changed(3);
  EXPECT_TRUE(r.due(f + 100000));
  r.shown(3, f + 100000);

  // A lost picture is owed whatever the console did.
  r.damage();
  EXPECT_TRUE(r.pending());
  EXPECT_TRUE(r.takeDamage());
  EXPECT_FALSE(r.takeDamage());
  EXPECT_FALSE(r.pending());
}

}  // namespace
}  // namespace woof
