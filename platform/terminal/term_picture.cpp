#include "platform/terminal/term_picture.h"

#include <array>
#include <utility>

#include "console/codes.h"
#include "console/cp437.h"

namespace woof {

namespace {

using Rgb = std::array<int, 3>;

// The 16 console colours on the 0-63 scale.
constexpr std::array<Rgb, 16> kConsoleRgb = {{
    {0, 0, 0}, {0, 0, 42}, {0, 42, 0}, {0, 42, 42}, {42, 0, 0}, {42, 0, 42},
    {42, 21, 0}, {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21},
    {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
}};

// Quadrant characters by mask: bit 0 upper left, 1 upper right, 2 lower
// left, 3 lower right.
constexpr std::array<char32_t, 16> kQuadrants = {
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588',
};

int distance(const Rgb& a, const Rgb& b) {
  int d = 0;
  for (int i = 0; i < 3; ++i) d += (a[i] - b[i]) * (a[i] - b[i]);
  return d;
}

// The VGA default palette beyond the first 16 entries, for the rare picture
// that uses them: 16 greys, then hue rings in three intensities and three
// saturations.
Rgb paletteRgb(uint8_t index) {
  if (index < 16) return kConsoleRgb[index];
  if (index < 32) {
    static constexpr std::array<int, 16> greys = {0,  5,  8,  11, 14, 17, 20, 24,
                                                  28, 32, 36, 40, 45, 50, 56, 63};
    const int g = greys[index - 16];
    return {g, g, g};
  }
  if (index >= 248) return {0, 0, 0};
  const int ring = (index - 32) / 72;  // intensity: high, medium, low
  const int sat = ((index - 32) % 72) / 24;
  const int hue = (index - 32) % 24;
  static constexpr std::array<int, 3> top = {63, 28, 16};
  static constexpr std::array<std::array<int, 3>, 3> lows = {{{0, 31, 45}, {0, 14, 20}, {0, 8, 11}}};
  const int hi = top[ring];
  const int lo = lows[ring][sat];
  // Around the colour wheel from blue through red, green and back.
  auto ramp = [&](int pos) {  // pos in 0..23: one channel's level
    pos = (pos % 24 + 24) % 24;
    if (pos < 4) return lo + (hi - lo) * pos / 4;
    if (pos < 12) return hi;
    if (pos < 16) return hi - (hi - lo) * (pos - 12) / 4;
    return lo;
  };
  return {ramp(hue + 4), ramp(hue - 4), ramp(hue + 12)};
}

// The colour that shows a block of pixels: the most frequent; a thin line
// (any non-black pixel) wins against an equal share of black.
uint8_t blockColour(const Console& c, int x0, int y0, int w, int h) {
  std::array<int, 16> count{};
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) ++count[nearestConsoleColour(c.pixel(x, y))];
  int best = 0;
  for (int k = 1; k < 16; ++k)
    if (count[k] > count[best] || (best == 0 && count[k] > 0 && count[k] >= count[0])) best = k;
  return static_cast<uint8_t>(best);
}

void layoutText(const Console& c, TermPicture& out) {
  out.width = c.columns();
  out.height = c.rows();
  out.cells.assign(static_cast<std::size_t>(out.width) * out.height, TermCell{});
  for (int r = 1; r <= c.rows(); ++r) {
    for (int col = 1; col <= c.columns(); ++col) {
      const Cell& cell = c.cell(r, col);
      TermCell& t = out.cells[(r - 1) * out.width + (col - 1)];
      t.ch = cell.ch == 0 ? U' ' : cp437ToUnicode(cell.ch);
      t.fg = static_cast<uint8_t>(colourCode(steadyColour(cell.colour)));  // 16-31 blink
    }
  }
}

void layoutGraphics(const Console& c, TermPicture& out) {
  out.width = kGraphicsTermColumns;
  out.height = kGraphicsTermRows;
  out.cells.assign(static_cast<std::size_t>(out.width) * out.height, TermCell{});
  const int grid_rows = c.rows(), grid_cols = c.columns();

  // Cells under printed text show the text instead of its glyph pixels.
  std::vector<bool> text_block(out.cells.size(), false);
  for (int r = 1; r <= grid_rows; ++r)
    for (int col = 1; col <= grid_cols; ++col)
      if (c.cell(r, col).ch != ' ' && c.cell(r, col).ch != 0)
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) text_block[(2 * r - 2 + dy) * out.width + 2 * col - 2 + dx] = true;

  for (int row = 0; row < out.height; ++row) {
    for (int col = 0; col < out.width; ++col) {
      TermCell& t = out.cells[row * out.width + col];
      if (text_block[row * out.width + col]) continue;
      std::array<uint8_t, 4> q{};
      for (int i = 0; i < 4; ++i)
        q[i] = blockColour(c, col * 4 + (i & 1) * 2, row * 4 + (i >> 1) * 2, 2, 2);
      // The two most frequent colours; the others go to the nearer one.
      std::array<int, 16> count{};
      for (uint8_t k : q) ++count[k];
      uint8_t a = q[0];
      for (uint8_t k : q)
        if (count[k] > count[a]) a = k;
      uint8_t b = a;
      for (uint8_t k : q)
        if (k != a && (b == a || count[k] > count[b])) b = k;
      if (a == b) {
        t = {U' ', a, a};
        if (a != 0) t = {kQuadrants[15], a, 0};
        continue;
      }
      // Black as the background where it takes part, so text stays on black.
      if (a == 0) std::swap(a, b);
      int mask = 0;
      for (int i = 0; i < 4; ++i) {
        const Rgb rgb = kConsoleRgb[q[i]];
        if (q[i] == a || (q[i] != b && distance(rgb, kConsoleRgb[a]) <= distance(rgb, kConsoleRgb[b])))
          mask |= 1 << i;
      }
      t = {kQuadrants[mask], a, b};
    }
  }

  // The printed text of each grid row on the upper line of its two; runs of
  // text keep their starting columns, their characters side by side.
  for (int r = 1; r <= grid_rows; ++r) {
    int col = 1;
    while (col <= grid_cols) {
      if (c.cell(r, col).ch == ' ' || c.cell(r, col).ch == 0) {
        ++col;
        continue;
      }
      // A run ends at four spaces in a row, or two before a letter: the gap
      // between two items, not the spaces of a right-aligned number.
      int end = col;
      for (int k = col; k <= grid_cols; ++k) {
        const uint8_t ch = c.cell(r, k).ch;
        if (ch != ' ' && ch != 0) {
          end = k;
          continue;
        }
        int gap = 0;
        while (k + gap <= grid_cols && (c.cell(r, k + gap).ch == ' ' || c.cell(r, k + gap).ch == 0)) ++gap;
        if (k + gap > grid_cols) break;
        const uint8_t next = c.cell(r, k + gap).ch;
        const bool numeric = (next >= '0' && next <= '9') || next == '-' || next == '%';
        if (gap >= 4 || (gap >= 2 && !numeric)) break;
        k += gap - 1;
      }
      int tcol = 2 * col - 2;
      for (int k = col; k <= end && tcol < out.width; ++k, ++tcol) {
        const Cell& cell = c.cell(r, k);
        TermCell& t = out.cells[(2 * r - 2) * out.width + tcol];
        t.ch = cell.ch == 0 ? U' ' : cp437ToUnicode(cell.ch);
        t.fg = nearestConsoleColour(cell.colour);
        t.bg = 0;
      }
      col = end + 1;
    }
  }
}

}  // namespace

uint8_t nearestConsoleColour(uint8_t palette_index) {
  if (palette_index < 16) return palette_index;
  const Rgb rgb = paletteRgb(palette_index);
  uint8_t best = 0;
  for (uint8_t k = 1; k < 16; ++k)
    if (distance(rgb, kConsoleRgb[k]) < distance(rgb, kConsoleRgb[best])) best = k;
  return best;
}

std::string TermPicture::rowText(int row) const {
  std::string s;
  int last = width - 1;
  while (last >= 0 && at(row, last).ch == U' ') --last;
  for (int col = 0; col <= last; ++col) appendUtf8(s, at(row, col).ch);
  return s;
}

void layoutConsole(const Console& console, TermPicture& out) {
  if (console.mode() == Mode::Graphics) {
    layoutGraphics(console, out);
  } else {
    layoutText(console, out);
  }
}

std::string finalScreenText(const Console& console) {
  std::vector<std::string> lines;
  for (int r = 1; r <= console.rows(); ++r) {
    std::string line;
    int last = console.columns();
    while (last >= 1 && (console.cell(r, last).ch == ' ' || console.cell(r, last).ch == 0)) --last;
    for (int col = 1; col <= last; ++col) line += cp437ToUtf8(console.cell(r, col).ch);
    lines.push_back(std::move(line));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

}  // namespace woof
