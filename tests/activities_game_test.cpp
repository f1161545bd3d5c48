// A whole game through the headless front end: every activity, a save, the
// end of the program, a new run that loads the dog, and more play.
#include <gtest/gtest.h>

#include <string>

#include "pet/savefile.h"
#include "tests/activities_util.h"

namespace woof::test {
namespace {

bool shows(const std::string& screen, const std::string& text) {
  return screen.find(text) != std::string::npos;
}

TEST(ActivitiesGame, EveryActivitySaveQuitLoadAndPlayOn) {
  InTempDir dir;

  // First run: a Labrador with a password, auto-save off.
  Harness first(
      "n251Rex{enter}mnbone{enter}y"
      "12"              // a bone; day 1
      "4651{snap store}8"  // ball, toy bone, dog food
      "3c"              // ball play: the day moves to 90000 polls
      "3t"              // toy bone play
      "5"               // work as a guide dog for 400; day 2
      "6"               // toilet; day 3 empties the bladder
      "5"               // still waiting to work: nothing happens
      "22"              // the vet heals 97 to 100 for 200; day 4
      "49{snap options}3"  // auto-save on, free
      "23"              // red eyes for 400; day 5, auto-saved
      "81"              // save and back to the game
      "47{snap refused}8"  // a television is too dear
      "14"              // no ice cream: the day goes on
      "7x4"             // quit menu, redrawn, back to the game
      "82y");           // save and quit
  EXPECT_EQ(first.run(Screen::Title), 0);

  const auto& snaps = first.frontend.snaps();
  EXPECT_TRUE(shows(snaps.at("store").screen, "Your money: $ 410")) << snaps.at("store").screen;
  EXPECT_TRUE(shows(snaps.at("store").screen, "Dog Food : 3"));
  EXPECT_TRUE(shows(snaps.at("store").screen, "Ball     : 1"));
  EXPECT_TRUE(shows(snaps.at("options").screen, "Current Choices:"));
  EXPECT_TRUE(shows(snaps.at("options").screen, ":No")) << snaps.at("options").screen;
  EXPECT_TRUE(shows(snaps.at("refused").screen, "Your money: $ 210"));

  const PetRecord& saved = first.game.Player;
  EXPECT_EQ(saved.age, 5);
  EXPECT_EQ(saved.money, 210);
  EXPECT_EQ(saved.eyes, 4);
  EXPECT_EQ(saved.hair, 6);
  EXPECT_EQ(saved.autosave, 1);
  EXPECT_EQ(saved.ball, 1);
  EXPECT_EQ(saved.toybone, 1);
  EXPECT_EQ(saved.tv, 0);
  EXPECT_EQ(saved.health, 98);
  EXPECT_EQ(saved.bladder, 4);
  EXPECT_EQ(saved.boredom, -25);
  EXPECT_EQ(first.game.workwait, 1);

  // Second run: the dog comes back with an empty cupboard and no breed.
  Harness second(
      "lrex{enter}bone{enter}"
      "5"    // a loaded dog works as a fashion icon for 200; day 6
      "11"   // the cupboard is empty: nothing happens
      "418"  // one dog food
      "11"   // eaten; day 7
      "3c"); // the ball is still there
  EXPECT_EQ(second.run(Screen::Title), 3);

  const PetRecord& p = second.game.Player;
  EXPECT_EQ(p.age, 7);
  EXPECT_EQ(p.money, 380);
  EXPECT_EQ(p.hunger, 0);
  EXPECT_EQ(p.happiness, 145);
  EXPECT_EQ(p.health, 96);
  EXPECT_EQ(p.boredom, -45);
  EXPECT_EQ(p.loneliness, 7);
  EXPECT_EQ(p.bladder, 8);
  EXPECT_EQ(p.eyes, 4);
  EXPECT_EQ(p.ball, 1);
  EXPECT_EQ(second.game.dogfood, 0);
  EXPECT_EQ(second.game.workwait, 3);
  EXPECT_EQ(second.row(20), " Money: $ 380    Age(in days):   7");
  EXPECT_EQ(second.row(21), " Happiness: 145% Hunger:   0%");
  EXPECT_EQ(second.row(23), " Bladder:   8%   Bordness: -45%");

  // The last day tick auto-saved the dog as it stood before the ball game.
  Harness check("");
  check.game.savefile = "Rex";
  loadPet(check.game);
  EXPECT_EQ(check.game.Player.age, 7);
  EXPECT_EQ(check.game.Player.money, 380);
  EXPECT_EQ(check.game.Player.happiness, 95);
  EXPECT_EQ(check.game.Player.boredom, -15);
}

}  // namespace
}  // namespace woof::test
