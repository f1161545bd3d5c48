/*
 * Pins down how a day can end a dog's life or turn into its birthday. Most tests build a Harness,
 * write the gauges straight into the Player record, call one step such as checkDeaths, dayTick,
 * gameOver or birthday, then read back the returned screen, the record and the printed rows.
 * checkDeaths gives no screen when the dog lives on, otherwise the screen to go to next. Two tests
 * go through run instead, to see a step together with whatever follows it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "loop/deaths.h"
#include "pet/savefile.h"
#include "tests/harness.h"
#include "tests/in_temp_dir.h"

namespace woof {
namespace {

using test::Harness;

// A dog on its status screen, as the day tick finds it.
struct Dog {
  // The name is padded with spaces to eight characters, which is why the expected messages read
  // "Rex     's". showStatus comes last because it draws from the values set above it.
  Dog() : h("") {
    h.game.daylength = kDayLength;
    PetRecord& p = h.game.Player;
    p.name = {'R', 'e', 'x', ' ', ' ', ' ', ' ', ' '};
    h.game.savefile = "Rex     ";
    p.happiness = 50;
    p.health = 50;
    p.money = 500;
    showStatus(h.game);
  }
  Harness h;
};

struct DeathCase {
  const char* what;
  int16_t bladder, health, hunger, money;
  std::optional<Screen> next;
  const char* message;  // the first line printed, empty for none
};

// The rows fix both limits and order: bladder is tested first and only at exactly 100, then health
// at exactly 0, then hunger from 100 up. With bladder 100 and hunger 120 the burst message must
// win, and 101 with no money must pass by the burst rule altogether.
const DeathCase kDeaths[] = {
    {"burst, rescued with exactly $1000", 100, 50, 10, 1000, Screen::MainLoop,
     "Rex     's bladdder has exploded"},
    {"burst, $999 is not enough", 100, 50, 10, 999, Screen::GameOver,
     "Rex     's bladdder has exploded"},
    {"burst comes before hunger", 100, 50, 120, 999, Screen::GameOver,
     "Rex     's bladdder has exploded"},
    {"bladder above 100 never bursts", 101, 50, 10, 0, std::nullopt, ""},
    {"bladder 99 does not burst", 99, 50, 10, 0, std::nullopt, ""},
    {"health exactly 0", 10, 0, 10, 500, Screen::GameOver, "Your dog has died."},
    {"health 0 comes before hunger", 10, 0, 100, 500, Screen::GameOver, "Your dog has died."},
    {"health below 0 lives on", 10, -6, 10, 500, std::nullopt, ""},
    {"hunger 100", 10, 50, 100, 500, Screen::GameOver, "Your dog has died off hunger."},
    {"hunger above 100", 10, 50, 140, 500, Screen::GameOver, "Your dog has died off hunger."},
    {"hunger 99 lives on", 10, 50, 99, 500, std::nullopt, ""},
};

TEST(Deaths, FirstRuleThatHoldsDecides) {
  for (const DeathCase& c : kDeaths) {
    SCOPED_TRACE(c.what);
    // A new dog for each case, so that a rescue or a cleared screen cannot leak into the next one.
    Dog dog;
    PetRecord& p = dog.h.game.Player;
    p.bladder = c.bladder;
    p.health = c.health;
    p.hunger = c.hunger;
    p.money = c.money;
    const std::string before = dog.h.screen();
    EXPECT_EQ(checkDeaths(dog.h.game), c.next);
    const std::string screen = dog.h.screen();
    if (*c.message == 0) {
      EXPECT_EQ(screen, before);  // nothing printed
    } else {
      // The line breaks on both sides demand a whole line, so a longer line that merely contains
      // the message does not match.
      EXPECT_NE(screen.find(std::string("\n") + c.message + "\n"), std::string::npos) << screen;
    }
  }
}

TEST(Deaths, RescueCostsTheMoneyAndADay) {
  Dog dog;
  Game& g = dog.h.game;
  g.Player.bladder = 100;
  g.Player.health = 30;
  g.Player.money = 1000;
  // Any value other than kDayLength will do: the check below then proves that the rescue itself
  // moved the ticks.
  g.ticks = 17;
  const double before = toMs(dog.h.frontend.nowUs());
  EXPECT_EQ(checkDeaths(g), Screen::MainLoop);
  EXPECT_EQ(g.Player.money, 0);
  EXPECT_EQ(g.Player.bladder, 0);
  EXPECT_EQ(g.Player.health, 100);
  EXPECT_EQ(g.ticks, kDayLength);
  // The limit is 100 ms under the two seconds, which leaves some slack.
  EXPECT_GT(toMs(dog.h.frontend.nowUs()) - before, 1900);  // the message stays two seconds
  EXPECT_EQ(dog.h.row(1), "Rex     's bladdder has exploded");
  EXPECT_EQ(dog.h.row(2), "But because you had at least $1,000, the");
  EXPECT_EQ(dog.h.row(3), " vet saved your dog");
  EXPECT_EQ(dog.h.row(5), "");  // the status screen was cleared
}

TEST(Deaths, BurstWithoutMoneyClearsAndDies) {
  Dog dog;
  dog.h.game.Player.bladder = 100;
  dog.h.game.Player.money = 999;
  EXPECT_EQ(checkDeaths(dog.h.game), Screen::GameOver);
  EXPECT_EQ(dog.h.game.Player.money, 999);
  EXPECT_EQ(dog.h.row(2), "But because you can't afford the vet you");
  EXPECT_EQ(dog.h.row(3), " dog died.");
  EXPECT_EQ(dog.h.row(20), "");
}

// The rescued tick neither saves nor bounds the gauges; the next idle poll
// brings the next day at once.
TEST(Deaths, RescuedDayEndsTheTickThere) {
  test::InTempDir dir;
  Dog dog;
  Game& g = dog.h.game;
  g.Player.autosave = 1;
  // The day's tick has to bring this to exactly 100, or the burst rule does not hold.
  g.Player.bladder = 98;
  g.Player.money = 1000;
  // One day takes 150 to 149; had the gauges been bounded, 100 would be left.
  g.Player.happiness = 150;
  EXPECT_EQ(dayTick(g), Screen::MainLoop);
  EXPECT_EQ(g.Player.happiness, 149);
  EXPECT_EQ(g.Player.age, 1);
  EXPECT_FALSE(std::filesystem::exists("REX"));

  Harness h("{polls 1}x");
  // Assigns only the GameVariables part, so the new harness keeps its own key script, console and
  // clock while the ticks left by the rescue carry over. That is why a single poll is enough to
  // end the day.
  static_cast<GameVariables&>(h.game) = g;
  EXPECT_EQ(mainLoop(h.game), Screen::DayTick);
  EXPECT_EQ(h.frontend.pollCount(), 1u);
}

TEST(Deaths, DeathMessageBelowTheStatusScreenInItsColour) {
  const struct {
    int16_t injury;
    int colour;
  } cases[] = {{0, 15}, {1, 4}};
  for (const auto& c : cases) {
    Harness h("");
    h.game.Player.injury = c.injury;
    h.game.Player.bladder = 7;
    showStatus(h.game);
    h.game.Player.health = 0;
    EXPECT_EQ(checkDeaths(h.game), Screen::GameOver);
    // Printed on row 24, whose line break moves the screen up a row.
    EXPECT_EQ(h.row(23), "Your dog has died.");
    // This line stood on row 23 until the message's line break scrolled the screen.
    EXPECT_EQ(h.row(22).substr(0, 14), " Bladder:   7%");
    EXPECT_EQ(h.console.cell(23, 1).colour, c.colour);
  }
}

TEST(GameOver, AfterADeathMessage) {
  Harness h("");
  showStatus(h.game);
  h.game.Player.health = 50;
  h.game.Player.hunger = 100;
  ASSERT_EQ(checkDeaths(h.game), Screen::GameOver);
  EXPECT_EQ(gameOver(h.game), Screen::End);
  EXPECT_EQ(h.console.mode(), Mode::Graphics);
  // The message stood on row 23 after its own scroll; the two lines printed below it push it up to
  // row 21.
  EXPECT_EQ(h.row(21), "Your dog has died off hunger.");
  EXPECT_EQ(h.row(22), "Unfornatly your dog has had no children");
  EXPECT_EQ(h.row(23), "so");
  EXPECT_EQ(h.row(12).substr(14, 9), "GAME OVER");
  // Offset 14 in the row is column 15, so the nine letters fill columns 15 to 23, and both ends
  // are checked for colour.
  EXPECT_EQ(h.console.cell(12, 15).colour, 4);
  EXPECT_EQ(h.console.cell(12, 23).colour, 4);
}

TEST(GameOver, The900thDayEndsBeforeAnythingElse) {
  Harness h("");
  h.game.daylength = kDayLength;
  h.game.Player.age = 899;
  // An ordinary day adds 5 hunger, so 95 would reach 100 and starve the dog. Finding 95 afterwards
  // shows that the age check came first.
  h.game.Player.hunger = 95;
  h.game.Player.bladder = 90;
  h.game.ticks = kDayLength;
  showStatus(h.game);
  EXPECT_EQ(h.run(Screen::DayTick), 0);
  EXPECT_EQ(h.game.Player.age, 900);
  EXPECT_EQ(h.game.Player.hunger, 95);
  EXPECT_EQ(h.game.ticks, kDayLength);
  EXPECT_TRUE(h.frontend.soundLog().empty());
  EXPECT_EQ(h.row(22), "Unfornatly your dog has had no children");
  EXPECT_EQ(h.row(23), "so");
  EXPECT_EQ(h.row(12).substr(14, 9), "GAME OVER");
}

TEST(Birthday, TenFlashesThenTheHandlersSave) {
  const struct {
    int16_t age;
    const char* years;
  } cases[] = {{100, "You are 1 years old."}, {800, "You are 8 years old."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.age);
    Harness h("");
    h.game.Player.age = c.age;
    const double before = toMs(h.frontend.nowUs());
    try {
      // birthday leaves by throwing, so a normal return is the failure here.
      birthday(h.game);
      ADD_FAILURE() << "no error 0";
    } catch (const GameError& e) {
      EXPECT_EQ(e.number(), err::kBirthday);
    }
    EXPECT_EQ(h.console.columns(), 80);
    EXPECT_EQ(h.console.rows(), 50);
    EXPECT_EQ(h.row(24), std::string(34, ' ') + "HAPPY BIRTHDAY");
    EXPECT_EQ(h.row(25), std::string(34, ' ') + c.years);
    // Ten draws, and the last one is the colour left on the screen.
    Console fresh(h.frontend);
    float draw = 0;
    // A new console starts from the same random state, so equal states after ten draws prove that
    // birthday drew exactly ten times.
    for (int i = 0; i < 10; ++i) draw = fresh.randomUnit();
    EXPECT_EQ(h.console.randomState(), fresh.randomState());
    // Turns a draw from 0 up to but below 1 into a colour from 1 to 7: 0.5 gives 3.5, cut to 3,
    // plus 1 is 4.
    const int colour = static_cast<int>(draw * 7.0f) + 1;
    EXPECT_EQ(h.console.cell(24, 35).colour, colour);
    EXPECT_EQ(h.console.cell(25, 35).colour, colour);
    EXPECT_GT(toMs(h.frontend.nowUs()) - before, 10 * 20.0);  // each flash stays visible
  }
}


TEST(Birthday, SavesTheDogWithItsNewAgeAndRestarts) {
  test::InTempDir dir;
  Harness h("");
  Game& g = h.game;
  g.daylength = kDayLength;
  g.Player.name = {'a', 'g', 'e', 'd', ' ', ' ', ' ', ' '};
  g.savefile = "aged    ";
  g.Player.age = 99;
  g.Player.happiness = 150;
  g.Player.health = 100;
  // With auto-save off, the file can only come from the birthday.
  g.Player.autosave = 0;
  g.dogfood = 2;
  EXPECT_EQ(h.run(Screen::DayTick), 3);  // back at the title, waiting for a key
  EXPECT_EQ(h.game.dogfood, 0);          // restarted
  EXPECT_EQ(h.row(36), "(N)ew Game (L)oad Game (C)redits (Q)uit");

  // A separate harness, so the values checked below must come from the file and not from memory.
  Harness load("");
  load.game.savefile = "aged    ";
  loadPet(load.game);
  EXPECT_EQ(load.game.Player.age, 100);
  EXPECT_EQ(load.game.Player.happiness, 100);  // bounded before the birthday
  EXPECT_EQ(load.game.Player.hunger, 5);
}

}  // namespace
}  // namespace woof
