// The key timing rules of the headless front end, driven the way the
// console drives it: polls, pauses and waits for typed input.
#include <gtest/gtest.h>

#include <deque>

#include "platform/headless/headless.h"

namespace woof {
namespace {

// Calls the front end as the console does, without drawing anything.
struct Driver {
  explicit Driver(const char* script) : fe(script) {}

  void drain() {
    KeyEvent e;
    while (fe.takeKeyEvent(e))
      if (e.kind != KeyEvent::Kind::Modifier) buffer.push_back(e);
  }
  // pollKey: the key code, or -1 for an empty buffer.
  int poll() {
    drain();
    const bool found = !buffer.empty();
    fe.polled(found);
    if (!found) return -1;
    const int code = buffer.front().code;
    buffer.pop_front();
    return code;
  }
  // Polls until a key comes.
  int pollUntilKey() {
    for (;;)
      if (const int code = poll(); code >= 0) return code;
  }
  // pause(ms), or pause(0) with ms 0: true when a key press ended it.
  bool pause(double ms) {
    drain();
    const Micros deadline = ms == 0 ? kForever : fe.nowUs() + static_cast<Micros>(ms * 1000);
    KeyEvent e;
    while (fe.nowUs() < deadline) {
      fe.waitUntil(deadline, true, false);
      if (fe.takeKeyEvent(e)) {
        if (e.kind != KeyEvent::Kind::Modifier) buffer.push_back(e);
        return true;
      }
    }
    return false;
  }
  // readLine waiting for its next character.
  int typed() {
    drain();
    while (buffer.empty()) {
      fe.waitUntil(kForever, true, true);
      drain();
    }
    const int code = buffer.front().code;
    buffer.pop_front();
    return code;
  }

  HeadlessFrontend fe;
  std::deque<KeyEvent> buffer;
};

TEST(HeadlessTiming, PatientKeyWaitsOutAPause) {
  Driver d("x");
  EXPECT_FALSE(d.pause(2000));
  EXPECT_DOUBLE_EQ(toMs(d.fe.nowUs()), 2000);
  EXPECT_EQ(d.pollUntilKey(), 'x');
  ASSERT_EQ(d.fe.presses().size(), 1u);
  EXPECT_EQ(d.fe.presses()[0].time_us, 2000000 + kPollCostUs);
}

TEST(HeadlessTiming, PatientKeysComeOneReadyMomentApart) {
  Driver d("ab");
  EXPECT_EQ(d.poll(), -1);  // ready: "a" is pressed now
  EXPECT_EQ(d.poll(), 'a');
  EXPECT_EQ(d.poll(), -1);  // "b" needs a new ready moment
  EXPECT_EQ(d.poll(), 'b');
  EXPECT_THROW(d.poll(), ScriptEnded);
}

TEST(HeadlessTiming, WaitPressesAtItsTimeReadyOrNot) {
  {
    Driver d("{wait 0.5}x");  // inside a pause: ends it early
    EXPECT_TRUE(d.pause(2000));
    EXPECT_DOUBLE_EQ(toMs(d.fe.nowUs()), 500);
    EXPECT_EQ(d.poll(), 'x');
  }
  {
    Driver d("a{wait 1.25}b");  // counted from the previous press
    EXPECT_EQ(d.pollUntilKey(), 'a');
    const double a_time = toMs(d.fe.presses()[0].time_us);
    EXPECT_FALSE(d.pause(1000));  // the press is after the pause's end
    EXPECT_TRUE(d.pause(1000));
    EXPECT_DOUBLE_EQ(toMs(d.fe.nowUs()), a_time + 1250);
  }
  {
    Driver d("{wait 0.01}x");  // in a busy poll loop
    EXPECT_EQ(d.pollUntilKey(), 'x');
    EXPECT_DOUBLE_EQ(toMs(d.fe.presses()[0].time_us), 10);
    EXPECT_NEAR(toMs(d.fe.nowUs()), 10, 2 * toMs(kPollCostUs));
  }
}

TEST(HeadlessTiming, WaitZeroTypesAhead) {
  Driver d("a{wait 0}b{wait 0}c");
  EXPECT_EQ(d.poll(), -1);
  EXPECT_EQ(d.poll(), 'a');
  EXPECT_EQ(d.poll(), 'b');
  EXPECT_EQ(d.poll(), 'c');
}

TEST(HeadlessTiming, PollsCountEmptyPollsSincePreviousPress) {
  Driver d("a{polls 5}b");
  EXPECT_EQ(d.pollUntilKey(), 'a');
  int empty = 0;
  while (d.poll() == -1) ++empty;
  EXPECT_EQ(empty, 5);
  EXPECT_EQ(d.fe.presses()[1].code, 'b');
  // A pause is not a poll; the count goes on after it.
  Driver p("{polls 3}x");
  EXPECT_EQ(p.poll(), -1);
  EXPECT_FALSE(p.pause(1000));
  EXPECT_EQ(p.poll(), -1);
  EXPECT_EQ(p.poll(), -1);
  EXPECT_EQ(p.poll(), 'x');
}

TEST(HeadlessTiming, SnapTakesThePlaceOfAPress) {
  Driver d("a{snap one}{wait 1}{snap two}{wait 0.5}b");
  EXPECT_EQ(d.pollUntilKey(), 'a');
  EXPECT_TRUE(d.fe.snaps().empty());  // a snap waits for a ready moment
  EXPECT_EQ(d.poll(), -1);
  ASSERT_EQ(d.fe.snaps().count("one"), 1u);
  const double one = toMs(d.fe.snaps().at("one").time_us);
  EXPECT_TRUE(d.pause(5000));  // "two" is taken inside it; "b" ends it
  EXPECT_DOUBLE_EQ(toMs(d.fe.snaps().at("two").time_us), one + 1000);
  EXPECT_DOUBLE_EQ(toMs(d.fe.nowUs()), one + 1500);
  EXPECT_EQ(d.poll(), 'b');
}

TEST(HeadlessTiming, ScriptEndsWhenUsedUpAndGameReady) {
  {
    Driver d("");
    EXPECT_FALSE(d.pause(1000));  // a pause is not ready: it runs out
    EXPECT_THROW(d.poll(), ScriptEnded);
  }
  {
    Driver d("a{wait 2}");  // a trailing wait must pass first
    EXPECT_EQ(d.pollUntilKey(), 'a');
    EXPECT_THROW(while (true) d.poll(), ScriptEnded);
    EXPECT_NEAR(toMs(d.fe.nowUs()), toMs(d.fe.presses()[0].time_us) + 2000, 2 * toMs(kPollCostUs));
  }
  {
    Driver d("{polls 4}");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d.poll(), -1);
    EXPECT_THROW(d.poll(), ScriptEnded);
  }
  {
    Driver d("a");  // the last snap or press done, readLine waiting: ended
    EXPECT_EQ(d.typed(), 'a');
    EXPECT_THROW(d.typed(), ScriptEnded);
  }
}

TEST(HeadlessTiming, WaitsWithoutLimitNeverHang) {
  {
    Driver d("x");  // pause(0) with a patient key next: pressed at once
    EXPECT_TRUE(d.pause(0));
    EXPECT_DOUBLE_EQ(toMs(d.fe.nowUs()), 0);
    EXPECT_EQ(d.poll(), 'x');
  }
  {
    Driver d("{wait 3}x");  // a timed key comes at its time
    EXPECT_TRUE(d.pause(0));
    EXPECT_DOUBLE_EQ(toMs(d.fe.nowUs()), 3000);
  }
  {
    Driver d("{polls 9}x");  // polls cannot pass in a pause(0): pressed now
    EXPECT_TRUE(d.pause(0));
  }
  {
    Driver d("{shift}");  // a modifier ends the pause and gives no key
    EXPECT_TRUE(d.pause(0));
    EXPECT_TRUE(d.buffer.empty());
  }
  {
    Driver d("");
    EXPECT_THROW(d.pause(0), ScriptEnded);
  }
  {
    Driver d("{wait 1}");
    EXPECT_THROW(d.pause(0), ScriptEnded);
    EXPECT_DOUBLE_EQ(toMs(d.fe.nowUs()), 1000);
  }
}

TEST(HeadlessTiming, TypedLineTakesOneKeyPerWait) {
  Driver d("hi{snap typed}{enter}");
  EXPECT_EQ(d.typed(), 'h');
  EXPECT_EQ(d.typed(), 'i');
  EXPECT_EQ(d.typed(), 13);
  EXPECT_EQ(d.fe.snaps().count("typed"), 1u);
  EXPECT_DOUBLE_EQ(toMs(d.fe.nowUs()), 0);  // typing at ready moments costs no time
}

TEST(HeadlessSound, LogLines) {
  const struct {
    SoundEvent event;
    const char* line;
  } cases[] = {
      {{SoundKind::Tone, 1977253, 244587, 131, true}, "1977.3 tone 131 Hz 244.6 ms background"},
      {{SoundKind::Silence, 2221840, 33470, 0, true}, "2221.8 silence 33.5 ms background"},
      {{SoundKind::Tone, 10000, 500000, 440, false}, "10.0 tone 440 Hz 500.0 ms"},
      {{SoundKind::Beep, 30120000, 0, 0, false}, "30120.0 beep"},
  };
  HeadlessFrontend fe("");
  for (const auto& c : cases) fe.sound(c.event);
  ASSERT_EQ(fe.soundLog().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(fe.soundLog()[i], cases[i].line);
}

}  // namespace
}  // namespace woof
