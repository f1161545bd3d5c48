// Drawing on the graphics screen: points, ellipses and arcs, flood fills,
// boxes, and the glyphs of the text grid.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "console/console.h"
#include "console/font.h"

namespace woof {

namespace {

// Circles look round on a 4:3 display whose pixels are taller than wide.
constexpr double kAspect = 213.0 / 256.0;
// Beyond this a radius cannot come from the game's 16-bit world; drawing it
// would only cost time.
constexpr double kMaxRadius = 32767;

struct Point {
  int x, y;
  bool operator==(const Point&) const = default;
};

bool touching(Point a, Point b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; }

// Joins a to b with a straight 8-connected run of pixels, b included.
void lineTo(std::vector<Point>& out, Point a, Point b) {
  int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1, err = dx + dy;
  while (!(a == b)) {
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; a.x += sx; }
    if (e2 <= dx) { err += dx; a.y += sy; }
    out.push_back(a);
  }
}

// The outline's pixels in order along the curve, 8-connected and one pixel
// thin. Where the curve runs more across than up, each column gets the pixel
// nearest the curve; elsewhere each row does. That choice does not depend on
// the direction of travel, so both halves of a circle are mirror images.
std::vector<Point> tracePixels(int cx, int cy, double r, double start, double span) {
  double ry = r * kAspect;
  auto pixelAt = [&](double t) {
    double s = std::sin(t), c = std::cos(t);
    if (r * std::abs(s) >= ry * std::abs(c)) {
      long px = std::lround(r * c);
      double u = std::clamp(px / r, -1.0, 1.0);
      long off = std::lround(ry * std::sqrt(1 - u * u));
      return Point{cx + static_cast<int>(px), cy - static_cast<int>(s < 0 ? -off : off)};
    }
    long py = std::lround(ry * s);
    double v = std::clamp(py / ry, -1.0, 1.0);
    long off = std::lround(r * std::sqrt(1 - v * v));
    return Point{cx + static_cast<int>(c < 0 ? -off : off), cy - static_cast<int>(py)};
  };
  // Steps of at most half a pixel along the curve, so no pixel is skipped.
  int steps = std::max(1, static_cast<int>(std::ceil(span * r * 2)));
  std::vector<Point> out;
  out.reserve(steps + 1);
  for (int i = 0; i <= steps; ++i) {
    Point p = pixelAt(start + span * i / steps);
    if (out.empty()) { out.push_back(p); continue; }
    if (out.back() == p) continue;
    std::size_t before = out.size();
    lineTo(out, out.back(), p);
    // Drop the inner pixel of an L-shaped step: its neighbours already touch.
    for (std::size_t k = std::max<std::size_t>(before, 2); k < out.size(); ++k) {
      if (touching(out[k - 2], out[k])) {
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(k - 1));
        --k;
      }
    }
  }
  return out;
}

}  // namespace

void Console::setPixel(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= kPixelWidth || y >= kPixelHeight) return;
  pixels_[y * kPixelWidth + x] = static_cast<uint8_t>(colour);
  touch();
}

void Console::drawCircle(int x, int y, float r, int colour) {
  drawCircle(x, y, r, colour, 0.0f, static_cast<float>(2 * std::numbers::pi));
}

void Console::drawCircle(int x, int y, float r, int colour, float start, float end) {
  if (!(r >= 0 && r <= kMaxRadius) || !std::isfinite(start) || !std::isfinite(end)) return;
  constexpr double kTurn = 2 * std::numbers::pi;
  double a = start, span = static_cast<double>(end) - start;
  // An end below the start runs on through angle 0.
  if (span < 0) span += kTurn * std::ceil(-span / kTurn);
  span = std::min(span, kTurn);
  if (r == 0) {  // a point; the tracing below divides by the radius
    setPixel(x, y, colour);
    touch();
    return;
  }
  std::vector<Point> pts = tracePixels(x, y, r, a, span);
  // A whole turn ends where it began; drop the repeat and its staircase corner.
  if (span >= kTurn && pts.size() > 2) {
    if (pts.back() == pts.front()) pts.pop_back();
    if (pts.size() > 2 && touching(pts[pts.size() - 2], pts.front())) pts.pop_back();
  }
  for (const Point& p : pts) setPixel(p.x, p.y, colour);
  touch();
}

void Console::floodFill(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= kPixelWidth || y >= kPixelHeight) return;
  const uint8_t c = static_cast<uint8_t>(colour);
  auto at = [this](int px, int py) -> uint8_t& { return pixels_[py * kPixelWidth + px]; };
  if (at(x, y) == c) return;
  // Scanline fill with an explicit stack. The fill colour is also the
  // boundary, so a filled pixel is its own visited mark.
  std::vector<Point> stack{{x, y}};
  while (!stack.empty()) {
    Point p = stack.back();
    stack.pop_back();
    if (at(p.x, p.y) == c) continue;
    int left = p.x, right = p.x;
    while (left > 0 && at(left - 1, p.y) != c) --left;
    while (right < kPixelWidth - 1 && at(right + 1, p.y) != c) ++right;
    for (int i = left; i <= right; ++i) at(i, p.y) = c;
    for (int ny : {p.y - 1, p.y + 1}) {
      if (ny < 0 || ny >= kPixelHeight) continue;
      // One seed per run of unfilled pixels on the neighbouring line.
      bool in_run = false;
      for (int i = left; i <= right; ++i) {
        bool open = at(i, ny) != c;
        if (open && !in_run) stack.push_back({i, ny});
        in_run = open;
      }
    }
  }
  touch();
}

void Console::drawBox(int x1, int y1, int x2, int y2, int colour) {
  int left = std::min(x1, x2), right = std::max(x1, x2);
  int top = std::min(y1, y2), bottom = std::max(y1, y2);
  // Only the visible stretch of each side, so far-off corners cost nothing.
  int xa = std::max(left, 0), xb = std::min(right, kPixelWidth - 1);
  int ya = std::max(top, 0), yb = std::min(bottom, kPixelHeight - 1);
  for (int i = xa; i <= xb; ++i) {
    setPixel(i, top, colour);
    setPixel(i, bottom, colour);
  }
  for (int j = ya; j <= yb; ++j) {
    setPixel(left, j, colour);
    setPixel(right, j, colour);
  }
  touch();
}

void Console::paintCell(int row, int col) {
  const Font& font = consoleFont(8);
  const Cell& cell = this->cell(row, col);
  int x0 = (col - 1) * 8, y0 = (row - 1) * 8;
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) setPixel(x0 + i, y0 + j, font.on(cell.ch, i, j) ? cell.colour : colourCode(kBackground));
  touch();
}

}  // namespace woof
