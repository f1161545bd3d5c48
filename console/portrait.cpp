// Not built yet.
#include "console/portrait.h"

namespace woof {

void drawDog(Console&, int16_t, int16_t) {}

}  // namespace woof
