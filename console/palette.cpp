#include "console/palette.h"

namespace woof {

namespace {

std::array<Rgb, 256> buildPalette6() {
  std::array<Rgb, 256> p{};
  const Rgb ega[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                       {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                       {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                       {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i) p[i] = ega[i];
  const uint8_t grey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) p[16 + i] = {grey[i], grey[i], grey[i]};

  // Nine rings of 24 hues: three brightnesses, each at three saturations.
  // Each ring lists five channel levels from the weakest to the full one.
  const uint8_t levels[9][5] = {
      {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
  };
  int at = 32;
  for (const auto& lv : levels) {
    // Around the hue circle from blue: red rises, blue falls, green rises,
    // red falls, blue rises, green falls; each leg four steps.
    int r = 0, g = 0, b = 4;
    const int legs[6][2] = {{0, +1}, {2, -1}, {1, +1}, {0, -1}, {2, +1}, {1, -1}};
    for (const auto& leg : legs) {
      for (int s = 0; s < 4; ++s) {
        p[at++] = {lv[r], lv[g], lv[b]};
        int* ch = leg[0] == 0 ? &r : leg[0] == 1 ? &g : &b;
        *ch += leg[1];
      }
    }
  }
  // 248-255 stay black.
  return p;
}

}  // namespace

const std::array<Rgb, 256>& vgaPalette6() {
  static const std::array<Rgb, 256> p = buildPalette6();
  return p;
}

const std::array<Rgb, 256>& vgaPalette() {
  static const std::array<Rgb, 256> p = [] {
    std::array<Rgb, 256> out{};
    auto s = [](uint8_t v) { return static_cast<uint8_t>(v * 255 / 63); };
    for (int i = 0; i < 256; ++i) {
      const Rgb& c = vgaPalette6()[i];
      out[i] = {s(c.r), s(c.g), s(c.b)};
    }
    return out;
  }();
  return p;
}

}  // namespace woof
