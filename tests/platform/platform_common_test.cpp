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
double dayLengthMs(double cost_per_poll_ms, double hiccup_ms = 0) {
  PollPacer pacer;
  double now = 1000;
  const double start = now;
  for (int i = 0; i < 400000; ++i) {
    now += cost_per_poll_ms;
    if (i == 200000) now += hiccup_ms;
    now += pacer.polled(now);
  }
  return now - start;
}

TEST(PollPacer, ADayOfIdlePollsTakesTwentySeconds) {
  // Fast and slower machines alike; the first poll's credit is at most the
  // catch-up allowance.
  for (double cost : {0.0001, 0.001, 0.02, 0.049}) {
    SCOPED_TRACE(cost);
    EXPECT_NEAR(dayLengthMs(cost), 20000, PollPacer::kCatchUpMs + PollPacer::kSleepAheadMs);
  }
  // A short stall is made up; a long one (a pause) is not polling time.
  EXPECT_NEAR(dayLengthMs(0.001, 30), 20000, PollPacer::kCatchUpMs + PollPacer::kSleepAheadMs);
  EXPECT_GT(dayLengthMs(0.001, 2000), 21800);
}

TEST(PollPacer, SleepsOnlyWhenWellAhead) {
  PollPacer pacer;
  pacer.polled(0);
  const double start = pacer.pollMs();
  int polls_without_sleep = 0;
  double sleep = 0;
  while ((sleep = pacer.polled(0)) == 0) ++polls_without_sleep;
  EXPECT_GE(sleep, PollPacer::kSleepAheadMs);
  EXPECT_NEAR(pacer.pollMs() - start, polls_without_sleep * kPollCostMs + kPollCostMs, 1e-6);
}

}  // namespace
}  // namespace woof
