#pragma once
// The rules of one game day, as functions of plain state so that each can be
// checked on its own. dayTick (a screen) strings them together with the
// warnings, the death checks and the auto-save in between.
#include <cstdint>

#include "console/console.h"
#include "core/game.h"
#include "core/pet_record.h"

namespace woof {

// What a day changes: the record and the day's real counters.
struct DayState {
  PetRecord pet{};
  float ticks = 0;
  float workwait = 0;
  float happybonus = 0;
  float injurydrain = 0;
  float relieved = 0;

  bool operator==(const DayState&) const = default;
};

DayState dayStateOf(const GameVariables& g);
void storeDayState(GameVariables& g, const DayState& s);

inline constexpr int16_t kLastAge = 900;

// The dog is a day older. True when that was its last day.
bool ageOneDay(DayState& s);

// The drift of the gauges and counters, before the warnings.
void tickBeforeWarnings(DayState& s);

// Beeps a gauge earns: bladder and hunger warn from 70 to 99, health from 30
// down to 1; three beeps in the band nearest to death.
enum class Band : uint8_t { Filling, Health };
int warningBeeps(int value, Band band);

// Sounds the warnings for bladder, hunger and health, in that order, a second
// apart within one gauge's warning.
void soundWarnings(Console& console, const PetRecord& pet);

// Bounds the gauges after the day's save, and empties a relieved bladder.
void boundAfterSave(DayState& s);

// 100, 200, ... 800 days.
bool isBirthday(int16_t age);

// A real result stored in a 16-bit field: the nearest whole number, or error
// 6 when it does not fit.
int16_t storeRounded(double value);

}  // namespace woof
