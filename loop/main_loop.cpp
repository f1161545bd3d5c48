#include "core/screens.h"

#include <cmath>
#include <cstdint>

namespace woof {

Screen mainLoop(Game& g) {
  Console& c = g.console;
  c.clearScreen();
  showStatus(g);

  // The hot path: a day is counted in these polls, so nothing else happens
  // between them.
  std::string key;
  for (;;) {
    // Polls the front end knows will find nothing go by in one step. They
    // stop short of the day's last tick, so the poll below still sees every
    // key and the end of the day. Whole counts below 2^24 keep ticks exact.
    if (g.ticks >= 0 && g.ticks == std::floor(g.ticks) && g.daylength <= 16777216.0f &&
        g.ticks + 1 < g.daylength) {
      const float room = std::ceil(g.daylength - g.ticks) - 1;
      g.ticks += static_cast<float>(c.skipIdlePolls(static_cast<uint64_t>(room)));
    }
    g.ticks += 1;
    if (g.ticks >= g.daylength) g.ticks = g.daylength;
    key = c.pollKey();
    if (g.ticks == g.daylength || !key.empty()) break;
  }
  if (key.empty()) return Screen::DayTick;

  // A key found at the very poll that ends the day goes first; ticks stays
  // at daylength, so the day tick follows the activity.
  if (key.size() == 1) {
    switch (key[0]) {
      case '1': return Screen::Cupboard;
      case '2': return Screen::Vet;
      case '3': return Screen::PlayMenu;
      case '4': return Screen::PetStore;
      case '5': return Screen::Work;
      case '6': return Screen::Toilet;
      case '7': return Screen::QuitMenu;
      case '8': return Screen::SaveMenu;
      default: break;
    }
  }
  return Screen::MainLoop;
}

}  // namespace woof
