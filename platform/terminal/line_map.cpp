#include "platform/terminal/line_map.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "console/console.h"
#include "platform/terminal/picture_pixels.h"

namespace woof {

namespace {

// Moves a long line across (`line`) by `d` shown lines to its cell's edge:
// `d` more shown in the lines before it since the previous line across,
// `d` fewer in those after it up to the next, so no other line across
// moves. Only lines that repeat the line above are shown more or fewer
// times, so no shape loses or gains a line. False, changing nothing, when
// the gaps have too few of them.
bool shiftLine(std::vector<int>& shown, const std::vector<bool>& repeating, int before_from, int line,
               int after_to, int d) {
  // `n` more (or fewer) shown at evenly spread places among the repeating
  // lines of [from, to) (or their shown copies).
  auto change = [&](int from, int to, int n) {
    std::vector<int> places;
    for (int y = from; y < to; ++y)
      if (repeating[y]) places.insert(places.end(), static_cast<std::size_t>(n > 0 ? 1 : shown[y]), y);
    const std::size_t m = static_cast<std::size_t>(std::abs(n));
    if (m == 0) return true;
    if (places.empty() || (n < 0 && places.size() < m)) return false;
    for (std::size_t k = 0; k < m; ++k) shown[places[(2 * k + 1) * places.size() / (2 * m)]] += n > 0 ? 1 : -1;
    return true;
  };
  const std::vector<int> kept = shown;
  if (change(before_from, line, d) && change(line + 1, after_to, -d)) return true;
  shown = kept;
  return false;
}

}  // namespace

std::vector<int> lineMap(const std::vector<uint8_t>& rgb, int lines) {
  constexpr int W = Console::kPixelWidth, H = Console::kPixelHeight;
  std::vector<int> map;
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
  // The edge of its cell (0 top, 7 bottom) a line across goes to: away from
  // the picture nearest to it, where the frame's side goes on in the next
  // cell and meets the line at the corner.
  auto edgeOf = [&](int y, int x0, int x1) { return nearest(y, x0, x1, -1) < nearest(y, x0, x1, 1) ? 0 : 7; };
  // Where dropping lines alone cannot bring a line across to its edge (too
  // few to drop, or more lines than the picture's), lines that repeat the
  // line above are shown once more before it and once less after it, or
  // the other way.
  auto alignLinesAcross = [&](std::vector<int>& shown) {
    std::vector<bool> repeating(H);
    std::vector<int> across;
    for (int y = 0; y < H; ++y) {
      repeating[y] = repeats(y);
      if (lineAcross(y)) across.push_back(y);
    }
    for (std::size_t i = 0; i < across.size(); ++i) {
      const int y = across[i];
      if (shown[y] == 0) continue;
      int x0 = 0, x1 = 0;
      lineAcross(y, &x0, &x1);
      const int edge = edgeOf(y, x0, x1);
      int at = 0;
      for (int k = 0; k < y; ++k) at += shown[k];
      if (edge == 7) at += shown[y] - 1;
      const int later = (edge - at % 8 + 8) % 8;  // lines to add before it
      if (later == 0) continue;
      const int from = i == 0 ? 0 : across[i - 1] + 1;
      const int to = i + 1 == across.size() ? H : across[i + 1];
      const int first = later <= 4 ? later : later - 8;
      if (!shiftLine(shown, repeating, from, y, to, first))
        shiftLine(shown, repeating, from, y, to, first > 0 ? first - 8 : first + 8);
    }
  };
  if (lines >= H) {
    std::vector<int> shown(H, 0);
    for (int y = 0; y < lines; ++y) ++shown[y * H / lines];
    alignLinesAcross(shown);
    for (int y = 0; y < H; ++y) map.insert(map.end(), static_cast<std::size_t>(shown[y]), y);
    return map;
  }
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
    const int edge = edgeOf(y, x0, x1);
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
  std::vector<int> shown(H);
  for (int y = 0; y < H; ++y) shown[y] = dropped[y] ? 0 : 1;
  alignLinesAcross(shown);
  for (int y = 0; y < H; ++y) map.insert(map.end(), static_cast<std::size_t>(shown[y]), y);
  return map;
}

}  // namespace woof
