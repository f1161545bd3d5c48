#include "platform/terminal/line_map.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "console/console.h"
#include "platform/terminal/picture_pixels.h"

namespace woof {

std::vector<int> lineMap(const std::vector<uint8_t>& rgb, int lines) {
  constexpr int W = Console::kPixelWidth, H = Console::kPixelHeight;
  std::vector<int> map;
  if (lines >= H) {
    for (int y = 0; y < lines; ++y) map.push_back(y * H / lines);
    return map;
  }
  const std::size_t stride = static_cast<std::size_t>(W) * 3;
  auto at = [&](int x, int y) { return rgb.begin() + static_cast<std::ptrdiff_t>(y * stride + x * 3); };
  auto repeats = [&](int y) { return y > 0 && std::equal(at(0, y), at(0, y) + stride, at(0, y - 1)); };
  auto lit = [&](int x, int y) { return litPixel(rgb, x, y); };
  auto lineAcross = [&](int y, int* x0 = nullptr, int* x1 = nullptr) {
    return longLineAcross(rgb, y, x0, x1);
  };
  // How many lines away the nearest other picture is above and below a
  // line across, between its ends (a frame's sides left out).
  auto nearest = [&](int y, int x0, int x1, int dir) {
    for (int d = 1; d < 8; ++d) {
      const int yy = y + dir * d;
      if (yy < 0 || yy >= H) return 8;
      for (int x = x0 + 2; x < x1 - 2; ++x)
        if (lit(x, yy)) return d;
    }
    return 8;
  };
  const int to_drop = H - lines;
  std::vector<bool> dropped(H, false);
  // Drops `n` of the repeating lines in [from, to), evenly; how many it could.
  auto dropIn = [&](int from, int to, int n) {
    std::vector<int> free;
    for (int y = from; y < to; ++y)
      if (!dropped[y] && repeats(y)) free.push_back(y);
    n = std::min<int>(n, static_cast<int>(free.size()));
    for (int k = 0; k < n; ++k) dropped[free[static_cast<std::size_t>((2 * k + 1) * free.size() / (2 * n))]] = true;
    return n;
  };
  auto repeatsIn = [&](int from, int to) {
    int n = 0;
    for (int y = from; y < to; ++y) n += repeats(y);
    return n;
  };
  int done = 0, from = 0;
  for (int y = 0; y < H; ++y) {
    int x0 = 0, x1 = 0;
    if (!lineAcross(y, &x0, &x1)) continue;
    // Drops so far after this gap: near the even share, the line at the
    // edge of its cell away from the picture nearest to it, if the gap's
    // repeating lines allow.
    const int edge = nearest(y, x0, x1, -1) < nearest(y, x0, x1, 1) ? 0 : 7;
    const int room = repeatsIn(from, y);
    const double even = static_cast<double>(to_drop) * y / H;
    int best = std::clamp(static_cast<int>(std::lround(even)), done, std::min(to_drop, done + room));
    double best_far = 1e9;
    for (int k = done; k <= std::min(to_drop, done + room); ++k) {
      if ((y - k) % 8 != edge) continue;
      if (std::abs(k - even) < best_far) {
        best_far = std::abs(k - even);
        best = k;
      }
    }
    done += dropIn(from, y, best - done);
    from = y + 1;
  }
  done += dropIn(from, H, to_drop - done);
  // Too few repeating lines: any others, evenly, thin lines last.
  for (int pass = 0; pass < 2 && done < to_drop; ++pass) {
    std::vector<int> free;
    for (int y = 0; y < H; ++y)
      if (!dropped[y] && (pass == 1 || !lineAcross(y))) free.push_back(y);
    const int n = std::min<int>(to_drop - done, static_cast<int>(free.size()));
    for (int k = 0; k < n; ++k) dropped[free[static_cast<std::size_t>((2 * k + 1) * free.size() / (2 * n))]] = true;
    done += n;
  }
  for (int y = 0; y < H; ++y)
    if (!dropped[y]) map.push_back(y);
  return map;
}

}  // namespace woof
