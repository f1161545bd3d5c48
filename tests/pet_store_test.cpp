/*
 * Runs the pet store screen on one scripted key at a time and checks the drawn text, the money,
 * the counts and the screen that follows. A test builds a Harness with its key, calls newDog,
 * overrides the fields it needs and then calls runScreen, or errorOf where an error is expected.
 * The overrides have to come after newDog, which sets up the starting state such as the $500. The
 * two purchase tests walk the same item table and compare the whole stock, so a purchase that also
 * changed another item would fail.
 */
#include <gtest/gtest.h>

#include "tests/activities_util.h"

namespace woof::test {
namespace {

TEST(PetStore, ShowsMoneyPricesAndCounts) {
  Harness h("8");
  newDog(h.game);
  h.game.icecream = 3;
  h.game.Player.toybone = 2;
  h.game.Player.ball = 1;
  h.game.Player.tv = 12;
  h.console.setGraphicsScreen();
  h.console.setColour(4);  // as an injured dog's status screen leaves it

  EXPECT_EQ(runScreen(h, petStore).next, Screen::MainLoop);

  // The test left the console on a graphics screen, so the store has to set up its 80 columns
  // itself.
  EXPECT_EQ(h.console.columns(), 80);
  EXPECT_EQ(h.row(1), "Welcome to the pet store");
  EXPECT_EQ(h.row(2), "Your money: $ 500");
  EXPECT_EQ(h.row(3), "Food              Games             You own");
  EXPECT_EQ(h.row(4), "(1)Dog Food  $30  (5)Toy Bones$30   Dog Food : 2");
  EXPECT_EQ(h.row(5), "(2)Bones     $10  (6)Ball     $30   Bones    : 1");
  EXPECT_EQ(h.row(6), "(3)Treats    $50                    Treats   : 1");
  EXPECT_EQ(h.row(7), "(4)Ice Cream $60                    Ice Cream: 3");
  EXPECT_EQ(h.row(8), "Other                               Toy Bones: 2");
  EXPECT_EQ(h.row(9), "(7)TV        $400 (8)Leave          Ball     : 1");
  EXPECT_EQ(h.row(10), "(9)Change some options              TV       : 12");
  EXPECT_EQ(h.row(11), "");
  EXPECT_EQ(h.console.cell(1, 1).colour, 15);
  // Column 46 of row 10 is the colon before the TV count, so the colour is checked near both ends
  // of the page.
  EXPECT_EQ(h.console.cell(10, 46).colour, 15);
}

// The amount has four places after the dollar sign: 0 is padded to them and 9999 just fills them.
// 10000 needs a fifth, so it is printed whole behind a % sign.
TEST(PetStore, MoneyThatOverflowsItsPlaces) {
  const struct {
    int money;
    const char* line;
  } cases[] = {{10000, "Your money: $%10000"}, {9999, "Your money: $9999"}, {0, "Your money: $   0"}};
  for (const auto& c : cases) {
    Harness h("8");
    newDog(h.game);
    h.game.Player.money = static_cast<int16_t>(c.money);
    runScreen(h, petStore);
    EXPECT_EQ(h.row(2), c.line);
  }
}

// Food is counted in floats in GameVariables and toys in int16_t in PetRecord, so an entry sets
// one of the two member pointers and leaves the other null.
struct Item {
  const char* key;
  int price;
  float GameVariables::*stock;  // or
  int16_t PetRecord::*toy;
};

const Item kItems[] = {
    {"1", 30, &GameVariables::dogfood, nullptr}, {"2", 10, &GameVariables::bones, nullptr},
    {"3", 50, &GameVariables::treats, nullptr},  {"4", 60, &GameVariables::icecream, nullptr},
    {"5", 30, nullptr, &PetRecord::toybone},     {"6", 30, nullptr, &PetRecord::ball},
    {"7", 400, nullptr, &PetRecord::tv},
};

// Without a stock pointer the toy pointer is used unchecked, so a table entry must not leave both
// null.
float countOf(const Game& g, const Item& item) {
  return item.stock ? g.*item.stock : static_cast<float>(g.Player.*item.toy);
}

float totalOwned(const Game& g) {
  return g.dogfood + g.bones + g.treats + g.icecream + g.Player.toybone + g.Player.ball +
         g.Player.tv;
}

TEST(PetStore, ExactlyEnoughMoneyBuysOneItem) {
  for (const Item& item : kItems) {
    SCOPED_TRACE(item.key);
    Harness h(item.key);
    newDog(h.game);
    h.game.Player.money = static_cast<int16_t>(item.price);
    h.game.ticks = 123;
    const float before = countOf(h.game, item);
    const float owned = totalOwned(h.game);

    const Outcome out = runScreen(h, petStore);

    EXPECT_EQ(out.next, Screen::PetStore);
    EXPECT_EQ(out.seconds, 0) << "no message, no pause";
    EXPECT_EQ(h.game.Player.money, 0);
    EXPECT_EQ(countOf(h.game, item), before + 1);
    EXPECT_EQ(totalOwned(h.game), owned + 1);
    EXPECT_EQ(h.game.ticks, 123) << "buying never ends the day";
  }
}

TEST(PetStore, OneDollarShortIsRefusedInRed) {
  for (const Item& item : kItems) {
    SCOPED_TRACE(item.key);
    Harness h(item.key);
    newDog(h.game);
    // For the TV this is $399 against a price of $400, the largest amount that still has to be
    // refused.
    h.game.Player.money = static_cast<int16_t>(item.price - 1);
    const float owned = totalOwned(h.game);

    const Outcome out = runScreen(h, petStore);

    EXPECT_EQ(out.next, Screen::PetStore);
    EXPECT_EQ(out.seconds, 1);
    EXPECT_EQ(h.row(1), "You do not have enough money");
    EXPECT_EQ(h.row(2), "") << "the store was cleared";
    EXPECT_EQ(h.console.cell(1, 1).colour, 4);
    // The red is for the message alone; later text is white again.
    EXPECT_EQ(h.console.textColour(), 15);
    EXPECT_EQ(h.game.Player.money, item.price - 1);
    EXPECT_EQ(totalOwned(h.game), owned);
  }
}

TEST(PetStore, LeavingAndUnlistedKeys) {
  // "{f5}" is the function key, not the digit: it must not buy toy bones as "5" does.
  const struct {
    const char* key;
    Screen next;
  } cases[] = {
      {"8", Screen::MainLoop}, {"9", Screen::OptionChanger}, {"0", Screen::PetStore},
      {"a", Screen::PetStore}, {"{f5}", Screen::PetStore},   {"{esc}", Screen::PetStore},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Harness h(c.key);
    newDog(h.game);
    const float owned = totalOwned(h.game);
    const Outcome out = runScreen(h, petStore);
    EXPECT_EQ(out.next, c.next);
    EXPECT_EQ(out.seconds, 0);
    EXPECT_EQ(h.game.Player.money, 500);
    EXPECT_EQ(totalOwned(h.game), owned);
  }
}

TEST(PetStore, ToyCountOverflowIsAnErrorAndCostsNothing) {
  Harness h("7");
  newDog(h.game);
  // 32767 is the most an int16_t holds, so one more TV cannot be counted. The $500 covers the $400
  // price, which rules out a refusal for lack of money; had the price been taken before the error,
  // $100 would be left.
  h.game.Player.tv = 32767;
  EXPECT_EQ(errorOf(h, petStore), err::kOverflow);
  EXPECT_EQ(h.game.Player.money, 500);
}

}  // namespace
}  // namespace woof::test
