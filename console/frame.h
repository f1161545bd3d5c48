#pragma once
// Turns the console's state into the RGB picture a VGA monitor would show.
#include <cstdint>
#include <vector>

#include "console/console.h"

namespace woof {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3 bytes, rows top to bottom
};

// Text screens as character cells of the font for their row count; the
// graphics screen as its 320x200 pixels.
void composeFrame(const Console& console, RgbImage& out);

}  // namespace woof
