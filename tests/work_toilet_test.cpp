/*
 * Checks what the work and toilet screens print, how long they pause and what they change in the
 * game. Each case makes its own Harness and dog, overrides the fields it cares about after newDog,
 * draws statusScreen and only then calls runScreen, since both screens depend on what is already
 * displayed. The word MARK tells whether a screen cleared the display, scrolled it or printed over
 * it. A visit that succeeds moves ticks to kDayLength, while a refusal leaves them alone.
 */
#include <gtest/gtest.h>

#include "tests/activities_util.h"

namespace woof::test {
namespace {

// Work and toilet print over the status screen: the graphics screen with its
// 40-column text grid, the cursor at row 24.
void statusScreen(Harness& h) {
  h.console.setGraphicsScreen();
  h.console.setColour(15);
  // Column 2 leaves one blank in front, which is why later checks look for MARK with a leading
  // space.
  h.console.moveCursor(3, 2);
  h.console.printText("MARK", Form::LineBreak);
  h.console.moveCursor(24, 1);
}

TEST(Work, PaysByBreedComparedExactly) {
  // A breed that matches neither Labrador nor German Shepard letter for letter earns the Westie's
  // pay and job; lower case and the spelling Shepherd both land there.
  const struct {
    const char* breed;
    const char* pay_line;
    const char* job_line;
    const char* amount;
    int pay;
  } cases[] = {
      {"Westie", "Pay is $200", "Job is Fashion Icon", "200", 200},
      {"Labrador", "Pay is $400", "Job is Guide Dog", "400", 400},
      {"German Shepard", "Pay is $300", "Job is Guard Dog", "300", 300},
      {"", "Pay is $200", "Job is Fashion Icon", "200", 200},
      {"labrador", "Pay is $200", "Job is Fashion Icon", "200", 200},
      {"German Shepherd", "Pay is $200", "Job is Fashion Icon", "200", 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.breed);
    Harness h("");
    newDog(h.game);
    h.game.breed = c.breed;
    h.game.Player.money = 100;
    h.game.ticks = 20;
    statusScreen(h);

    const Outcome out = runScreen(h, work);

    EXPECT_EQ(out.next, Screen::MainLoop);
    EXPECT_EQ(out.seconds, 4);
    EXPECT_EQ(h.console.mode(), Mode::Graphics);
    EXPECT_EQ(h.row(1), c.pay_line);
    EXPECT_EQ(h.row(2), c.job_line);
    // 51 characters wrap on the 40-column grid.
    EXPECT_EQ(h.row(3), "Your dog had a good day at work and earn");
    EXPECT_EQ(h.row(4), std::string("ed you $") + c.amount);
    EXPECT_EQ(h.row(5), "");
    // The pay is added to what the dog had: a Labrador goes from 100 to 500.
    EXPECT_EQ(h.game.Player.money, 100 + c.pay);
    EXPECT_EQ(h.game.workwait, 5);
    EXPECT_EQ(h.game.ticks, kDayLength);
  }
}

TEST(Work, RefusesAnInjuredDogFirstThenOneStillWaiting) {
  // The first case has both an injury and a wait, and the injury message must win.
  const struct {
    int injury;
    float workwait;
    const char* message;
  } cases[] = {
      {1, 3, "Your dog is injured you can't go to work"},
      {1, 0, "Your dog is injured you can't go to work"},
      {0, 1, "You can't work yet ( 1 )"},
      {0, 4, "You can't work yet ( 4 )"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Harness h("");
    newDog(h.game);
    h.game.Player.injury = static_cast<int16_t>(c.injury);
    h.game.workwait = c.workwait;
    h.game.ticks = 20;
    statusScreen(h);
    // Copied before the visit so the whole record can be compared afterwards; a refusal may not
    // alter a single field.
    const PetRecord before = h.game.Player;

    const Outcome out = runScreen(h, work);

    EXPECT_EQ(out.next, Screen::MainLoop);
    EXPECT_EQ(out.seconds, 2);
    EXPECT_EQ(h.row(1), c.message);
    EXPECT_EQ(h.row(3), "") << "the status screen was cleared";
    EXPECT_EQ(h.game.Player, before);
    EXPECT_EQ(h.game.workwait, c.workwait);
    EXPECT_EQ(h.game.ticks, 20);
  }
}

TEST(Work, WaitBelowOneAllowsWorkAgain) {
  // Any value under 1 counts as no wait, including fractions and negatives, and a day's work sets
  // it back to 5 rather than adding to it.
  for (float workwait : {0.0f, 0.5f, -7.0f}) {
    SCOPED_TRACE(workwait);
    Harness h("");
    newDog(h.game);
    h.game.workwait = workwait;
    statusScreen(h);
    runScreen(h, work);
    EXPECT_EQ(h.game.workwait, 5);
    // The dog from newDog earns 200 a day, so 700 is its initial 500 plus one pay.
    EXPECT_EQ(h.game.Player.money, 700);
  }
}

TEST(Work, PayIsHeldAtTheLargestMoney) {
  const struct {
    int money, after;
  } cases[] = {{32567, 32767}, {32568, 32767}, {32767, 32767}, {32566, 32766}, {-300, -100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.money);
    Harness h("");
    newDog(h.game);
    h.game.Player.money = static_cast<int16_t>(c.money);
    statusScreen(h);
    EXPECT_EQ(runScreen(h, work).next, Screen::MainLoop);
    EXPECT_EQ(h.game.Player.money, c.after);
    // The wait starts even when the cap swallowed part or all of the pay.
    EXPECT_EQ(h.game.workwait, 5);
  }
}

TEST(Toilet, EmptyBladderRefusesAtTheCursor) {
  Harness h("");
  newDog(h.game);
  h.game.Player.bladder = 0;
  h.game.ticks = 20;
  statusScreen(h);
  const Outcome out = runScreen(h, toilet);
  EXPECT_EQ(out.next, Screen::MainLoop);
  EXPECT_EQ(out.seconds, 1);
  // Printed on row 24, whose line break scrolls the screen up one row.
  EXPECT_EQ(h.row(23), "Your dog doesn't need the toilet");
  // MARK was drawn on row 3 and sits on row 2 only because of the scroll.
  EXPECT_EQ(h.row(2), " MARK") << "nothing was cleared";
  EXPECT_EQ(h.game.ticks, 20);
  EXPECT_EQ(h.game.relieved, 0);
}

TEST(Toilet, RelievesTheDogAtTheDayTick) {
  // Anything but zero counts as needing the toilet, even a negative value.
  for (int bladder : {2, 98, -4}) {
    SCOPED_TRACE(bladder);
    Harness h("");
    newDog(h.game);
    h.game.Player.bladder = static_cast<int16_t>(bladder);
    h.game.ticks = 20;
    statusScreen(h);
    const Outcome out = runScreen(h, toilet);
    EXPECT_EQ(out.next, Screen::MainLoop);
    EXPECT_EQ(out.seconds, 2);
    EXPECT_EQ(h.row(6), " Ahhhh...That's better.(Said your dog)");
    // Column 2 holds the first letter, as the message begins with a space.
    EXPECT_EQ(h.console.cell(6, 2).colour, 4);
    EXPECT_EQ(h.row(3), " MARK") << "nothing was cleared";
    EXPECT_EQ(h.game.ticks, kDayLength);
    // The visit only records the relief and brings the clock to the day's end; the bladder keeps
    // its value until the day tick.
    EXPECT_EQ(h.game.relieved, 1);
    EXPECT_EQ(h.game.Player.bladder, bladder) << "the day tick empties it, not the toilet";
  }
}

}  // namespace
}  // namespace woof::test
