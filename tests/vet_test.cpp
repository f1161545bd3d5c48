/*
 * Plays the vet's screen one key at a time: the harness is given the key, the dog is set up,
 * runScreen runs vet, and the outcome's next screen and seconds are checked along with the rows
 * and the player record. The tables put money just at and just under each price. A paid treatment
 * also uses up the day, which shows as ticks set to kDayLength.
 */
#include <gtest/gtest.h>

#include "tests/activities_util.h"

namespace woof::test {
namespace {

// Key 1 leaves at once. The third choice is printed only for an injured dog, so the cursor stops
// one row lower for it.
TEST(Vet, OffersTheCureOnlyToAnInjuredDog) {
  for (int injury : {0, 1}) {
    SCOPED_TRACE(injury);
    Harness h("1");
    newDog(h.game);
    h.game.Player.injury = static_cast<int16_t>(injury);
    h.console.setGraphicsScreen();
    const Outcome out = runScreen(h, vet);
    EXPECT_EQ(out.next, Screen::MainLoop);
    EXPECT_EQ(h.console.columns(), 40);
    EXPECT_EQ(h.row(1), "Welcome to the veterinary");
    EXPECT_EQ(h.row(2), "(1)Leave($0)");
    EXPECT_EQ(h.row(3), "(2)Heal the dog to 100% health($200)");
    EXPECT_EQ(h.row(4), injury ? "(3)Fix the injury($300)" : "");
    EXPECT_EQ(h.console.cursorRow(), injury ? 5 : 4);
  }
}

// A healthy dog with no money hears that it is healed, not that money is short, which fixes the
// order of the two checks. At 99% health, $200 is just enough and leaves 0, while $199 is refused
// and left alone.
TEST(Vet, HealChecksFullHealthBeforeMoney) {
  const struct {
    int health, money;
    const char* message;
    int health_after, money_after, seconds;
    bool day_ends;
  } cases[] = {
      {100, 0, "Your dog already is fully healed.", 100, 0, 2, false},
      {100, 5000, "Your dog already is fully healed.", 100, 5000, 2, false},
      {99, 200, "Your dog is now fully healed", 100, 0, 2, true},
      {-40, 1000, "Your dog is now fully healed", 100, 800, 2, true},
      {99, 199, "Not enough money", 99, 199, 1, false},
      {10, -5, "Not enough money", 10, -5, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.health << " $" << c.money);
    Harness h("2");
    newDog(h.game);
    h.game.Player.health = static_cast<int16_t>(c.health);
    h.game.Player.money = static_cast<int16_t>(c.money);
    // A start value unlike kDayLength, so that a day wrongly ended, or wrongly left running, shows
    // up below.
    h.game.ticks = 42;
    const Outcome out = runScreen(h, vet);
    EXPECT_EQ(out.next, Screen::MainLoop);
    EXPECT_EQ(out.seconds, c.seconds);
    // The menu of a dog without an injury ends in row 3, so the answer lands in row 4; in the cure
    // test the extra choice pushes it to row 5.
    EXPECT_EQ(h.row(4), c.message);
    EXPECT_EQ(h.game.Player.health, c.health_after);
    EXPECT_EQ(h.game.Player.money, c.money_after);
    EXPECT_EQ(h.game.ticks, c.day_ends ? kDayLength : 42);
  }
}

TEST(Vet, CureCostsThreeHundred) {
  const struct {
    int money;
    const char* message;
    int injury_after, money_after, seconds;
    bool day_ends;
  } cases[] = {
      {300, "The Player.injury has been cured.", 0, 0, 2, true},
      {1000, "The Player.injury has been cured.", 0, 700, 2, true},
      {299, "Not enough money", 1, 299, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.money);
    Harness h("3");
    newDog(h.game);
    h.game.Player.injury = 1;
    h.game.Player.health = 60;
    h.game.Player.money = static_cast<int16_t>(c.money);
    h.game.ticks = 42;
    const Outcome out = runScreen(h, vet);
    EXPECT_EQ(out.next, Screen::MainLoop);
    EXPECT_EQ(out.seconds, c.seconds);
    EXPECT_EQ(h.row(5), c.message);
    EXPECT_EQ(h.game.Player.injury, c.injury_after);
    EXPECT_EQ(h.game.Player.money, c.money_after);
    EXPECT_EQ(h.game.Player.health, 60) << "a cure does not heal";
    EXPECT_EQ(h.game.ticks, c.day_ends ? kDayLength : 42);
  }
}

// A key that is no choice returns Screen::Vet, so the screen is entered again, and it costs
// neither time nor money. Key 3 belongs here because this dog has no injury.
TEST(Vet, UnofferedKeysRedrawAndChangeNothing) {
  for (const char* key : {"3", "4", "0", "x", "{f2}"}) {
    SCOPED_TRACE(key);
    Harness h(key);
    newDog(h.game);
    h.game.Player.health = 50;
    h.game.ticks = 9;
    // A copy of the whole record, so a change to any field is caught, not only to health or money.
    const PetRecord before = h.game.Player;
    const Outcome out = runScreen(h, vet);
    EXPECT_EQ(out.next, Screen::Vet);
    EXPECT_EQ(out.seconds, 0);
    EXPECT_EQ(h.game.Player, before);
    EXPECT_EQ(h.game.ticks, 9);
  }
}

}  // namespace
}  // namespace woof::test
