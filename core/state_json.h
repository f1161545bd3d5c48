#pragma once
// The game state as JSON, for snapshots and the headless run's state.json:
// every field of Player and every game variable under its own name.
#include <string>

#include "core/game.h"

namespace woof {

// The password is written only as "set" or "" (never its hash).
std::string stateJson(const GameVariables& g);

}  // namespace woof
