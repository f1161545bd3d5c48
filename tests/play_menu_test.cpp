/*
 * Plays the toy menu with scripted keys and checks the screen, the pause and the dog's record
 * afterwards. Each test makes a new dog, sets the values it needs straight in the game's variables
 * and then runs playMenu once. The toy counts decide both which lines appear and which keys work.
 * The outcome of a run gives the next screen and the seconds to pause, while the effects of
 * playing are read back from the same game variables.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/activities_util.h"

namespace woof::test {
namespace {

TEST(PlayMenu, ListsOwnedToysOnConsecutiveRows) {
  const struct {
    int ball, toybone, tv;
    std::vector<std::string> rows;
  } cases[] = {
      {0, 0, 0, {"(1)Main Menu"}},
      {0, 1, 0, {"(1)Main Menu", "(T)Toy Bone"}},
      {2, 0, 1, {"(1)Main Menu", "(C)Catch", "(W)Watch TV"}},
      {1, 1, 1, {"(1)Main Menu", "(C)Catch", "(T)Toy Bone", "(W)Watch TV"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ball << c.toybone << c.tv);
    Harness h("1");
    newDog(h.game);
    h.game.Player.ball = static_cast<int16_t>(c.ball);
    h.game.Player.toybone = static_cast<int16_t>(c.toybone);
    h.game.Player.tv = static_cast<int16_t>(c.tv);
    // Starting on the graphics screen shows that the menu sets its own 80 by 25 screen.
    h.console.setGraphicsScreen();
    EXPECT_EQ(runScreen(h, playMenu).next, Screen::MainLoop);
    EXPECT_EQ(h.console.columns(), 80);
    EXPECT_EQ(h.console.rows(), 25);
    for (std::size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(h.row(static_cast<int>(i) + 1), c.rows[i]);
    // Rows count from 1, so {2, 0, 1} fills rows 1 to 3, leaves row 4 empty and puts the cursor
    // there. Two balls still give one line.
    EXPECT_EQ(h.row(static_cast<int>(c.rows.size()) + 1), "");
    EXPECT_EQ(h.console.cursorRow(), static_cast<int>(c.rows.size()) + 1);
  }
}

TEST(PlayMenu, BallAndToyBoneMoveTheDayToAFixedPoint) {
  const struct {
    const char* key;
    const char* message;
    int boredom_after, happiness_after;
  } cases[] = {
      {"c", "You throw a Player.ball around with your dog", -20, 130},
      {"C", "You throw a Player.ball around with your dog", -20, 130},
      {"t", "You dog chews the toy for a while", -10, 100},
      {"T", "You dog chews the toy for a while", -10, 100},
  };
  // One start lies after the fixed point of 90000 ticks and one before it: playing can turn the
  // clock back as well as forward.
  for (float ticks : {350000.0f, 0.0f}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.key << " at " << ticks);
      Harness h(c.key);
      newDog(h.game);
      h.game.Player.ball = 1;
      h.game.Player.toybone = 1;
      h.game.Player.boredom = 10;
      h.game.Player.happiness = 80;
      h.game.ticks = ticks;
      const Outcome out = runScreen(h, playMenu);
      EXPECT_EQ(out.next, Screen::MainLoop);
      EXPECT_EQ(out.seconds, 2);
      EXPECT_EQ(h.row(4), c.message) << "below the three menu lines";
      // There is no stop at 0 or 100: catch takes boredom from 10 to -20 and happiness from 80 to
      // 130, while the toy bone moves each by 20.
      EXPECT_EQ(h.game.Player.boredom, c.boredom_after);
      EXPECT_EQ(h.game.Player.happiness, c.happiness_after);
      EXPECT_EQ(h.game.ticks, 90000);
      EXPECT_EQ(h.game.Player.ball, 1) << "toys are never used up";
      EXPECT_EQ(h.game.Player.toybone, 1);
    }
  }
}

TEST(PlayMenu, TelevisionClearsTheScreenAndEndsTheDay) {
  for (const char* key : {"w", "W"}) {
    SCOPED_TRACE(key);
    Harness h(key);
    newDog(h.game);
    h.game.Player.tv = 1;
    // With a ball as well, row 2 of the menu reads (C)Catch, so an empty row 2 afterwards proves
    // the clearing.
    h.game.Player.ball = 1;
    h.game.Player.boredom = 30;
    h.game.Player.happiness = 70;
    const Outcome out = runScreen(h, playMenu);
    EXPECT_EQ(out.next, Screen::MainLoop);
    EXPECT_EQ(out.seconds, 3);
    EXPECT_EQ(h.row(1), "Yur dog watched TV blissfully for hours.");
    EXPECT_EQ(h.row(2), "") << "the menu was cleared";
    EXPECT_EQ(h.console.columns(), 80);
    EXPECT_EQ(h.game.Player.happiness, 110);
    EXPECT_EQ(h.game.Player.boredom, 30);
    EXPECT_EQ(h.game.ticks, kDayLength);
    EXPECT_EQ(h.game.Player.tv, 1);
  }
}

TEST(PlayMenu, KeysForToysNotOwnedRedraw) {
  for (const char* key : {"c", "t", "w", "W", "2", "x", "{f1}"}) {
    SCOPED_TRACE(key);
    Harness h(key);
    newDog(h.game);
    // Neither 0 nor 90000, so a reset clock or a day moved by playing would show. The test relies
    // on newDog giving no toys.
    h.game.ticks = 5;
    const PetRecord before = h.game.Player;
    const Outcome out = runScreen(h, playMenu);
    EXPECT_EQ(out.next, Screen::PlayMenu);
    EXPECT_EQ(out.seconds, 0);
    EXPECT_EQ(h.game.Player, before);
    EXPECT_EQ(h.game.ticks, 5);
  }
}

TEST(PlayMenu, RepeatedPlayOverflowsHappiness) {
  Harness h("c");
  newDog(h.game);
  h.game.Player.ball = 1;
  // Catch adds 50: 32718 + 50 = 32768, one more than a signed 16-bit number holds, and the menu
  // must end in an overflow error, not a wrapped value. Starting one point lower would still fit.
  h.game.Player.happiness = 32767 - 49;
  EXPECT_EQ(errorOf(h, playMenu), err::kOverflow);
}

}  // namespace
}  // namespace woof::test
