#pragma once
// Helpers for tests that look at the pixels of the graphics screen.
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "console/console.h"

namespace woof::test {

using Pixel = std::pair<int, int>;

// Every pixel of `colour`, row by row.
inline std::vector<Pixel> pixelsOf(const Console& c, int colour) {
  std::vector<Pixel> out;
  for (int y = 0; y < Console::kPixelHeight; ++y)
    for (int x = 0; x < Console::kPixelWidth; ++x)
      if (c.pixel(x, y) == colour) out.push_back({x, y});
  return out;
}

// True when the pixels form one piece, diagonal contact included.
inline bool eightConnected(const std::vector<Pixel>& pixels) {
  if (pixels.empty()) return true;
  std::vector<char> in(Console::kPixelWidth * Console::kPixelHeight, 0);
  for (auto [x, y] : pixels) in[y * Console::kPixelWidth + x] = 1;
  std::vector<Pixel> todo{pixels.front()};
  in[pixels.front().second * Console::kPixelWidth + pixels.front().first] = 2;
  std::size_t reached = 1;
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= Console::kPixelWidth || ny >= Console::kPixelHeight) continue;
        char& v = in[ny * Console::kPixelWidth + nx];
        if (v == 1) {
          v = 2;
          ++reached;
          todo.push_back({nx, ny});
        }
      }
  }
  return reached == pixels.size();
}

// How far a pixel lies from the ellipse of horizontal radius r centred at
// (cx, cy), in pixels along the radius through it.
inline double offEllipse(Pixel p, int cx, int cy, double r) {
  double ry = r * 213.0 / 256.0;
  double dx = p.first - cx, dy = p.second - cy;
  double len = std::hypot(dx, dy);
  if (len == 0) return r;
  double k = 1.0 / std::sqrt(dx * dx / (r * r) + dy * dy / (ry * ry));  // curve at k * (dx, dy)
  return std::abs(len - k * len);
}

// The angle of a pixel seen from the centre, measured on the unsquashed
// circle (0 right, pi/2 up), in [0, 2 pi).
inline double angleOf(Pixel p, int cx, int cy, double r) {
  double ry = r * 213.0 / 256.0;
  double a = std::atan2(-(p.second - cy) / ry, (p.first - cx) / r);
  return a < 0 ? a + 2 * std::numbers::pi : a;
}

}  // namespace woof::test
