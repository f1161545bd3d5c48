/*
 * Drives the cupboard screen with one scripted key per run and checks the text shown, the stocks,
 * the pet's gauges, the day counter and the Outcome with the next screen. Each run starts from
 * newDog and then overrides the fields that matter. Feeding is the one choice here that changes
 * the game: it takes an item, adjusts the gauges and sets ticks to kDayLength, while a refusal or
 * another key leaves them alone.
 */
#include <gtest/gtest.h>

#include "tests/activities_util.h"

namespace woof::test {
namespace {

TEST(Cupboard, ListsTheStocksAsNumbersAndLeavesWithFive) {
  Harness h("5");
  newDog(h.game);
  h.game.icecream = 12;
  h.game.ticks = 1234;
  h.console.setGraphicsScreen();  // entered from the status screen
  // Copied before the run, so that leaving can be shown to keep the pet as it was.
  const GameVariables before = h.game;

  const Outcome out = runScreen(h, cupboard);

  EXPECT_EQ(out.next, Screen::MainLoop);
  EXPECT_EQ(out.seconds, 0);
  EXPECT_EQ(h.console.mode(), Mode::Text);
  EXPECT_EQ(h.console.columns(), 40);
  EXPECT_EQ(h.row(1), "Welcome to your cupboard, you have:");
  EXPECT_EQ(h.row(2), "(1)Dog Food: 2");
  EXPECT_EQ(h.row(3), "(2)Bones: 1");
  EXPECT_EQ(h.row(4), "(3)Treats: 1");
  EXPECT_EQ(h.row(5), "(4)Ice Cream: 12");
  EXPECT_EQ(h.row(6), "(5)Leave");
  EXPECT_EQ(h.row(7), "(6)Goto Shop");
  EXPECT_EQ(h.row(8), "");
  EXPECT_EQ(h.row(9), "") << "2 + 1 + 1 is more than 3: no hint";
  EXPECT_EQ(h.console.cursorRow(), 8);
  EXPECT_EQ(h.game.Player, before.Player);
  EXPECT_EQ(h.game.ticks, 1234);
  EXPECT_EQ(h.game.dogfood, 2);
}

TEST(Cupboard, ShopHintCountsFoodButNotIceCream) {
  struct Case {
    float dogfood, bones, treats, icecream;
    bool hint;
  };
  // The limit is a sum of 3: 1 + 1 + 1 still brings the hint, 2 + 1 + 1 no longer does, and nine
  // ice creams without other food do not prevent it.
  const Case cases[] = {
      {2, 1, 1, 0, false}, {1, 1, 1, 0, true}, {0, 0, 0, 9, true},
      {4, 0, 0, 0, false}, {0, 3, 0, 0, true},
  };
  for (const Case& c : cases) {
    Harness h("5");
    newDog(h.game);
    h.game.dogfood = c.dogfood;
    h.game.bones = c.bones;
    h.game.treats = c.treats;
    h.game.icecream = c.icecream;
    runScreen(h, cupboard);
    SCOPED_TRACE(testing::Message() << c.dogfood << "/" << c.bones << "/" << c.treats);
    EXPECT_EQ(h.row(9), c.hint ? "Better get over to the shop" : "");
    // The hint is drawn before the rest of the menu, so the cursor still
    // ends under "(6)Goto Shop".
    EXPECT_EQ(h.row(7), "(6)Goto Shop");
    EXPECT_EQ(h.console.cursorRow(), 8);
  }
}

struct FoodCase {
  const char* key;
  // A pointer to member, so one loop can set and read whichever stock the key stands for.
  float GameVariables::*stock;
  int hunger_after;     // from 50
  int happiness_after;  // from 60
  const char* fed;
  const char* empty;
};

const FoodCase kFoods[] = {
    {"1", &GameVariables::dogfood, 20, 60, "Hunger reduced by 30%", "There is no dog food"},
    {"2", &GameVariables::bones, 40, 70, "Hunger reduced by 10% Happiness up 10%",
     "There are no bones"},
    {"3", &GameVariables::treats, 45, 80, "Hunger reduced by 5% Happiness up 20%",
     "There are no treats"},
    {"4", &GameVariables::icecream, 45, 90, "Hunger reduced by 5% Happiness up 30%",
     "There isn't any ice cream left"},
};

void setAllStocks(Game& g, float n) { g.dogfood = g.bones = g.treats = g.icecream = n; }

// Four stocks of 3 make 12, so a total of 11 with the chosen stock at 2 shows that no other was
// touched. ticks jumps from 10 to a full day.
TEST(Cupboard, FeedingTakesOneItemAndEndsTheDay) {
  for (const FoodCase& f : kFoods) {
    SCOPED_TRACE(f.key);
    Harness h(f.key);
    newDog(h.game);
    setAllStocks(h.game, 3);
    h.game.Player.hunger = 50;
    h.game.Player.happiness = 60;
    h.game.ticks = 10;

    const Outcome out = runScreen(h, cupboard);

    EXPECT_EQ(out.next, Screen::MainLoop);
    EXPECT_EQ(out.seconds, 2);
    EXPECT_EQ(h.row(8), f.fed);
    EXPECT_EQ(h.game.*f.stock, 2);
    EXPECT_EQ(h.game.dogfood + h.game.bones + h.game.treats + h.game.icecream, 11)
        << "exactly one item eaten";
    EXPECT_EQ(h.game.Player.hunger, f.hunger_after);
    EXPECT_EQ(h.game.Player.happiness, f.happiness_after);
    EXPECT_EQ(h.game.ticks, kDayLength);
  }
}

// With the chosen stock at 0 the other three must still add up to 15. A refusal gives one second
// instead of two and costs no day.
TEST(Cupboard, EmptyStockRefusesAndKeepsTheDay) {
  for (const FoodCase& f : kFoods) {
    SCOPED_TRACE(f.key);
    Harness h(f.key);
    newDog(h.game);
    setAllStocks(h.game, 5);
    h.game.*f.stock = 0;
    h.game.Player.hunger = 50;
    h.game.ticks = 777;
    const PetRecord before = h.game.Player;

    const Outcome out = runScreen(h, cupboard);

    EXPECT_EQ(out.next, Screen::MainLoop);
    EXPECT_EQ(out.seconds, 1);
    EXPECT_EQ(h.row(8), f.empty);
    EXPECT_EQ(h.game.Player, before);
    EXPECT_EQ(h.game.ticks, 777);
    EXPECT_EQ(h.game.dogfood + h.game.bones + h.game.treats + h.game.icecream, 15);
  }
}

TEST(Cupboard, GaugesAreNotClampedButOverflowIsAnError) {
  Harness h("1");
  newDog(h.game);
  h.game.Player.hunger = 3;
  runScreen(h, cupboard);
  EXPECT_EQ(h.game.Player.hunger, -27);

  Harness over("4");
  newDog(over.game);
  over.game.icecream = 1;
  // Ice cream adds 30, and 32738 + 30 = 32768 is one more than a 16-bit gauge holds. The stock is
  // set to 1 because an empty one would be refused without touching the gauge.
  over.game.Player.happiness = 32767 - 29;
  EXPECT_EQ(errorOf(over, cupboard), err::kOverflow);

  Harness under("3");
  newDog(under.game);
  // A treat takes 5 from hunger: -32764 - 5 = -32769, one below the lowest value.
  under.game.Player.hunger = -32768 + 4;
  EXPECT_EQ(errorOf(under, cupboard), err::kOverflow);
}

// For an unknown key the screen returns and names itself as the next one, so the redraw comes from
// entering it again, not from a loop inside it.
TEST(Cupboard, OtherKeysRedrawAndSixGoesToTheStore) {
  const struct {
    const char* key;
    Screen next;
  } cases[] = {
      {"6", Screen::PetStore}, {"0", Screen::Cupboard},    {"7", Screen::Cupboard},
      {"a", Screen::Cupboard}, {"{f1}", Screen::Cupboard}, {"{enter}", Screen::Cupboard},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Harness h(c.key);
    newDog(h.game);
    h.game.ticks = 5;
    const GameVariables before = h.game;
    const Outcome out = runScreen(h, cupboard);
    EXPECT_EQ(out.next, c.next);
    EXPECT_EQ(out.seconds, 0);
    EXPECT_EQ(h.game.Player, before.Player);
    EXPECT_EQ(h.game.ticks, 5);
    EXPECT_EQ(h.game.dogfood, 2);
  }
}

}  // namespace
}  // namespace woof::test
