/*
 * Checks one game day at two levels. The DayRules tests call the rules directly on a DayState:
 * tickBeforeWarnings moves the gauges and boundAfterSave limits them, with the auto-save between
 * the two, so values beyond the bounds reach the file. The DayTick tests run dayTick on a full
 * Game with a fake front end and check the beeps, the saved file and the next screen. Several
 * cases are there to pin the order of drift, save, bounds and birthday.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "loop/day_tick.h"
#include "pet/savefile.h"
#include "tests/harness.h"
#include "tests/in_temp_dir.h"

namespace woof {
namespace {

// The values the day's rules read and write, in a form a table row can hold.
struct Gauges {
  // The rows of kDays fill these fields by position, so changing their order changes the meaning
  // of every row.
  int16_t happiness, health, hunger, boredom, bladder, money, injury;
  float happybonus, injurydrain, relieved;
};

DayState stateWith(const Gauges& v) {
  DayState s;
  s.pet.happiness = v.happiness;
  s.pet.health = v.health;
  s.pet.hunger = v.hunger;
  s.pet.boredom = v.boredom;
  s.pet.bladder = v.bladder;
  s.pet.money = v.money;
  s.pet.injury = v.injury;
  // Loneliness, ticks and workwait are the same for every row and start away from zero, so
  // DriftThenBounds can see them move.
  s.pet.loneliness = 3;
  s.pet.age = 10;
  s.happybonus = v.happybonus;
  s.injurydrain = v.injurydrain;
  s.relieved = v.relieved;
  s.ticks = 400000;
  s.workwait = 5;
  return s;
}

struct DayCase {
  const char* what;
  Gauges before;
  Gauges saved;    // after the drift, as the auto-save writes it
  Gauges bounded;  // at the end of the tick
};

// Boredom is judged after its rise of 5: 74 becomes 79 and costs 10 more happiness, 50 - 1 - 10 =
// 39, while 75 becomes 80, where happiness is emptied first and ends at -11. Money at 20 adds 10
// to happybonus and an injury adds 20 to injurydrain; both act on the same day and go on once
// their cause is gone.
const DayCase kDays[] = {
    {"ordinary day",
     {100, 100, 0, 0, 0, 500, 0, 0, 0, 0},
     {99, 99, 5, 5, 2, 500, 0, 0, 0, 0},
     {99, 99, 5, 5, 2, 500, 0, 0, 0, 0}},
    {"boredom 70 only takes 10 once it has risen",
     {50, 100, 0, 70, 0, 500, 0, 0, 0, 0},
     {39, 99, 5, 75, 2, 500, 0, 0, 0, 0},
     {39, 99, 5, 75, 2, 500, 0, 0, 0, 0}},
    {"boredom 74 likewise",
     {50, 100, 0, 74, 0, 500, 0, 0, 0, 0},
     {39, 99, 5, 79, 2, 500, 0, 0, 0, 0},
     {39, 99, 5, 79, 2, 500, 0, 0, 0, 0}},
    {"boredom 75 empties happiness and takes 11 more",
     {50, 100, 0, 75, 0, 500, 0, 0, 0, 0},
     {-11, 99, 5, 80, 2, 500, 0, 0, 0, 0},
     {0, 99, 5, 80, 2, 500, 0, 0, 0, 0}},
    {"boredom 75 with happybonus reaching 20",
     {50, 100, 0, 75, 0, 20, 0, 10, 0, 0},
     {9, 99, 5, 80, 2, 20, 0, 20, 0, 0},
     {9, 99, 5, 80, 2, 20, 0, 20, 0, 0}},
    {"money 20 starts the happybonus",
     {50, 100, 0, 0, 0, 20, 0, 0, 0, 0},
     {59, 99, 5, 5, 2, 20, 0, 10, 0, 0},
     {59, 99, 5, 5, 2, 20, 0, 10, 0, 0}},
    {"money 21 does not",
     {50, 100, 0, 0, 0, 21, 0, 0, 0, 0},
     {49, 99, 5, 5, 2, 21, 0, 0, 0, 0},
     {49, 99, 5, 5, 2, 21, 0, 0, 0, 0}},
    {"happybonus keeps paying after the money grew",
     {50, 100, 0, 0, 0, 900, 0, 30, 0, 0},
     {79, 99, 5, 5, 2, 900, 0, 30, 0, 0},
     {79, 99, 5, 5, 2, 900, 0, 30, 0, 0}},
    {"injury starts the drain",
     {50, 100, 0, 0, 0, 500, 1, 0, 0, 0},
     {49, 79, 5, 5, 2, 500, 1, 0, 20, 0},
     {49, 79, 5, 5, 2, 500, 1, 0, 20, 0}},
    {"the drain goes on after a cure",
     {50, 100, 0, 0, 0, 500, 0, 0, 40, 0},
     {49, 59, 5, 5, 2, 500, 0, 0, 40, 0},
     {49, 59, 5, 5, 2, 500, 0, 0, 40, 0}},
    {"health jumps past 0 and is not raised",
     {50, 15, 0, 0, 0, 500, 1, 0, 0, 0},
     {49, -6, 5, 5, 2, 500, 1, 0, 20, 0},
     {49, -6, 5, 5, 2, 500, 1, 0, 20, 0}},
    {"the save sees gauges beyond their bounds",
     {150, 120, -30, -20, 0, 500, 0, 0, 0, 0},
     {149, 119, -25, -15, 2, 500, 0, 0, 0, 0},
     {100, 100, 0, -15, 2, 500, 0, 0, 0, 0}},
    {"a toilet visit empties the bladder only after the save",
     {50, 100, 0, 0, 98, 500, 0, 0, 0, 1},
     {49, 99, 5, 5, 100, 500, 0, 0, 0, 1},
     {49, 99, 5, 5, 0, 500, 0, 0, 0, 0}},
    {"hunger 95 reaches 100",
     {50, 100, 95, 0, 0, 500, 0, 0, 0, 0},
     {49, 99, 100, 5, 2, 500, 0, 0, 0, 0},
     {49, 99, 100, 5, 2, 500, 0, 0, 0, 0}},
};

void expectGauges(const DayState& s, const Gauges& v, const char* what, const char* when) {
  SCOPED_TRACE(std::string(what) + ", " + when);
  EXPECT_EQ(s.pet.happiness, v.happiness);
  EXPECT_EQ(s.pet.health, v.health);
  EXPECT_EQ(s.pet.hunger, v.hunger);
  EXPECT_EQ(s.pet.boredom, v.boredom);
  EXPECT_EQ(s.pet.bladder, v.bladder);
  EXPECT_EQ(s.pet.money, v.money);
  EXPECT_EQ(s.pet.injury, v.injury);
  EXPECT_EQ(s.happybonus, v.happybonus);
  EXPECT_EQ(s.injurydrain, v.injurydrain);
  EXPECT_EQ(s.relieved, v.relieved);
}

TEST(DayRules, DriftThenBounds) {
  for (const DayCase& c : kDays) {
    DayState s = stateWith(c.before);
    tickBeforeWarnings(s);
    expectGauges(s, c.saved, c.what, "before the bounds");
    EXPECT_EQ(s.pet.loneliness, 4) << c.what;
    EXPECT_EQ(s.ticks, 0) << c.what;
    EXPECT_EQ(s.workwait, 4) << c.what;
    // The gauges are not all limited on both sides: happiness goes from -11 to 0 and from 149 to
    // 100, health is cut to 100 but stays at -6, and hunger is raised from -25 to 0 while boredom
    // stays at -15. A set relieved flag empties the bladder here and is then cleared.
    boundAfterSave(s);
    expectGauges(s, c.bounded, c.what, "after the bounds");
  }
}

// workwait has no floor at 0, so code that reads it must expect negative values.
TEST(DayRules, WorkwaitFallsBelowZero) {
  DayState s = stateWith({50, 100, 0, 0, 0, 500, 0, 0, 0, 0});
  s.workwait = 0;
  tickBeforeWarnings(s);
  EXPECT_EQ(s.workwait, -1);
}

// Only the step from 899 to 900 gives true. An age already at 900 moves on to 901 with false, so
// the result marks one day, not every age past the limit.
TEST(DayRules, AgeEndsTheGameAt900) {
  const struct {
    int16_t before;
    bool last;
  } cases[] = {{0, false}, {97, false}, {898, false}, {899, true}, {900, false}, {-5, false}};
  for (const auto& c : cases) {
    DayState s;
    s.pet.age = c.before;
    EXPECT_EQ(ageOneDay(s), c.last) << c.before;
    EXPECT_EQ(s.pet.age, c.before + 1);
  }
}

// The hundreds from 100 to 800 count. 0 and -100 are multiples too but are excluded, and at 900
// ageOneDay ends the game instead.
TEST(DayRules, Birthdays) {
  for (int16_t age : {100, 200, 300, 400, 500, 600, 700, 800}) EXPECT_TRUE(isBirthday(age)) << age;
  for (int16_t age : {0, 1, 99, 101, 150, 850, 900, 1000, -100}) EXPECT_FALSE(isBirthday(age)) << age;
}

// The beeps increase every ten points toward the bad end: from 70, 80 and 90 for a filling gauge,
// from 30, 20 and 10 downward for health. At 100 or 0 itself there is none.
TEST(DayRules, WarningBandEdges) {
  const struct {
    int value;
    int filling, health;
  } cases[] = {
      {-5, 0, 0}, {0, 0, 0},  {1, 0, 3},  {10, 0, 3},  {11, 0, 2},  {20, 0, 2},
      {21, 0, 1}, {30, 0, 1}, {31, 0, 0}, {69, 0, 0},  {70, 1, 0},  {79, 1, 0},
      {80, 2, 0}, {89, 2, 0}, {90, 3, 0}, {99, 3, 0},  {100, 0, 0}, {150, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(warningBeeps(c.value, Band::Filling), c.filling) << c.value;
    EXPECT_EQ(warningBeeps(c.value, Band::Health), c.health) << c.value;
  }
}

void expectOverflow(DayState s, const char* what) {
  try {
    tickBeforeWarnings(s);
    ADD_FAILURE() << what << ": no overflow";
  } catch (const GameError& e) {
    EXPECT_EQ(e.number(), err::kOverflow) << what;
  }
}

// Each state pushes one 16-bit gauge out of range while the others stay ordinary, so the error can
// be blamed on it: 32763 + 5 = 32768, or -32000 - 1 - 1000 = -33001. For the glad pet 32767 - 1
// still fits, and only the bonus of 2 takes it to 32768.
TEST(DayRules, OverflowIsError6) {
  DayState hungry = stateWith({50, 100, 32763, 0, 0, 500, 0, 0, 0, 0});
  expectOverflow(hungry, "hunger + 5");
  DayState glad = stateWith({32767, 100, 0, 0, 0, 500, 0, 2, 0, 0});
  expectOverflow(glad, "happiness - 1 + a happybonus of 2");
  DayState low = stateWith({-32768, 100, 0, 0, 0, 500, 0, 0, 0, 0});
  expectOverflow(low, "happiness - 1 in whole numbers");
  DayState drained = stateWith({50, -32000, 0, 0, 0, 500, 0, 0, 1000, 0});
  expectOverflow(drained, "health - 1 - injurydrain");
  DayState bored = stateWith({50, 100, 0, 32765, 0, 500, 0, 0, 0, 0});
  expectOverflow(bored, "boredom + 5");
  DayState full = stateWith({50, 100, 0, 0, 32766, 500, 0, 0, 0, 0});
  expectOverflow(full, "bladder + 2");
}

// The range applies to the rounded value: 32767.4 becomes 32767 and fits, 32767.6 would become
// 32768 and throws. NaN must be refused as well, although it compares false with both limits.
TEST(DayRules, RealResultsStoredAsNearestWholeNumber) {
  EXPECT_EQ(storeRounded(41.0), 41);
  EXPECT_EQ(storeRounded(-6.2), -6);
  EXPECT_EQ(storeRounded(32767.4), 32767);
  EXPECT_EQ(storeRounded(-32768.4), -32768);
  for (double bad : {32767.6, -32768.6, 1e30, std::numeric_limits<double>::quiet_NaN()})
    EXPECT_THROW(storeRounded(bad), GameError) << bad;
}

// --- the whole tick, through the console ---

struct Tick {
  // Sets up a day without warnings or money trouble, so a test changes only what it is about. The
  // save name is the pet's name, padded with blanks to the same eight characters.
  Tick() : h("") {
    h.game.daylength = kDayLength;
    PetRecord& p = h.game.Player;
    p.name = {'R', 'e', 'x', ' ', ' ', ' ', ' ', ' '};
    h.game.savefile = "Rex     ";
    p.happiness = 50;
    p.health = 100;
    p.money = 500;
  }
  // Game clock times of the beeps, relative to the first.
  std::vector<double> beepTimes() const {
    std::vector<double> out;
    for (const SoundEvent& e : h.frontend.sounds())
      if (e.kind == SoundKind::Beep) out.push_back(toMs(e.start_us) - toMs(h.frontend.sounds()[0].start_us));
    return out;
  }
  test::Harness h;
};

// Each row moves one gauge and keeps the others outside their bands, so the count belongs to that
// gauge. Bladder 68 becomes 70 and beeps once; hunger 95 becomes 100 and health 1 becomes 0, both
// past the last band and silent.
TEST(DayTick, WarningBandEdgesThroughTheSoundLog) {
  // Values before the tick: bladder rises by 2, hunger by 5, health falls by 1.
  const struct {
    int16_t bladder, hunger, health;
    std::size_t beeps;
  } cases[] = {
      {67, 0, 100, 0}, {68, 0, 100, 1}, {77, 0, 100, 1}, {78, 0, 100, 2}, {88, 0, 100, 3},
      {97, 0, 100, 3}, {0, 64, 100, 0}, {0, 65, 100, 1}, {0, 75, 100, 2}, {0, 85, 100, 3},
      {0, 94, 100, 3}, {0, 95, 100, 0}, {0, 0, 32, 0},   {0, 0, 31, 1},   {0, 0, 22, 1},
      {0, 0, 21, 2},   {0, 0, 12, 2},   {0, 0, 11, 3},   {0, 0, 2, 3},    {0, 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bladder << " " << c.hunger << " " << c.health);
    Tick t;
    t.h.game.Player.bladder = c.bladder;
    t.h.game.Player.hunger = c.hunger;
    t.h.game.Player.health = c.health;
    dayTick(t.h.game);
    EXPECT_EQ(t.beepTimes().size(), c.beeps);
  }
}

TEST(DayTick, WarningsInOrderASecondApartWithinEach) {
  Tick t;
  t.h.game.Player.bladder = 78;  // 80: two beeps
  t.h.game.Player.hunger = 85;   // 90: three
  t.h.game.Player.health = 26;   // 25: one
  const double start = toMs(t.h.frontend.nowUs());
  EXPECT_EQ(dayTick(t.h.game), Screen::MainLoop);
  const std::vector<double> times = t.beepTimes();
  ASSERT_EQ(times.size(), 6u);
  // Each beep sounds in full before the next; pauses only between the beeps
  // of one warning: 1 + 2 of them.
  const bool paused[] = {true, false, true, true, false};
  // Gap i lies between beeps i and i + 1. Beeps 0 and 1 are for the bladder, 2 to 4 for hunger and
  // 5 for health, so gaps 1 and 4 cross from one warning to the next.
  for (int i = 0; i < 5; ++i) {
    const double gap = times[i + 1] - times[i];
    if (paused[i])
      EXPECT_NEAR(gap, toMs(kBellUs) + 1000, 60) << i;
    else
      EXPECT_NEAR(gap, toMs(kBellUs), 1) << i;
  }
  // Nothing after the last beep but its own sound.
  EXPECT_NEAR(toMs(t.h.frontend.nowUs()) - start, 6 * toMs(kBellUs) + 3000, 180);
}


TEST(DayTick, NoSaveWithAutoSaveOff) {
  test::InTempDir dir;
  Tick t;
  t.h.game.Player.autosave = 0;
  EXPECT_EQ(dayTick(t.h.game), Screen::MainLoop);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// 98 + 2 reaches 100, which ends the game before the bounds can empty the bladder; relieved is
// still 1 because that step was not reached.
TEST(DayTick, BladderOf98BurstsEvenAfterTheToilet) {
  Tick t;
  t.h.game.Player.bladder = 98;
  t.h.game.relieved = 1;
  t.h.game.Player.money = 0;
  showStatus(t.h.game);
  EXPECT_EQ(dayTick(t.h.game), Screen::GameOver);
  EXPECT_EQ(t.h.game.Player.bladder, 100);
  EXPECT_EQ(t.h.game.relieved, 1);
}

// Age rises first, so 99 becomes 100 and brings the birthday. Happiness comes out as 100 in every
// row, so the bounds must be applied before Screen::Birthday is returned.
TEST(DayTick, BirthdaysFollowTheBounds) {
  const struct {
    int16_t age_before;
    Screen next;
  } cases[] = {{98, Screen::MainLoop}, {99, Screen::Birthday}, {199, Screen::Birthday},
               {799, Screen::Birthday}, {800, Screen::MainLoop}, {849, Screen::MainLoop}};
  for (const auto& c : cases) {
    Tick t;
    t.h.game.Player.age = c.age_before;
    t.h.game.Player.happiness = 150;
    EXPECT_EQ(dayTick(t.h.game), c.next) << c.age_before;
    EXPECT_EQ(t.h.game.Player.happiness, 100) << c.age_before;
  }
}

// 32765 + 5 does not fit. Started through run, the error does not escape as an exception; its
// number is left in errnum.
TEST(DayTick, OverflowGoesToTheErrorHandler) {
  Tick t;
  t.h.game.Player.hunger = 32765;
  EXPECT_EQ(t.h.run(Screen::DayTick), 0);
  EXPECT_EQ(t.h.game.errnum, err::kOverflow);
}

TEST(DayTick, AutoSaveWritesTheDayBeforeTheBounds) {
  test::InTempDir dir;
  Tick t;
  Game& g = t.h.game;
  PetRecord& p = g.Player;
  p.autosave = 1;
  p.happiness = 150;
  p.health = 120;
  p.hunger = -30;
  p.bladder = 40;
  g.relieved = 1;
  EXPECT_EQ(dayTick(g), Screen::MainLoop);
  EXPECT_EQ(p.happiness, 100);
  EXPECT_EQ(p.health, 100);
  EXPECT_EQ(p.hunger, 0);
  EXPECT_EQ(p.bladder, 0);
  EXPECT_EQ(g.relieved, 0);

  // A second game reads the file back under the same padded name, so the values compared come from
  // disk. An age of 1 shows that the day was counted before the save.
  test::Harness load("");
  load.game.savefile = "Rex     ";
  loadPet(load.game);
  const PetRecord& saved = load.game.Player;
  EXPECT_EQ(saved.happiness, 149);
  EXPECT_EQ(saved.health, 119);
  EXPECT_EQ(saved.hunger, -25);
  EXPECT_EQ(saved.bladder, 42);
  EXPECT_EQ(saved.age, 1);
}

}  // namespace
}  // namespace woof
