/*
 * Finds the console colour nearest to a colour by measuring it against each candidate; a palette
 * index above those is turned into its colour first.
 */
#include "platform/terminal/term_colours.h"

#include "console/palette.h"

namespace woof {

namespace {

// Squared, without the root: the order is the same.
int distance(const Rgb6& a, const Rgb6& b) {
  int d = 0;
  for (int i = 0; i < 3; ++i) d += (a[i] - b[i]) * (a[i] - b[i]);
  return d;
}

}  // namespace

uint8_t nearestOf(const Rgb6& rgb) {
  const auto& pal = vgaPalette6();
  uint8_t best = 0;
  int best_d = distance(rgb, {pal[0].r, pal[0].g, pal[0].b});
  for (uint8_t k = 1; k < kTextColours; ++k) {
    const int d = distance(rgb, {pal[k].r, pal[k].g, pal[k].b});
    // On a tie the lower index stays.
    if (d < best_d) {
      best = k;
      best_d = d;
    }
  }
  return best;
}

uint8_t nearestConsoleColour(uint8_t palette_index) {
  // Keeps its own index, even if an earlier entry has the same colour.
  if (palette_index < kTextColours) return palette_index;
  const Rgb p = vgaPalette6()[palette_index];
  return nearestOf({p.r, p.g, p.b});
}

}  // namespace woof
