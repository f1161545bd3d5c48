#pragma once
// The 16 console colours a terminal picture is drawn in, and the nearest of
// them to any colour.
#include <array>
#include <cstdint>

#include "console/codes.h"

namespace woof {

// A colour at 0-63 per channel, as the palette has it.
using Rgb6 = std::array<int, 3>;

// The background: black, what the picture is cleared to.
inline constexpr uint8_t kBlack = colourCode(kBackground);

// The nearest of the 16 console colours (the palette's first entries).
uint8_t nearestOf(const Rgb6& rgb);
// The same for a pixel of 8 bits a channel (red, green, blue).
inline uint8_t nearestOfRgb8(const uint8_t* p) { return nearestOf({p[0] * 63 / 255, p[1] * 63 / 255, p[2] * 63 / 255}); }

// The nearest of the 16 console colours to a palette index.
uint8_t nearestConsoleColour(uint8_t palette_index);

}  // namespace woof
