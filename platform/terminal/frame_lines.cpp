#include "platform/terminal/frame_lines.h"

#include <algorithm>
#include <cstdlib>

#include "console/codes.h"
#include "console/console.h"
#include "platform/terminal/picture_pixels.h"
#include "platform/terminal/term_colours.h"

namespace woof {

char32_t frameSymbol(const FrameCellLines& cell, bool edges) {
  if (cell.across_first < 0) return U'\u2502';
  const bool up = cell.down && cell.down_above, down = cell.down && cell.down_below;
  if (up && down) return cell.runs_right ? U'\u251c' : U'\u2524';
  if (up) return cell.runs_right ? U'\u2514' : U'\u2518';
  if (down) return cell.runs_right ? U'\u250c' : U'\u2510';
  // A line across alone, at its place in the cell.
  if (edges && cell.across_first == 0) return U'\u2594';
  if (edges && cell.across_last == 7) return U'\u2581';
  return U'\u2500';
}

FrameCellLines acrossRowsAt(const std::vector<int>& map, int y) {
  FrameCellLines lines;
  lines.across_first = lines.across_last = y % 8;
  const int shown = static_cast<int>(map.size());
  while (lines.across_last < 7 && y + 1 + lines.across_last - lines.across_first < shown &&
         map[static_cast<std::size_t>(y + 1 + lines.across_last - lines.across_first)] == map[static_cast<std::size_t>(y)])
    ++lines.across_last;
  return lines;
}

bool lineTakesCell(char32_t shown, char32_t line) {
  const bool edge = shown == U'\u2594' || shown == U'\u2581';
  return shown == U' ' || (edge && shown != line);
}

void drawLinesAcross(const std::vector<uint8_t>& rgb, const std::vector<int>& map, bool monochrome,
                     bool unicode, int columns, int rows, TermPicture& out) {
  constexpr int W = Console::kPixelWidth;
  const int sh = rows * 8;
  for (int y = 0; y < sh; ++y) {
    int x0 = 0, x1 = 0;
    if ((y > 0 && map[y - 1] == map[y]) || !longLineAcross(rgb, map[y], &x0, &x1)) continue;
    const int row = y / 8;
    const char32_t symbol = frameSymbol(acrossRowsAt(map, y), unicode);
    const uint8_t* p = &rgb[(static_cast<std::size_t>(map[y]) * W + x0) * 3];
    const uint8_t colour = monochrome ? colourCode(Colour::LightGrey) : nearestOfRgb8(p);
    // The corners: the sides' pixels the line runs into at its ends. A cell
    // beyond the line's own that they fill half of or more takes the line
    // too, so it meets the side there instead of stopping a cell short.
    int c0 = x0, c1 = x1;
    while (c0 > 0 && litPixel(rgb, c0 - 1, map[y])) --c0;
    while (c1 < W && litPixel(rgb, c1, map[y])) ++c1;
    auto halfFilled = [&](int col) {
      int n = 0;
      for (int sx = col * 8; sx < col * 8 + 8; ++sx) {
        const int x = sx * W / (columns * 8);
        n += x >= c0 && x < c1;
      }
      return n >= 4;
    };
    int first = x0 * columns / W, last = first;
    while (last + 1 < columns && (last + 1) * W / columns < x1) ++last;
    for (int col = first; col <= last; ++col) {
      TermCell& t = out.cells[row * out.width + col];
      if (lineTakesCell(t.ch, symbol)) t = TermCell{symbol, colour, kBlack};
    }
    // As thick as the line beside it, when that is a band across.
    auto corner = [&](int col, int beside) {
      TermCell& t = out.cells[row * out.width + col];
      const TermCell& next = out.cells[row * out.width + beside];
      const bool band = next.ch == U'\u2580' || next.ch == U'\u2594' || (next.ch >= U'\u2581' && next.ch <= U'\u2587');
      if (halfFilled(col) && lineTakesCell(t.ch, symbol)) t = band ? next : TermCell{symbol, colour, kBlack};
    };
    if (first > 0) corner(first - 1, first);
    if (last + 1 < columns) corner(last + 1, last);
  }
}

void drawBarsDown(const std::vector<uint8_t>& rgb, const std::vector<int>& map, bool monochrome, int columns,
                  int rows, TermPicture& out) {
  constexpr int W = Console::kPixelWidth;
  // The symbols a bar down can be, by the columns of its cell they ink.
  struct Bar {
    char32_t ch;
    int first, last;
  };
  static constexpr Bar kBars[] = {{U'\u258f', 0, 0}, {U'\u258e', 0, 1}, {U'\u258d', 0, 2}, {U'\u258c', 0, 3},
                                  {U'\u258b', 0, 4}, {U'\u258a', 0, 5}, {U'\u2589', 0, 6}, {U'\u2595', 7, 7},
                                  {U'\u2590', 4, 7}, {U'\u2502', 3, 4}};
  const int sw = columns * 8;
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < columns; ++col) {
      // The cell's 8x8 pixels as chafa got them: which columns are lit on
      // every row, and whether any pixel is lit elsewhere or another colour.
      int first = -1, last = -1;
      bool bar = true;
      const uint8_t* colour = nullptr;
      for (int sx = 0; sx < 8 && bar; ++sx) {
        const int x = (col * 8 + sx) * W / sw;
        int lit = 0;
        for (int k = 0; k < 8; ++k) {
          const int y = map[row * 8 + k];
          if (!litPixel(rgb, x, y)) continue;
          const uint8_t* p = &rgb[(static_cast<std::size_t>(y) * W + x) * 3];
          if (colour == nullptr) colour = p;
          bar = bar && std::equal(p, p + 3, colour);
          ++lit;
        }
        if (lit == 0) continue;
        bar = bar && lit == 8 && (first < 0 || last == sx - 1);
        if (first < 0) first = sx;
        last = sx;
      }
      // A bar at an edge of the cell is a block symbol chafa finds itself.
      if (!bar || first <= 0 || last == 7) continue;
      const Bar* best = nullptr;
      int best_miss = 9;
      for (const Bar& b : kBars) {
        const int miss = std::abs(b.first - first) + std::abs(b.last - last);
        if (miss < best_miss) best_miss = miss, best = &b;
      }
      const uint8_t fg = monochrome ? colourCode(Colour::LightGrey) : nearestOfRgb8(colour);
      out.cells[row * out.width + col] = TermCell{best->ch, fg, kBlack};
    }
}

void drawCornersJoined(const std::vector<uint8_t>& rgb, const std::vector<int>& map, bool monochrome,
                       int columns, int rows, TermPicture& out) {
  constexpr int W = Console::kPixelWidth;
  // A bar down, in either colour of its cell.
  auto bar = [](char32_t ch) {
    return (ch >= U'\u2589' && ch <= U'\u2590') || ch == U'\u2595' || ch == U'\u2502' || ch == U'\u2503';
  };
  // Quadrants by their bits: 1 upper left, 2 upper right, 4 lower left, 8 lower right.
  static constexpr char32_t kQuadrants[16] = {U' ',      U'\u2598', U'\u259d', U'\u2580', U'\u2596', U'\u258c',
                                              U'\u259e', U'\u259b', U'\u2597', U'\u259a', U'\u2590', U'\u259c',
                                              U'\u2584', U'\u2599', U'\u259f', U'\u2588'};
  const int sw = columns * 8;
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < columns; ++col) {
      TermCell& t = out.cells[row * out.width + col];
      if (!bar(t.ch)) continue;
      // The cell's 8x8 pixels as chafa got them, all of one colour.
      bool ink[8][8];
      const uint8_t* colour = nullptr;
      bool one = true;
      for (int k = 0; k < 8; ++k)
        for (int sx = 0; sx < 8; ++sx) {
          const int x = (col * 8 + sx) * W / sw, y = map[row * 8 + k];
          ink[k][sx] = litPixel(rgb, x, y);
          if (!ink[k][sx]) continue;
          const uint8_t* p = &rgb[(static_cast<std::size_t>(y) * W + x) * 3];
          if (colour == nullptr) colour = p;
          one = one && std::equal(p, p + 3, colour);
        }
      if (!one) continue;
      // The side: the one run of columns lit on every row.
      int a = -1, b = -1;
      bool ok = true;
      for (int sx = 0; sx < 8; ++sx) {
        bool full = true;
        for (int k = 0; k < 8; ++k) full = full && ink[k][sx];
        if (!full) continue;
        ok = ok && (a < 0 || b == sx - 1);
        if (a < 0) a = sx;
        b = sx;
      }
      if (a < 0 || !ok) continue;
      // The line across: a run of rows lit from the side to the cell's
      // edge on one side of it, and nothing else.
      int first = -1, last = -1, way = 0;
      for (int k = 0; k < 8 && ok; ++k) {
        bool left = false, right = false, whole_left = true, whole_right = true;
        for (int sx = 0; sx < a; ++sx) left = left || ink[k][sx], whole_left = whole_left && ink[k][sx];
        for (int sx = b + 1; sx < 8; ++sx) right = right || ink[k][sx], whole_right = whole_right && ink[k][sx];
        if (!left && !right) continue;
        const int w = right ? 1 : -1;
        ok = !(left && right) && (right ? whole_right : whole_left) && (way == 0 || way == w) &&
             (first < 0 || last == k - 1);
        way = w;
        if (first < 0) first = k;
        last = k;
      }
      if (!ok || first < 0) continue;
      // A frame's line, long, however bold: not the edge of a shape.
      int run = 0;
      for (int x = (col * 8 + (way > 0 ? 7 : 0)) * W / sw; x >= 0 && x < W && litPixel(rgb, x, map[row * 8 + first]);
           x += way)
        ++run;
      if (run < kLongLine) continue;
      const bool upper = last <= 3;
      if (upper == (first >= 4)) continue;  // across the cell's middle: no corner
      const int side = (a + b) / 2 < 4 ? 0 : 1;        // the side's column of quadrants
      const int to = way > 0 ? 1 : 0;                  // the line's
      int bits = 0;
      for (int q = std::min(side, to); q <= std::max(side, to); ++q) bits |= 1 << (q + (upper ? 0 : 2));
      bits |= 1 << (side + (upper ? 2 : 0));
      const uint8_t fg = monochrome ? colourCode(Colour::LightGrey) : nearestOfRgb8(colour);
      t = TermCell{kQuadrants[bits], fg, kBlack};
    }
}

namespace {

// Whether a symbol inks its cell's top (`edge` 0) or bottom (7) row: the
// blocks by their shapes, the box-drawing lines across alone by none,
// anything else (stems, diagonals) as if it did.
bool inksEdgeRow(char32_t ch, int edge) {
  const bool top = edge == 0;
  switch (ch) {
    case U' ':
    case U'\u2500': case U'\u2501': case U'\u2504': case U'\u2505': case U'\u2508': case U'\u2509':
    case U'\u254c': case U'\u254d': case U'\u2574': case U'\u2576': case U'\u2578': case U'\u257a':
    case U'\u257c': case U'\u257e':
      return false;
    case U'\u2580': case U'\u2594': case U'\u2598': case U'\u259d':
      return top;
    case U'\u2596': case U'\u2597': case U'\u2584':
      return !top;
    default:
      if (ch >= U'\u2581' && ch <= U'\u2587') return !top;
      return true;
  }
}

}  // namespace

void keepGapsByLinesAcross(const std::vector<uint8_t>& rgb, const std::vector<int>& map, int columns, int rows,
                           TermPicture& out) {
  constexpr int W = Console::kPixelWidth;
  // A frame's line, however bold: a lit run across far longer than any of
  // the dog's lines.
  constexpr int kFrameRun = 3 * kLongLine;
  auto frameAt = [&](int x, int y) {
    if (!litPixel(rgb, x, y)) return false;
    int a = x, b = x;
    while (a > 0 && litPixel(rgb, a - 1, y)) --a;
    while (b < W - 1 && litPixel(rgb, b + 1, y)) ++b;
    return b - a + 1 >= kFrameRun;
  };
  // The symbols that leave a cell's bottom (or top) row blank, by the rows
  // and columns they ink; the heavy line as chafa draws it, through the
  // middle.
  struct Shape {
    char32_t ch;
    int y0, y1, x0, x1;
  };
  static constexpr Shape kAboveALine[] = {{U' ', 0, 0, 0, 0},      {U'\u2594', 0, 1, 0, 8}, {U'\u2580', 0, 4, 0, 8},
                                          {U'\u2598', 0, 4, 0, 4}, {U'\u259d', 0, 4, 4, 8}, {U'\u2501', 3, 5, 0, 8}};
  static constexpr Shape kBelowALine[] = {{U' ', 0, 0, 0, 0},      {U'\u2581', 7, 8, 0, 8}, {U'\u2584', 4, 8, 0, 8},
                                          {U'\u2596', 4, 8, 0, 4}, {U'\u2597', 4, 8, 4, 8}, {U'\u2501', 3, 5, 0, 8}};
  const int sw = columns * 8;
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < columns; ++col) {
      bool ink[8][8];
      bool shape = false;  // anything in the cell
      for (int k = 0; k < 8; ++k)
        for (int sx = 0; sx < 8; ++sx) {
          ink[k][sx] = litPixel(rgb, (col * 8 + sx) * W / sw, map[row * 8 + k]);
          shape = shape || ink[k][sx];
        }
      if (!shape) continue;
      TermCell& t = out.cells[row * out.width + col];
      for (const int edge : {7, 0}) {
        const int next = row * 8 + (edge == 7 ? 8 : -1);  // the shown line beyond that edge
        if (next < 0 || next >= rows * 8) continue;
        bool gap = true, line = false;
        for (int sx = 0; sx < 8; ++sx) {
          gap = gap && !ink[edge][sx];
          line = line || frameAt((col * 8 + sx) * W / sw, map[next]);
        }
        if (!gap || !line) continue;
        if (!inksEdgeRow(t.ch, edge)) continue;
        const Shape* best = nullptr;
        int best_miss = 65;
        for (const Shape& s : edge == 7 ? kAboveALine : kBelowALine) {
          int miss = 0;
          for (int k = 0; k < 8; ++k)
            for (int sx = 0; sx < 8; ++sx) miss += ink[k][sx] != (k >= s.y0 && k < s.y1 && sx >= s.x0 && sx < s.x1);
          if (miss < best_miss) best_miss = miss, best = &s;
        }
        t = TermCell{best->ch, t.fg, kBlack};
      }
    }
}

void drawFrameLines(const std::vector<uint8_t>& rgb, const std::vector<int>& map, bool monochrome,
                    int columns, int rows, TermPicture& out) {
  constexpr int W = Console::kPixelWidth, H = Console::kPixelHeight;
  // 1: a line across, 2: the middle of a line down (3 pixels wide at most,
  // as made bolder), 4: the rest of a line down, drawn by its middle's cell.
  std::vector<uint8_t> line(static_cast<std::size_t>(W) * H, 0);
  for (int y = 0; y < H; ++y) {
    int x0 = 0, x1 = 0;
    if (longLineAcross(rgb, y, &x0, &x1))
      for (int x = x0; x < x1; ++x) line[y * W + x] = 1;
  }
  // The middle column of a narrow run through (x, y); -1 when none.
  auto narrowMiddle = [&](int x, int y) {
    if (!litPixel(rgb, x, y)) return -1;
    int a = x, b = x;
    while (a > 0 && litPixel(rgb, a - 1, y)) --a;
    while (b < W - 1 && litPixel(rgb, b + 1, y)) ++b;
    return b - a + 1 <= 3 ? (a + b) / 2 : -1;
  };
  for (int x = 0; x < W; ++x)
    for (int y = 0; y < H;) {
      int end = y;
      while (end < H && narrowMiddle(x, end) >= 0) ++end;
      if (end - y >= 32)
        for (int k = y; k < end; ++k) line[k * W + x] |= narrowMiddle(x, k) == x ? 2 : 4;
      y = std::max(end, y + 1);
    }
  // Where a line down meets a line across (a frame's corner) its pixels are
  // neither narrow nor a thin run across: they are both lines', so the cell
  // of the line down's middle draws the corner.
  for (int y = 0; y < H; ++y) {
    if (!longLineAcross(rgb, y)) continue;
    for (int x = 0; x < W; ++x) {
      if (line[y * W + x] != 0 || !litPixel(rgb, x, y)) continue;
      const uint8_t above = y > 0 ? line[(y - 1) * W + x] & 6 : 0;
      const uint8_t below = y < H - 1 ? line[(y + 1) * W + x] & 6 : 0;
      if ((above | below) != 0) line[y * W + x] = 1 | (((above | below) & 2) != 0 ? 2 : 4);
    }
  }
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < columns; ++col) {
      const int xa = col * W / columns, xb = std::max(xa + 1, (col + 1) * W / columns);
      int kinds = 0, lit = 0, others = 0;
      FrameCellLines cell;
      int down_min = 8, down_max = -1;
      uint8_t line_colour = colourCode(Colour::White);
      for (int k = 0; k < 8; ++k) {
        const int y = map[row * 8 + k];
        for (int x = xa; x < xb; ++x) {
          if (!litPixel(rgb, x, y)) continue;
          ++lit;
          const uint8_t l = line[y * W + x];
          if (l == 0) ++others;
          kinds |= l & 3;
          if (l != 0) {
            const uint8_t* p = &rgb[(static_cast<std::size_t>(y) * W + x) * 3];
            line_colour = nearestOfRgb8(p);
          }
          if (l & 1) {
            if (cell.across_first < 0) cell.across_first = k;
            cell.across_last = k;
          }
          // Where the line down runs: from its own pixels, not the corner's.
          if ((l & 3) == 2) {
            down_min = std::min(down_min, k);
            down_max = std::max(down_max, k);
          }
        }
      }
      if (lit == 0 || others > 0) continue;
      if (kinds == 0) {
        out.cells[row * out.width + col] = TermCell{};  // its line is the next cell's
        continue;
      }
      cell.down = (kinds & 2) != 0;
      cell.down_above = down_min < cell.across_first;
      cell.down_below = cell.across_last >= 0 && down_max > cell.across_last;
      if (cell.across_first >= 0 && cell.down) {
        // A corner's line down may go on only in the cell above or below:
        // the shown line next to the line across, past its repeats, says.
        const int at = row * 8;
        const int across_y = map[at + cell.across_first];
        auto downNext = [&](int i, int step) {
          while (i >= 0 && i < rows * 8 && map[i] == across_y) i += step;
          if (i < 0 || i >= rows * 8) return false;
          for (int x = xa; x < xb; ++x)
            if ((line[across_y * W + x] & 6) != 0 && (line[map[i] * W + x] & 6) != 0) return true;
          return false;
        };
        cell.down_above = cell.down_above || downNext(at + cell.across_first - 1, -1);
        cell.down_below = cell.down_below || downNext(at + cell.across_last + 1, 1);
      }
      if (cell.across_first >= 0) {
        // Whether the line across goes on past the cell's right or left
        // edge, on its own pixels: past the rest of a corner's line down.
        const int y = map[row * 8 + cell.across_first];
        auto goesOn = [&](int x, int step) {
          while (x >= 0 && x < W && (line[y * W + x] & 6) != 0) x += step;
          return x >= 0 && x < W && line[y * W + x] == 1;
        };
        const bool on_right = goesOn(xb, 1);
        const bool on_left = goesOn(xa - 1, -1);
        cell.runs_right = on_right && !on_left;
      }
      const char32_t symbol = frameSymbol(cell, false);
      const uint8_t colour = monochrome ? colourCode(Colour::LightGrey) : line_colour;
      out.cells[row * out.width + col] = TermCell{symbol, colour, kBlack};
    }
}

}  // namespace woof
