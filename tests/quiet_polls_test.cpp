// Runs of idle polls passed in one step must leave every observable result
// as the polls made one by one would: the clock, the counts, the
// presses, the sounds, the snaps and the final screen and state.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "bench/life_script.h"
#include "core/state_json.h"
#include "tests/harness.h"
#include "tests/in_temp_dir.h"

namespace woof {
namespace {

// A run of quiet polls moves the clock and the count exactly as the polls
// one by one, from any starting point and over runs of any length.
TEST(QuietPolls, ClockMovesAsPollByPoll) {
  const Micros starts[] = {0, 1, 49, 50, 51, 1023970, 1024000, 1000000010};
  const uint64_t runs[] = {1, 3, 9, 10, 11, 20, 1000, 20479, 400000, 3000001};
  for (Micros start : starts) {
    for (uint64_t n : runs) {
      SCOPED_TRACE(std::to_string(start) + " + " + std::to_string(n));
      HeadlessFrontend slow("{polls 9999999999}x");
      HeadlessFrontend fast("{polls 9999999999}x");
      slow.waitUntil(start, false, false);
      fast.waitUntil(start, false, false);
      for (uint64_t i = 0; i < n; ++i) slow.polled(false);
      ASSERT_GE(fast.quietPolls(), n);
      fast.polledQuietly(n);
      EXPECT_EQ(fast.nowUs(), slow.nowUs());
      EXPECT_EQ(fast.nowUs(), start + static_cast<Micros>(n) * kPollCostUs);
      EXPECT_EQ(fast.pollCount(), slow.pollCount());
    }
  }
}

// What the front end promises for each kind of step: the quiet polls end
// just before the one at which the step falls due.
TEST(QuietPolls, StopJustBeforeTheStepIsDue) {
  const struct {
    const char* script;
    uint64_t quiet;
  } cases[] = {
      {"x", 0},                // patient: the next empty poll takes it
      {"", 0},                 // a used-up script ends at the next empty poll
      {"{polls 1}x", 0},       // due at the first poll
      {"{polls 2}x", 1},
      {"{polls 400000}x", 399999},
      {"{polls 5}{snap a}", 4},
      {"{polls 7}", 6},
      {"{wait 0.00005}x", 0},  // the first poll reaches the press time
      {"{wait 0.05}x", 999},   // 50 ms: the 1000th poll
      {"{wait 1}x", 19999},    // the 20000th poll reaches 1 s exactly
      {"{wait 20}{snap a}", 399999},
      {"{wait 3.3}", 65999},
      {"{wait 0.000051}x", 1},  // between two polls: the second reaches it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    HeadlessFrontend f(c.script);
    const uint64_t quiet = f.quietPolls();
    EXPECT_EQ(quiet, c.quiet);
    // Taking exactly those polls fires nothing; the next poll fires the step
    // (and what is due after it).
    f.polledQuietly(quiet);
    EXPECT_EQ(f.pollCount(), quiet);
    EXPECT_TRUE(f.presses().empty());
    EXPECT_TRUE(f.snaps().empty());
    EXPECT_EQ(f.quietPolls(), 0u);
    bool ended = false;
    try {
      f.polled(false);
    } catch (const ScriptEnded&) {
      ended = true;
    }
    EXPECT_GE(f.presses().size() + f.snaps().size() + ended, 1u);
  }
}

struct Outcome {
  int status = 0;
  std::vector<std::string> sounds;
  std::map<std::string, std::string> snaps;  // screen, state and time of each
  std::vector<std::string> presses;
  std::string screen, state;
  uint64_t polls = 0;
  Micros clock = 0;
};

Outcome play(const std::string& script, bool quiet) {
  test::InTempDir dir;  // birthdays save the dog
  test::Harness h(script);
  h.frontend.setQuietPolls(quiet);
  Outcome o;
  o.status = h.run(Screen::Title);
  o.sounds = h.frontend.soundLog();
  for (const auto& [name, snap] : h.frontend.snaps())
    o.snaps[name] = snap.screen + snap.state + std::to_string(snap.time_us);
  for (const KeyEvent& k : h.frontend.presses())
    o.presses.push_back(std::to_string(k.code) + "@" + std::to_string(k.time_us));
  o.screen = h.screen();
  o.state = stateJson(h.game);
  o.polls = h.frontend.pollCount();
  o.clock = h.frontend.nowUs();
  return o;
}

void expectSameRun(const std::string& script) {
  const Outcome slow = play(script, false);
  const Outcome fast = play(script, true);
  EXPECT_EQ(fast.status, slow.status);
  EXPECT_EQ(fast.sounds, slow.sounds);
  EXPECT_EQ(fast.snaps, slow.snaps);
  EXPECT_EQ(fast.presses, slow.presses);
  EXPECT_EQ(fast.screen, slow.screen);
  EXPECT_EQ(fast.state, slow.state);
  EXPECT_EQ(fast.polls, slow.polls);
  EXPECT_EQ(fast.clock, slow.clock);
}

// A new dog (auto-save off), its status screen up.
const std::string kNewDog = "n121Rex{enter}mn{enter}y";

TEST(QuietPolls, RunsMatchPollByPoll) {
  const std::string scripts[] = {
      // Patient keys through activities, then a day left to pass.
      kNewDog + "5418111{snap fed}6{polls 400000}{snap night}x",
      // A key at the very last poll of a day, and around it.
      kNewDog + "{polls 399999}1{snap last}{polls 399998}2{polls 400000}3{polls 400001}x",
      kNewDog + "{polls 1}1{polls 2}{snap early}{polls 799999}x",
      // Presses at times on and around the ends of days, inside the pauses
      // and beeps of the day ticks, and snaps after them.
      kNewDog + "{wait 20}{snap d1}{wait 19.99995}1{wait 20.00005}{snap d3}x",
      kNewDog + "{wait 40.00010}2{wait 0.5}{snap pause}{wait 1.3}x{wait 59.99995}{snap late}",
      // A starving dog: warnings beep with pauses between them each day.
      "n253Hungry{enter}fn{enter}y{wait 300}{snap t300}{wait 0.7}{snap beeps}"
      "{polls 1234567}x{wait 2.25}{snap after}{polls 99999999}x",
      // Long waits in every screen that waits for a key: the title, the
      // wizard's menus, an activity's menu, the credits and a pause.
      "{wait 100}{snap title}{polls 7777}n{wait 61.25}1{polls 400001}2{wait 0.3}1Rex{enter}"
      "m{wait 45}n{enter}{polls 3}y{wait 12}1{wait 99.99995}{snap cupboard}9{wait 33}x",
      "c{wait 5.5}x{wait 2.00005}{snap credits}{polls 50000}y{wait 200}q",
      kNewDog + "7{wait 77.7}{snap quit}x{wait 1.23}{snap menu}3{polls 123457}{esc}{wait 20}x",
      // Scripts that end on a trailing wait or poll count.
      kNewDog + "{wait 33.3}",
      kNewDog + "{polls 123456}",
  };
  for (const std::string& script : scripts) {
    SCOPED_TRACE(script);
    expectSameRun(script);
  }
}

// Two hundred days of the benchmark's life: birthdays, restarts, loads.
TEST(QuietPolls, LongLifeMatchesPollByPoll) {
  const std::string life = bench::lifeScript();
  const std::string load = "lRex{enter}";
  const std::size_t second = life.find(load, life.find(load) + 1);
  ASSERT_NE(second, std::string::npos);
  const std::string script = life.substr(0, second + load.size()) + "{polls 1000}1{snap end}";
  expectSameRun(script);
}

}  // namespace
}  // namespace woof
