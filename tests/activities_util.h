#pragma once
// Shared set-up for the activity and exit screen tests: a freshly created
// dog, and a screen run directly (without the dispatcher) with the game time
// it took.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/screens.h"
#include "tests/harness.h"
#include "tests/in_temp_dir.h"

namespace woof::test {

// The state the wizard leaves for a new Westie called Rex.
inline void newDog(Game& g) {
  g.daylength = kDayLength;
  g.Player.hair = 6;
  g.Player.eyes = 1;
  g.Player.happiness = 100;
  g.Player.health = 100;
  g.Player.money = 500;
  g.Player.autosave = 1;
  std::memcpy(g.Player.name.data(), "Rex     ", 8);
  g.dogfood = 2;
  g.bones = 1;
  g.treats = 1;
  g.breed = "Westie";
  g.colour = "Brown";
  g.eyecolour = "Dark Blue";
  g.sex = "Male";
  g.savefile = "Rex";
}

struct Outcome {
  Screen next;
  int seconds;  // game time the screen took, to the nearest second
};

// Runs one screen function directly; the script must hold exactly the keys
// it reads.
template <class ScreenFn>
Outcome runScreen(Harness& h, ScreenFn screen) {
  const double start = toMs(h.frontend.nowUs());
  const Screen next = screen(h.game);
  return {next, static_cast<int>(std::lround((toMs(h.frontend.nowUs()) - start) / 1000.0))};
}

inline int errorOf(Harness& h, Screen (*screen)(Game&)) {
  try {
    screen(h.game);
  } catch (const GameError& e) {
    return e.number();
  }
  return -1;
}

}  // namespace woof::test
