#pragma once
// The dog's portrait: a head drawn from circles, arcs and fills with the
// console's graphics calls, and the same dog in words for the console's
// description of its picture. The game's, not the console's: the console is
// the machine and knows no dogs.
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

namespace woof {

// Draws the portrait in coat colour `hair` and eye colour `eyes` on the
// graphics screen, over whatever is there, and gives the console its
// description (describeDog). Leaves cursor and colour alone.
void drawDog(Console& console, int16_t hair, int16_t eyes, std::string_view breed = {});

// The portrait in words, with the coat and eye words the game offers: "A
// Labrador with a brown coat and light blue eyes"; "A dog" without a breed
// (one loaded from the title has none). A colour no choice has (a save file
// from elsewhere) is named by its palette colour.
std::string describeDog(std::string_view breed, int16_t hair, int16_t eyes);

}  // namespace woof
