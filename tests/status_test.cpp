/*
 * Draws the dog's screen with showStatus on a headless console and reads back the text, colours,
 * cursor and pixels. Each test sets up the player record first, draws once per harness, and then
 * checks cells by row and column, both counted from 1. Expected texts keep the game's own
 * spelling, since they are compared letter for letter.
 */
#include <gtest/gtest.h>

#include "tests/harness.h"

namespace woof {
namespace {

using test::Harness;

// The order is that of the screen, left to right and then down, two gauges to a row; the case
// table fills it by position, so a swap here shifts its numbers.
struct Gauges {
  int16_t money, age, happiness, hunger, health, loneliness, bladder, boredom;
};

struct StatusCase {
  const char* what;
  Gauges in;
  const char* rows[4];  // rows 20 to 23
};

// Money has a field four wide, the others three, and a minus sign takes a place. A number that
// does not fit is printed whole behind a %: -99 fits, but -100 gives %-100.
const StatusCase kCases[] = {
    {"a new dog",
     {500, 0, 100, 0, 100, 0, 0, 0},
     {" Money: $ 500    Age(in days):   0", " Happiness: 100% Hunger:   0%",
      " Health: 100%    Loniness:   0%", " Bladder:   0%   Bordness:   0%"}},
    {"negative gauges that fit",
     {-5, 12, -3, -25, -99, 7, 98, -15},
     {" Money: $  -5    Age(in days):  12", " Happiness:  -3% Hunger: -25%",
      " Health: -99%    Loniness:   7%", " Bladder:  98%   Bordness: -15%"}},
    {"fields too narrow",
     {10000, 1000, 1000, -100, 150, 999, 100, 1234},
     {" Money: $%10000    Age(in days): %1000", " Happiness: %1000% Hunger: %-100%",
      " Health: 150%    Loniness: 999%", " Bladder: 100%   Bordness: %1234%"}},
};

TEST(Status, GaugeLines) {
  for (const StatusCase& c : kCases) {
    SCOPED_TRACE(c.what);
    Harness h("");
    PetRecord& p = h.game.Player;
    p.money = c.in.money;
    p.age = c.in.age;
    p.happiness = c.in.happiness;
    p.hunger = c.in.hunger;
    p.health = c.in.health;
    p.loneliness = c.in.loneliness;
    p.bladder = c.in.bladder;
    p.boredom = c.in.boredom;
    p.autosave = 1;
    showStatus(h.game);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(h.row(20 + i), c.rows[i]) << "row " << 20 + i;
    // The cursor ends at the start of the row under the gauges.
    EXPECT_EQ(h.console.cursorRow(), 24);
    EXPECT_EQ(h.console.cursorColumn(), 1);
    EXPECT_EQ(h.console.textColour(), 15);
  }
}

TEST(Status, MenuShowsSaveOnlyWithoutAutoSave) {
  const struct {
    int16_t autosave;
    const char* row5;
  } cases[] = {{1, " (5)Work  (6)Toilet (7)Quit"}, {0, " (5)Work  (6)Toilet (7)Quit   (8)Save"}};
  for (const auto& c : cases) {
    Harness h("");
    h.game.Player.autosave = c.autosave;
    showStatus(h.game);
    EXPECT_EQ(h.console.mode(), Mode::Graphics);
    EXPECT_EQ(h.row(4), " (1)Food  (2)Vet    (3)Games  (4)Shop");
    EXPECT_EQ(h.row(5), c.row5);
    EXPECT_EQ(h.console.cell(4, 2).colour, 15);
  }
}

TEST(Status, InjuredInRedAndTheColourStaysRed) {
  Harness h("");
  h.game.Player.injury = 1;
  h.game.Player.bladder = 40;
  showStatus(h.game);
  EXPECT_EQ(h.row(23), " Bladder:  40%   Bordness:   0% INJURED");
  // INJURED fills columns 33 to 39 of the row, so these two cells are its first and last letters.
  EXPECT_EQ(h.console.cell(23, 33).colour, 4);
  EXPECT_EQ(h.console.cell(23, 39).colour, 4);
  EXPECT_EQ(h.console.cell(23, 2).colour, 15);
  // The red is not set back after the word, so text printed next is red too unless a colour is
  // chosen first.
  EXPECT_EQ(h.console.textColour(), 4);
  EXPECT_EQ(h.console.cursorRow(), 24);
  EXPECT_EQ(h.console.cursorColumn(), 1);
}

TEST(Status, FramesAroundScreenAndPortrait) {
  Harness h("");
  h.game.Player.hair = 6;
  h.game.Player.eyes = 1;
  showStatus(h.game);
  const Console& c = h.console;
  // Corners and edge points of two frames: the whole 320x200 screen, and the portrait's box from
  // (50,52) to (270,145).
  for (auto [x, y] : {std::pair{0, 0}, {319, 0}, {0, 199}, {319, 199}, {160, 0}, {0, 100},
                      {50, 52}, {270, 52}, {50, 145}, {270, 145}, {160, 145}, {50, 100}})
    EXPECT_EQ(c.pixel(x, y), 15) << x << "," << y;
  // The portrait lies inside its frame: coat colour somewhere in there.
  int coat = 0;
  // Only pixels strictly inside the box count, and the loose limit below lets the drawing change
  // in detail.
  for (int y = 53; y < 145; ++y)
    for (int x = 51; x < 270; ++x) coat += c.pixel(x, y) == 6;
  EXPECT_GT(coat, 100);
}

}  // namespace
}  // namespace woof
