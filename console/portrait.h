#pragma once
// The dog's portrait: a head drawn from circles, arcs and fills.
#include <cstdint>

#include "console/console.h"

namespace woof {

// Draws the portrait in coat colour `hair` and eye colour `eyes` on the
// graphics screen, over whatever is there. Leaves cursor and colour alone.
void drawDog(Console& console, int16_t hair, int16_t eyes);

}  // namespace woof
