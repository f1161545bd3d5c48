#pragma once
// The VGA default 256-colour palette, in force on every screen: entries 0-15
// are also the 16 text colours.
#include <array>
#include <cstdint>

#include "console/codes.h"

namespace woof {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The palette as the VGA colour registers hold it (0-63 per channel).
const std::array<Rgb, 256>& vgaPalette6();
// The same scaled to 0-255 (v * 255 / 63).
const std::array<Rgb, 256>& vgaPalette();

// Text colour k (0-31; 16-31 are the blinking forms of 0-15) as 8-bit RGB.
inline Rgb textColourRgb(int k) { return vgaPalette()[colourCode(steadyColour(k))]; }

}  // namespace woof
