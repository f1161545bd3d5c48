/*
 * Moves the game on by one day, working on a DayState copied from the game variables and written
 * back after each stage. dayTick stores the state before the warnings, death checks and save
 * because those read the game itself, and copies it out afresh before bounding so that any change
 * they made is kept. An overflow thrown during the drift leaves the game as last stored: a day
 * older, its gauges unmoved.
 */
#include "loop/day_tick.h"

#include <cmath>

#include "core/screens.h"
#include "loop/deaths.h"
#include "pet/savefile.h"

namespace woof {

DayState dayStateOf(const GameVariables& g) {
  return {g.Player, g.ticks, g.workwait, g.happybonus, g.injurydrain, g.relieved};
}

void storeDayState(GameVariables& g, const DayState& s) {
  g.Player = s.pet;
  g.ticks = s.ticks;
  g.workwait = s.workwait;
  g.happybonus = s.happybonus;
  g.injurydrain = s.injurydrain;
  g.relieved = s.relieved;
}

// Under the default rounding mode ties go to the even number: 2.5 gives 2, 3.5 gives 4. NaN fails
// both comparisons, so it throws as well.
int16_t storeRounded(double value) {
  const double r = std::nearbyint(value);
  // Checked before the conversion: a huge real must not reach long long.
  if (!(r >= -32768.0 && r <= 32767.0)) throw GameError(err::kOverflow);
  return checked16(static_cast<long long>(r));
}

bool ageOneDay(DayState& s) {
  add16(s.pet.age, 1);
  return s.pet.age == kLastAge;
}

// The counters carry over from earlier days. With money at 20, happiness 50 and happybonus 0, the
// bonus becomes 10 and happiness 49 + 10 = 59.
void tickBeforeWarnings(DayState& s) {
  PetRecord& p = s.pet;
  s.workwait -= 1;
  s.ticks = 0;
  if (p.money <= 20) s.happybonus += 10;
  add16(p.hunger, 5);
  if (p.boredom >= 75) p.happiness = 0;
  // The whole-number part is integer arithmetic (checked); the modifier is a
  // real, so the sum is a real rounded back into the field.
  p.happiness = storeRounded(static_cast<float>(checked16(p.happiness - 1)) + s.happybonus);
  if (p.injury == 1) s.injurydrain += 20;
  p.health = storeRounded(static_cast<float>(checked16(p.health - 1)) - s.injurydrain);
  add16(p.boredom, 5);
  // Tests the raised boredom: 72 escapes the reset above, but is 77 by now and costs 10.
  if (p.boredom >= 75) sub16(p.happiness, 10);
  add16(p.loneliness, 1);
  add16(p.bladder, 2);
}

// 100 when filling and 0 for health earn no beeps; checkDeaths deals with those values.
int warningBeeps(int value, Band band) {
  if (band == Band::Filling) {
    if (value >= 90 && value <= 99) return 3;
    if (value >= 80 && value <= 89) return 2;
    if (value >= 70 && value <= 79) return 1;
    return 0;
  }
  if (value >= 1 && value <= 10) return 3;
  if (value >= 11 && value <= 20) return 2;
  if (value >= 21 && value <= 30) return 1;
  return 0;
}

void soundWarnings(Console& console, const PetRecord& pet) {
  const int counts[] = {warningBeeps(pet.bladder, Band::Filling),
                        warningBeeps(pet.hunger, Band::Filling),
                        warningBeeps(pet.health, Band::Health)};
  for (int n : counts) {
    for (int i = 0; i < n; ++i) {
      if (i > 0) console.pause(1);
      console.beep();
    }
  }
}

void boundAfterSave(DayState& s) {
  PetRecord& p = s.pet;
  if (p.happiness >= 100) p.happiness = 100;
  if (p.health >= 100) p.health = 100;
  if (p.hunger <= 0) p.hunger = 0;
  if (s.relieved == 1) {
    p.bladder = 0;
    s.relieved = 0;
  }
  if (p.happiness <= 0) p.happiness = 0;
}

bool isBirthday(int16_t age) { return age >= 100 && age <= 800 && age % 100 == 0; }

Screen dayTick(Game& g) {
  DayState s = dayStateOf(g);
  const bool last_day = ageOneDay(s);
  storeDayState(g, s);
  if (last_day) return Screen::GameOver;

  tickBeforeWarnings(s);
  storeDayState(g, s);
  soundWarnings(g.console, g.Player);
  // A death or a vet's rescue leaves here, skipping the save, the bounds and the birthday.
  if (auto next = checkDeaths(g)) return *next;
  // Saved before the bounds: the file keeps the day's raw gauges.
  if (g.Player.autosave == 1) savePet(g);

  s = dayStateOf(g);
  boundAfterSave(s);
  storeDayState(g, s);
  return isBirthday(g.Player.age) ? Screen::Birthday : Screen::MainLoop;
}

}  // namespace woof
