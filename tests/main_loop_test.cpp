/*
 * Runs mainLoop on scripted keys and checks the next screen, the polls made and the day count,
 * which gains one tick per poll up to kDayLength. Loop presets the game and lets a test change
 * fields before run(). The last test goes through Harness::run, so its count must survive several
 * visits to the loop.
 */
#include <gtest/gtest.h>

#include "tests/harness.h"

namespace woof {
namespace {

using test::Harness;

struct Loop {
  explicit Loop(const char* script, float ticks = 0) : h(script) {
    h.game.daylength = kDayLength;
    h.game.ticks = ticks;
    h.game.Player.autosave = 1;
  }
  Screen run() { return mainLoop(h.game); }
  Harness h;
};

TEST(MainLoop, KeysDispatchExactly) {
  const struct {
    const char* key;
    Screen next;
  } cases[] = {
      {"1", Screen::Cupboard}, {"2", Screen::Vet},      {"3", Screen::PlayMenu},
      {"4", Screen::PetStore}, {"5", Screen::Work},     {"6", Screen::Toilet},
      {"7", Screen::QuitMenu}, {"8", Screen::SaveMenu}, {"9", Screen::MainLoop},
      {"0", Screen::MainLoop}, {"q", Screen::MainLoop}, {"{enter}", Screen::MainLoop},
      {"{f1}", Screen::MainLoop}, {"{end}", Screen::MainLoop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Loop loop(c.key, 100);
    EXPECT_EQ(loop.run(), c.next);
    // The count goes on: one tick per poll, including the one that found the key.
    EXPECT_EQ(loop.h.game.ticks, 100 + loop.h.frontend.pollCount());
  }
}

TEST(MainLoop, DrawsTheStatusScreenFirst) {
  Loop loop("x");
  loop.h.game.Player.autosave = 0;
  loop.run();
  EXPECT_EQ(loop.h.console.mode(), Mode::Graphics);
  EXPECT_EQ(loop.h.row(5), " (5)Work  (6)Toilet (7)Quit   (8)Save");
}

TEST(MainLoop, ClearsWhatWasOnTheScreen) {
  Loop loop("x");
  loop.h.console.setGraphicsScreen();
  loop.h.console.moveCursor(12, 1);
  loop.h.console.printText("left over", Form::LineBreak);
  loop.run();
  EXPECT_EQ(loop.h.row(12), "");
}

TEST(MainLoop, ADayIsExactly400000IdlePolls) {
  // The x is pressed only once 400000 polls have come up empty, so the day ends before the loop
  // can see the key.
  Loop loop("{polls 400000}x");
  EXPECT_EQ(loop.run(), Screen::DayTick);
  EXPECT_EQ(loop.h.frontend.pollCount(), 400000u);
  EXPECT_EQ(loop.h.game.ticks, kDayLength);
}

TEST(MainLoop, AKeyOnTheLastPollGoesFirst) {
  const struct {
    const char* script;
    // After 399999 empty polls the key is found on poll 400000, which also fills the day. Even z,
    // which leads nowhere, gives MainLoop and not DayTick.
    Screen next;
  } cases[] = {{"{polls 399999}1", Screen::Cupboard}, {"{polls 399999}z", Screen::MainLoop}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Loop loop(c.script);
    EXPECT_EQ(loop.run(), c.next);
    EXPECT_EQ(loop.h.frontend.pollCount(), 400000u);
    EXPECT_EQ(loop.h.game.ticks, kDayLength);
  }
}

TEST(MainLoop, AfterAForcedDayAWaitingKeyGoesBeforeTheTick) {
  // {wait 0} has the key down before the first poll. A plain 5 would be pressed during that poll,
  // which still finds nothing, and the day would tick first.
  Loop waiting("{wait 0}5", kDayLength);
  EXPECT_EQ(waiting.run(), Screen::Work);
  EXPECT_EQ(waiting.h.game.ticks, kDayLength);

  Loop idle("{polls 1}x", kDayLength);
  EXPECT_EQ(idle.run(), Screen::DayTick);
  EXPECT_EQ(idle.h.frontend.pollCount(), 1u);
}

TEST(MainLoop, CountAboveTheDayIsHeldToIt) {
  Loop loop("{polls 1}x", 90000000);
  EXPECT_EQ(loop.run(), Screen::DayTick);
  EXPECT_EQ(loop.h.game.ticks, kDayLength);
}

// Through the dispatcher: a key outside the table redraws and keeps the
// count, so the first day still comes 400000 polls after play began.
TEST(MainLoop, OtherKeysDoNotResetTheDay) {
  // 1000 empty polls, the one that finds z and 398999 more make 400000. The first snap falls on
  // the last of these, before the day is counted, so it still shows age 0.
  Harness h("{polls 1000}z{polls 398999}{snap before}x{snap after}");
  h.game.daylength = kDayLength;
  h.game.Player.health = 100;
  h.game.Player.happiness = 100;
  EXPECT_EQ(h.run(Screen::MainLoop), 3);
  EXPECT_EQ(h.frontend.pollCount(), 1001u + 398999u + 2u);
  const auto& snaps = h.frontend.snaps();
  EXPECT_NE(snaps.at("before").state.find("\"age\": 0"), std::string::npos);
  EXPECT_NE(snaps.at("after").state.find("\"age\": 1"), std::string::npos);
}

}  // namespace
}  // namespace woof
