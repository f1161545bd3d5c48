// One dog's life from the title screen on, the way a player lives it.
#include <gtest/gtest.h>

#include <filesystem>

#include "pet/savefile.h"
#include "tests/harness.h"
#include "tests/in_temp_dir.h"

namespace woof {
namespace {

TEST(DogLife, BirthdayThenAnotherDogStarves) {
  test::InTempDir dir;
  test::Harness h(
      // An "aged" dog: two idle days to its first birthday, which saves it
      // and brings back the title.
      "n111aged{enter}my{enter}{snap confirm}y{snap status}"
      "{polls 800000}{snap title}"
      // A second dog, left alone until it starves on its 20th day.
      "n253Hungry{enter}fn{enter}y{polls 99999999}x");
  h.frontend.setOutDir((dir.path() / "out").string());
  EXPECT_EQ(h.run(Screen::Title), 0);

  const auto& snaps = h.frontend.snaps();
  const std::string& confirm = snaps.at("confirm").screen;
  EXPECT_NE(confirm.find("So you want a Male Black Westie called\naged     with Dark Blue eyes."),
            std::string::npos)
      << confirm;
  const std::string& status = snaps.at("status").screen;
  EXPECT_NE(status.find("\n Money: $ 500    Age(in days):  98\n"), std::string::npos) << status;
  EXPECT_NE(status.find("\n Happiness: 100% Hunger:   0%\n"), std::string::npos) << status;
  EXPECT_NE(snaps.at("title").screen.find("(N)ew Game (L)oad Game (C)redits (Q)uit"),
            std::string::npos);
  for (const char* png : {"confirm.png", "status.png"})
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "out" / png)) << png;

  // The birthday saved the first dog at 100 days.
  test::Harness load("");
  load.game.savefile = "aged    ";
  loadPet(load.game);
  EXPECT_EQ(load.game.Player.age, 100);
  EXPECT_EQ(load.game.Player.hunger, 10);

  // The second dog died of hunger on its 20th day, on its status screen.
  EXPECT_EQ(h.game.Player.age, 20);
  EXPECT_EQ(h.game.Player.hunger, 100);
  const std::string screen = h.screen();
  EXPECT_NE(screen.find("\nYour dog has died off hunger.\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\nUnfornatly your dog has had no children\nso\n"), std::string::npos);
  EXPECT_EQ(h.row(12).substr(14, 9), "GAME OVER");
  // Hunger warned from 70 (day 14) on: 1+1, 2+2, 3+3 beeps over six days.
  int beeps = 0;
  for (const std::string& line : h.frontend.soundLog()) beeps += line.find(" beep") != std::string::npos;
  EXPECT_EQ(beeps, 12);
}

// Food bought in the store and eaten from the cupboard carries the dog to its
// birthday; loaded again from the title in the same run, it has its record
// back but nothing of the game variables: no food, no breed.
TEST(DogLife, FedToItsBirthdayThenLoadedAgainFromTheTitle) {
  test::InTempDir dir;
  test::Harness h(
      "n251aged{enter}mn{enter}y"  // a Labrador of 98 days, auto-save off
      "16" "1{snap store}8"        // through the cupboard to the store: dog food
      "11"                         // eat it: day 99
      "{polls 800000}"             // day 100: the birthday, then the title
      "laged{enter}{snap loaded}"
      "1{snap cupboard}1"          // nothing left to eat; the day goes on
      "5x");                       // no breed any more: the default job
  EXPECT_EQ(h.run(Screen::Title), 3);

  const auto& snaps = h.frontend.snaps();
  EXPECT_NE(snaps.at("store").screen.find("Dog Food : 3"), std::string::npos);
  const std::string& loaded = snaps.at("loaded").screen;
  EXPECT_NE(loaded.find("\n Money: $ 470    Age(in days): 100\n"), std::string::npos) << loaded;
  EXPECT_NE(loaded.find("\n Happiness:  98% Hunger:   5%\n"), std::string::npos) << loaded;
  const std::string& cupboard = snaps.at("cupboard").screen;
  EXPECT_NE(cupboard.find("(1)Dog Food: 0\n(2)Bones: 0\n(3)Treats: 0\n(4)Ice Cream: 0\n"),
            std::string::npos)
      << cupboard;
  EXPECT_NE(cupboard.find("Better get over to the shop"), std::string::npos);

  // The day the work ended has ticked: the dog plays on past its birthday.
  EXPECT_EQ(h.game.Player.age, 101);
  EXPECT_EQ(h.game.Player.money, 670);
  EXPECT_EQ(h.game.workwait, 4);
  EXPECT_EQ(h.game.breed, "");
}

}  // namespace
}  // namespace woof
