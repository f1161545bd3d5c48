#pragma once
// The ways a day can end a dog's life, and the vet's rescue.
#include <optional>

#include "core/screens.h"

namespace woof {

// A burst bladder (the vet may save the dog for $1000), health at exactly 0,
// or hunger at 100 or more: the screen the day ends in. Nothing when the dog
// lives on and the day goes on.
std::optional<Screen> checkDeaths(Game& g);

}  // namespace woof
