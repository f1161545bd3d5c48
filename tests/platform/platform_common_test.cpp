#include <gtest/gtest.h>

#include "platform/common/poll_pacer.h"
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

}  // namespace
}  // namespace woof
