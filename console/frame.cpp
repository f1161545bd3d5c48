// Not built yet.
#include "console/frame.h"

namespace woof {

void composeFrame(const Console&, RgbImage& out) { out = {}; }

}  // namespace woof
