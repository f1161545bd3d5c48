#include "platform/terminal/term_picture.h"

#include <chafa.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>
#include <utility>

#include "console/codes.h"
#include "console/cp437.h"
#include "console/palette.h"

namespace woof {

namespace {

using Rgb6 = std::array<int, 3>;  // 0-63 per channel

int distance(const Rgb6& a, const Rgb6& b) {
  int d = 0;
  for (int i = 0; i < 3; ++i) d += (a[i] - b[i]) * (a[i] - b[i]);
  return d;
}

// The nearest of the 16 console colours (the palette's first entries).
uint8_t nearestOf(const Rgb6& rgb) {
  const auto& pal = vgaPalette6();
  uint8_t best = 0;
  int best_d = distance(rgb, {pal[0].r, pal[0].g, pal[0].b});
  for (uint8_t k = 1; k < kTextColours; ++k) {
    const int d = distance(rgb, {pal[k].r, pal[k].g, pal[k].b});
    if (d < best_d) {
      best = k;
      best_d = d;
    }
  }
  return best;
}

bool blank(const Cell& cell) { return cell.ch == ' ' || cell.ch == 0; }

// The background: black, what the picture is cleared to.
constexpr uint8_t kBlack = colourCode(kBackground);

// First and last rows (1-based) holding any character; 0, 0 when none.
std::pair<int, int> textRows(const Console& c) {
  int first = 0, last = 0;
  for (int r = 1; r <= c.rows(); ++r)
    for (int col = 1; col <= c.columns(); ++col)
      if (!blank(c.cell(r, col))) {
        if (first == 0) first = r;
        last = r;
        break;
      }
  return {first, last};
}

bool rowHasText(const Console& c, int row) {
  for (int col = 1; col <= c.columns(); ++col)
    if (!blank(c.cell(row, col))) return true;
  return false;
}


void layoutText(const Console& c, const TermView& view, int& top, TermPicture& out) {
  const int shown = std::min(c.rows(), std::max(1, view.rows));
  if (shown == c.rows()) {
    top = 0;
  } else {
    const auto [first, last] = textRows(c);
    if (last == 0 || last <= shown) {
      top = 0;
    } else {
      if (last > top + shown) top = last - shown;
      // Text that spans more than is shown (the credits rolling up on the
      // fewest rows) shows its newest rows, at the bottom.
      if (first - 1 < top && last - first + 1 <= shown) top = first - 1;
      top = std::clamp(top, 0, c.rows() - shown);
    }
  }
  out.width = c.columns();
  out.height = shown;
  out.cells.assign(static_cast<std::size_t>(out.width) * out.height, TermCell{});
  for (int r = 0; r < shown; ++r) {
    for (int col = 1; col <= c.columns(); ++col) {
      const Cell& cell = c.cell(top + r + 1, col);
      TermCell& t = out.cells[r * out.width + (col - 1)];
      t.ch = cell.ch == 0 ? U' ' : cp437ToUnicode(cell.ch);
      t.fg = static_cast<uint8_t>(colourCode(steadyColour(cell.colour)));  // 16-31 blink
    }
  }
  if (const auto at = c.lineCursor(); at && at->row - 1 - top >= 0 && at->row - 1 - top < shown) {
    out.cursor_row = at->row - 1 - top;
    out.cursor_col = at->column - 1;
  }
}

double clampedAspect(const TermView& view) { return std::clamp(view.cell_aspect, 0.2, 2.0); }

// Picture columns for `rows` rows at 4:3 with cells `a` wide per unit of height.
int columnsFor(int rows, double a) {
  return std::max(kGraphicsTextColumns, static_cast<int>(std::lround(rows * 4.0 / (3.0 * a))));
}

// Rows the graphics screen needs at least: every row holding text on a row
// of its own, and the 40 text columns inside the picture.
int minimumPictureRows(const Console& c, double a) {
  int text_rows = 0;
  for (int r = 1; r <= c.rows(); ++r) text_rows += rowHasText(c, r);
  return std::max(text_rows, static_cast<int>(std::ceil(kGraphicsTextColumns * 3.0 * a / 4.0 - 1e-9)));
}

// The palette picture with the pixels under printed text made background:
// the text is shown as characters, not as blocks of its glyphs.
std::vector<uint8_t> pictureWithoutText(const Console& c) {
  constexpr int W = Console::kPixelWidth, H = Console::kPixelHeight;
  std::vector<uint8_t> px(static_cast<std::size_t>(W) * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) px[y * W + x] = c.pixel(x, y);
  for (int r = 1; r <= c.rows(); ++r)
    for (int col = 1; col <= c.columns(); ++col)
      if (!blank(c.cell(r, col)))
        for (int y = (r - 1) * 8; y < r * 8 && y < H; ++y)
          std::fill_n(&px[y * W + (col - 1) * 8], 8, uint8_t{0});
  return px;
}

// One-pixel lines running down the picture (the frames' sides, the snout)
// made three pixels wide (`down`): a cell holds four of the picture's
// columns, and a line a quarter of a cell wide in its middle has no symbol.
// The lines running across made three pixels high (`across`), for a picture
// of more lines than the screen's 200, where a line across would otherwise
// be thinner than the lines down it meets at the frames' corners.
std::vector<uint8_t> thickenThinLines(const std::vector<uint8_t>& px, bool down, bool across) {
  constexpr int W = Console::kPixelWidth, H = Console::kPixelHeight;
  std::vector<uint8_t> out = px;
  for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
    if (dx != 0 ? !down : !across) continue;
    std::vector<bool> thin(px.size(), false);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const uint8_t v = px[y * W + x];
        const bool before = x - dx < 0 || y - dy < 0 || px[(y - dy) * W + x - dx] != v;
        const bool after = x + dx >= W || y + dy >= H || px[(y + dy) * W + x + dx] != v;
        thin[y * W + x] = v != kBlack && before && after;
      }
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        if (!thin[y * W + x]) continue;
        for (int k : {-1, 1}) {
          const int nx = x + k * dx, ny = y + k * dy;
          if (nx >= 0 && nx < W && ny >= 0 && ny < H && !thin[ny * W + nx])
            out[ny * W + nx] = px[y * W + x];
        }
      }
  }
  return out;
}

// A frame's top or bottom: at least this many pixels in a row, one line high.
constexpr int kLongLine = 32;

// Regions of one colour smaller than this (in pixels) are filled in the
// line drawing: the eyes and the mouth, not the head or the background.
constexpr std::size_t kSmallRegion = 320;

// The line drawing for a terminal without colours: 255 where a pixel
// borders another colour and inside small regions, 0 elsewhere. A frame's
// long one-pixel lines stay one pixel, as in colour, so a line across keeps
// to a cell's edge apart from the shapes beside it (the ears under the
// frame, the chin above it) and its corners are drawn as in colour.
std::vector<uint8_t> lineDrawing(const std::vector<uint8_t>& px) {
  constexpr int W = Console::kPixelWidth, H = Console::kPixelHeight;
  // The frames' pixels: long one-pixel lines across (1) and down (2).
  std::vector<uint8_t> frame(px.size(), 0);
  for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
    const uint8_t kind = dx != 0 ? 1 : 2;
    // Along the line: x across (dx) or y down (dy); `at` the pixel index.
    const int lines = dx != 0 ? H : W, length = dx != 0 ? W : H;
    for (int l = 0; l < lines; ++l) {
      int run = 0;
      for (int a = 0; a <= length; ++a) {
        const int x = dx != 0 ? a : l, y = dx != 0 ? l : a;
        bool thin = a < length && px[y * W + x] != kBlack;
        if (thin) {
          const uint8_t v = px[y * W + x];
          const int bx = x - dy, by = y - dx, ax = x + dy, ay = y + dx;  // the pixels beside
          thin = (bx < 0 || by < 0 || px[by * W + bx] != v) && (ax >= W || ay >= H || px[ay * W + ax] != v);
        }
        if (thin) {
          ++run;
          continue;
        }
        if (run >= kLongLine)
          for (int k = a - run; k < a; ++k) frame[dx != 0 ? l * W + k : k * W + l] |= kind;
        run = 0;
      }
    }
  }
  // A corner, where a line across meets a line down, is both.
  const std::vector<uint8_t> runs = frame;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (runs[y * W + x] != 0 || px[y * W + x] == kBlack) continue;
      const bool across = (x > 0 && (runs[y * W + x - 1] & 1) != 0) || (x < W - 1 && (runs[y * W + x + 1] & 1) != 0);
      const bool down = (y > 0 && (runs[(y - 1) * W + x] & 2) != 0) || (y < H - 1 && (runs[(y + 1) * W + x] & 2) != 0);
      if (across && down) frame[y * W + x] = 3;
    }
  std::vector<uint8_t> ink(px.size(), 0);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const uint8_t v = px[y * W + x];
      if (frame[y * W + x] != 0) {
        ink[y * W + x] = 255;
        continue;
      }
      // The background beside a frame's line stays background, as in
      // colour: the line stays one pixel, and a gap keeps it apart from a
      // shape near it.
      bool by_frame = false;
      for (int dy = -2; dy <= 2 && v == kBlack && !by_frame; ++dy)
        for (int dx = -2; dx <= 2 && !by_frame; ++dx) {
          const int xx = x + dx, yy = y + dy;
          if (xx < 0 || yy < 0 || xx >= W || yy >= H) continue;
          const uint8_t f = frame[yy * W + xx];
          by_frame = ((f & 1) != 0 && dy != 0 && std::abs(dx) <= 1) || ((f & 2) != 0 && dx != 0 && std::abs(dy) <= 1);
        }
      if (by_frame) continue;
      for (int dy = -1; dy <= 1 && ink[y * W + x] == 0; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int xx = x + dx, yy = y + dy;
          if (xx >= 0 && yy >= 0 && xx < W && yy < H && px[yy * W + xx] != v) {
            ink[y * W + x] = 255;
            break;
          }
        }
    }
  std::vector<int> region(px.size(), -1);
  std::vector<int> stack, members;
  for (int start = 0; start < W * H; ++start) {
    if (region[start] >= 0) continue;
    const uint8_t v = px[start];
    stack.assign(1, start);
    members.clear();
    region[start] = start;
    while (!stack.empty()) {
      const int p = stack.back();
      stack.pop_back();
      members.push_back(p);
      const int x = p % W, y = p / W;
      const std::array<std::pair<int, int>, 4> steps = {{{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}}};
      for (auto [xx, yy] : steps) {
        if (xx < 0 || yy < 0 || xx >= W || yy >= H) continue;
        const int q = yy * W + xx;
        if (region[q] < 0 && px[q] == v) {
          region[q] = start;
          stack.push_back(q);
        }
      }
    }
    if (v != kBlack && members.size() < kSmallRegion)
      for (int p : members) ink[p] = 255;
  }
  return ink;
}

struct ChafaDeleter {
  void operator()(ChafaCanvas* p) const { chafa_canvas_unref(p); }
  void operator()(ChafaCanvasConfig* p) const { chafa_canvas_config_unref(p); }
  void operator()(ChafaSymbolMap* p) const { chafa_symbol_map_unref(p); }
};

// The picture's RGB pixels as the terminal draws them: in colour with its
// thin lines made bolder, or the line drawing (its frames bolder too when
// `bold_across`).
std::vector<uint8_t> pictureRgb(const std::vector<uint8_t>& px, bool monochrome, bool bold_across) {
  std::vector<uint8_t> rgb(px.size() * 3);
  if (monochrome) {
    const std::vector<uint8_t> ink = thickenThinLines(lineDrawing(px), true, bold_across);
    for (std::size_t i = 0; i < px.size(); ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = ink[i];
    return rgb;
  }
  const std::vector<uint8_t> bold = thickenThinLines(px, true, bold_across);
  const auto& pal = vgaPalette();
  for (std::size_t i = 0; i < px.size(); ++i) {
    rgb[3 * i] = pal[bold[i]].r;
    rgb[3 * i + 1] = pal[bold[i]].g;
    rgb[3 * i + 2] = pal[bold[i]].b;
  }
  return rgb;
}

bool litPixel(const std::vector<uint8_t>& rgb, int x, int y) {
  const uint8_t* p = &rgb[(static_cast<std::size_t>(y) * Console::kPixelWidth + x) * 3];
  return p[0] != 0 || p[1] != 0 || p[2] != 0;
}


// Whether line y of the picture holds a long one-pixel line across; its
// columns [x0, x1) when it does.
bool longLineAcross(const std::vector<uint8_t>& rgb, int y, int* x0 = nullptr, int* x1 = nullptr) {
  constexpr int W = Console::kPixelWidth, H = Console::kPixelHeight;
  auto px = [&](int x, int yy) { return &rgb[(static_cast<std::size_t>(yy) * W + x) * 3]; };
  auto same = [&](int x, int y2) { return std::equal(px(x, y), px(x, y) + 3, px(x, y2)); };
  int run = 0;
  for (int x = 0; x <= W; ++x) {
    const bool thin = x < W && litPixel(rgb, x, y) && (y == 0 || !same(x, y - 1)) && (y == H - 1 || !same(x, y + 1));
    if (thin) {
      ++run;
      continue;
    }
    if (run >= kLongLine) {
      if (x0 != nullptr) *x0 = x - run;
      if (x1 != nullptr) *x1 = x;
      return true;
    }
    run = 0;
  }
  return false;
}

// Which of the picture's 200 lines each of `lines` lines shows, in order.
// More lines repeat the nearest. Fewer drop lines that repeat the line
// above (the empty bands beside the text), so the shapes keep every line
// of theirs and their form; as evenly as they can, and so that each long
// one-pixel line across (a frame's side) comes to the top or the bottom
// line of a cell, where a symbol draws it alone: at 24 rows a frame's top
// and the ears below it would share cells, and a cell has two colours.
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

}  // namespace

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

namespace {

// ASCII shapes draw a frame poorly: without Unicode, a cell that holds
// nothing but parts of the frames' long one-pixel lines (at least 32
// pixels, down or across) shows the line-drawing symbol for them.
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
            line_colour = nearestOf({p[0] * 63 / 255, p[1] * 63 / 255, p[2] * 63 / 255});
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

// The picture drawn in block symbols, `columns` by `rows` cells, its
// `columns` * 8 by `rows` * 8 pixels taken from the lines of `map`.
void drawPicture(const std::vector<uint8_t>& rgb, const std::vector<int>& map, bool monochrome,
                 bool unicode, int columns, int rows, TermPicture& out) {
  constexpr int W = Console::kPixelWidth;
  // Blocks, halves, quadrants and eighths for areas, box-drawing lines and
  // diagonals for the one-pixel lines (frames, the snout) that fall inside
  // a cell: symbols nearly every terminal font has.
  // A terminal without Unicode gets ASCII and the shapes its line-drawing
  // set has (narrowChar).
  std::unique_ptr<ChafaSymbolMap, ChafaDeleter> symbols(chafa_symbol_map_new());
  if (unicode) {
    chafa_symbol_map_add_by_tags(
        symbols.get(), static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_BORDER |
                                                    CHAFA_SYMBOL_TAG_DIAGONAL | CHAFA_SYMBOL_TAG_SPACE));
  } else {
    // ASCII marks that draw a part of a shape (an edge, a slope, a curve);
    // not letters and digits, which read as text, nor marks such as $ ~ ^
    // or quotes, which show as stray specks around one.
    for (char32_t c : std::u32string_view(U" .,:;-_=+*#/\\|()<>[]")) chafa_symbol_map_add_by_range(symbols.get(), c, c);
    for (char32_t c : std::u32string_view(U"─│┌┐└┘├┤┬┴┼▔▁")) chafa_symbol_map_add_by_range(symbols.get(), c, c);
  }
  chafa_symbol_map_remove_by_tags(symbols.get(),
                                  static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_WIDE | CHAFA_SYMBOL_TAG_BAD));
  std::unique_ptr<ChafaCanvasConfig, ChafaDeleter> config(chafa_canvas_config_new());
  chafa_canvas_config_set_geometry(config.get(), columns, rows);
  chafa_canvas_config_set_canvas_mode(config.get(),
                                      monochrome ? CHAFA_CANVAS_MODE_FGBG : CHAFA_CANVAS_MODE_TRUECOLOR);
  chafa_canvas_config_set_symbol_map(config.get(), symbols.get());
  // The median keeps a cell's colours those of the picture, not mixtures.
  chafa_canvas_config_set_color_extractor(config.get(), CHAFA_COLOR_EXTRACTOR_MEDIAN);
  chafa_canvas_config_set_preprocessing_enabled(config.get(), FALSE);
  // A fifth of the full symbol search: about 6 ms a picture on one thread
  // instead of 80, with the same shapes on this picture of flat colours.
  chafa_canvas_config_set_work_factor(config.get(), 0.2f);
  if (monochrome) {
    chafa_canvas_config_set_fg_color(config.get(), 0xffffff);
    chafa_canvas_config_set_bg_color(config.get(), 0x000000);
  }
  // Scaled by nearest pixel to the 8x8 pixels chafa gives each cell, so a
  // one-pixel line stays one colour instead of smearing into its
  // neighbours. The picture is never narrower than its 320 pixels (40
  // columns), so no column is lost.
  const int sw = columns * 8, sh = rows * 8;
  std::vector<uint8_t> scaled(static_cast<std::size_t>(sw) * sh * 3);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x)
      std::copy_n(&rgb[(static_cast<std::size_t>(map[y]) * W + x * W / sw) * 3], 3,
                  &scaled[(static_cast<std::size_t>(y) * sw + x) * 3]);
  std::unique_ptr<ChafaCanvas, ChafaDeleter> canvas(chafa_canvas_new(config.get()));
  chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGB8, scaled.data(), sw, sh, sw * 3);

  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < columns; ++col) {
      TermCell& t = out.cells[row * out.width + col];
      t.ch = chafa_canvas_get_char_at(canvas.get(), col, row);
      if (monochrome) {
        t.fg = colourCode(Colour::LightGrey);
        t.bg = colourCode(kBackground);
        continue;
      }
      gint fg = 0, bg = 0;
      chafa_canvas_get_raw_colors_at(canvas.get(), col, row, &fg, &bg);
      auto console = [](gint packed) {
        if (packed < 0) return kBlack;
        return nearestOf({((packed >> 16) & 255) * 63 / 255, ((packed >> 8) & 255) * 63 / 255,
                          (packed & 255) * 63 / 255});
      };
      t.fg = console(fg);
      t.bg = console(bg);
      if (t.ch == U' ') t.fg = t.bg;
      if (t.ch == U'\u2588') t.bg = t.fg;
      if (t.fg == t.bg) t.ch = t.fg == kBlack ? U' ' : U'\u2588';
      // Without Unicode a cell of one colour is a blank on that colour.
      if (!unicode && t.ch == U'\u2588') t = TermCell{U' ', t.fg, t.fg};
    }
  }

  // A long line across that shares its cells with other shapes can lose to
  // them; in the cells it crosses that were left empty it is drawn as the
  // symbol of its place in the cell, so a frame stays whole.
  for (int y = 0; y < sh; ++y) {
    int x0 = 0, x1 = 0;
    if ((y > 0 && map[y - 1] == map[y]) || !longLineAcross(rgb, map[y], &x0, &x1)) continue;
    const int row = y / 8;
    // The rows of its cell it takes, repeated on a picture of more lines.
    FrameCellLines lines;
    lines.across_first = lines.across_last = y % 8;
    while (lines.across_last < 7 && y + 1 + lines.across_last - lines.across_first < sh &&
           map[y + 1 + lines.across_last - lines.across_first] == map[y])
      ++lines.across_last;
    const char32_t symbol = frameSymbol(lines, unicode);
    const uint8_t* p = &rgb[(static_cast<std::size_t>(map[y]) * W + x0) * 3];
    const uint8_t colour = monochrome ? colourCode(Colour::LightGrey)
                                      : nearestOf({p[0] * 63 / 255, p[1] * 63 / 255, p[2] * 63 / 255});
    for (int col = x0 * columns / W; col < columns && col * W / columns < x1; ++col) {
      TermCell& t = out.cells[row * out.width + col];
      // A shape's one-eighth edge there (the chin above a frame's bottom)
      // gives way to the frame.
      const bool edge = (t.ch == U'\u2594' || t.ch == U'\u2581') && t.ch != symbol;
      if (t.ch == U' ' || edge) t = TermCell{symbol, colour, kBlack};
    }
  }
  if (!unicode) drawFrameLines(rgb, map, monochrome, columns, rows, out);
}

// The terminal row of each grid row (1-based index) that holds text; -1
// for the others. Rows of text that follow one another stay together, in
// the middle of the lines the picture gives their band; every one on a row
// of its own, in order.
std::vector<int> textRowPlaces(const Console& c, const std::vector<int>& map, int picture_rows) {
  std::vector<int> place(static_cast<std::size_t>(c.rows()) + 1, -1);
  // The row being typed on needs its place even with no prompt yet.
  const auto cursor = c.lineCursor();
  auto holds = [&](int r) { return rowHasText(c, r) || (cursor && cursor->row == r); };
  // The first line shown of picture line `y` or of the next shown.
  auto shownLine = [&](int y) {
    return static_cast<double>(std::lower_bound(map.begin(), map.end(), y) - map.begin());
  };
  int next_free = 0;
  for (int r = 1; r <= c.rows();) {
    if (!holds(r)) {
      ++r;
      continue;
    }
    int last = r;
    while (last < c.rows() && holds(last + 1)) ++last;
    const int n = last - r + 1;
    const double middle = (shownLine(8 * (r - 1)) + shownLine(8 * last)) / 16.0;
    int start = std::max(next_free, static_cast<int>(std::lround(middle - n / 2.0)));
    for (int k = 0; k < n; ++k) place[static_cast<std::size_t>(r + k)] = start + k;
    next_free = start + n;
    r = last + 1;
  }
  // Runs pushed past the bottom move up, as far as the ones above allow.
  int limit = picture_rows;
  for (int r = c.rows(); r >= 1; --r) {
    if (place[static_cast<std::size_t>(r)] < 0) continue;
    place[static_cast<std::size_t>(r)] = std::min(place[static_cast<std::size_t>(r)], limit - 1);
    limit = place[static_cast<std::size_t>(r)];
  }
  return place;
}

void layoutGraphics(const Console& c, const TermView& view, TermPicture& out) {
  const PictureSize size = graphicsPictureSize(c, view);
  out.width = size.columns;
  out.height = size.rows;
  out.cells.assign(static_cast<std::size_t>(out.width) * out.height, TermCell{});
  // Frames of lines as bold across as down, in blocks, where each of the
  // picture's lines takes one and a half of a cell's eight rows or more:
  // the lines down are wider than a cell there. ASCII draws the frames with
  // its line-drawing set instead.
  const bool bold_across = view.unicode && size.rows * 8 * 2 >= Console::kPixelHeight * 3;
  const std::vector<uint8_t> rgb = pictureRgb(pictureWithoutText(c), view.monochrome, bold_across);
  const std::vector<int> map = lineMap(rgb, size.rows * 8);
  drawPicture(rgb, map, view.monochrome, view.unicode, size.columns, size.rows, out);
  const std::vector<int> places = textRowPlaces(c, map, size.rows);

  // Each text row's characters, from its first to its last, side by side
  // in the band: the spaces between words are real blanks.
  const int band = std::max(0, (size.columns - kGraphicsTextColumns) / 2);
  for (int r = 1; r <= c.rows(); ++r) {
    int first = 0, last = 0;
    for (int col = 1; col <= c.columns(); ++col)
      if (!blank(c.cell(r, col))) {
        if (first == 0) first = col;
        last = col;
      }
    if (first == 0) continue;
    const int row = places[static_cast<std::size_t>(r)];
    if (row < 0 || row >= out.height) continue;
    for (int col = first; col <= last && band + col - 1 < out.width; ++col) {
      const Cell& cell = c.cell(r, col);
      TermCell& t = out.cells[row * out.width + band + col - 1];
      t.ch = blank(cell) ? U' ' : cp437ToUnicode(cell.ch);
      t.fg = nearestConsoleColour(cell.colour);
      t.bg = colourCode(kBackground);
    }
  }
  if (const auto at = c.lineCursor()) {
    const int row = places[static_cast<std::size_t>(at->row)];
    const int col = band + at->column - 1;
    if (row >= 0 && row < out.height && col < out.width) {
      out.cursor_row = row;
      out.cursor_col = col;
    }
  }
}

}  // namespace

PictureSize graphicsPictureSize(const Console& console, const TermView& view) {
  const double a = clampedAspect(view);
  const int least = minimumPictureRows(console, a);
  // As large as the terminal has room for at 4:3.
  const int widest = static_cast<int>(std::floor(view.columns * 3.0 * a / 4.0 + 1e-9));
  int rows = std::max(least, std::min(view.rows, widest));
  int columns = columnsFor(rows, a);
  // Rounding may want one column more than there is.
  while (columns > view.columns && rows > least) columns = columnsFor(--rows, a);
  return {columns, rows};
}

TermFit fitConsole(const Console& c, const TermView& view) {
  TermFit fit;
  if (c.mode() == Mode::Graphics) {
    const double a = clampedAspect(view);
    const PictureSize size = graphicsPictureSize(c, view);
    const int least = minimumPictureRows(c, a);
    fit.need_rows = least;
    fit.need_columns = columnsFor(least, a);
    fit.fits = size.columns <= view.columns && size.rows <= view.rows;
    int text_rows = 0;
    for (int r = 1; r <= c.rows(); ++r) text_rows += rowHasText(c, r);
    fit.reason = "the dog's picture at 4:3 beside " + std::to_string(text_rows) + " rows of text";
    return fit;
  }
  // A screen plays on as few rows as its text spans, and on 80x23 (a
  // terminal with a status line) whatever it spans: the rows shown follow
  // the text.
  const auto [first, last] = textRows(c);
  fit.need_columns = c.columns();
  fit.need_rows = last == 0 ? 1 : std::min(last - first + 1, kFewestRows);
  if (last == 0)
    fit.reason = "a " + std::to_string(c.columns()) + "x" + std::to_string(c.rows()) + " text screen";
  else if (first == last)
    fit.reason = "its text is on row " + std::to_string(first) + " alone";
  else
    fit.reason = "its text runs from row " + std::to_string(first) + " to row " + std::to_string(last);
  fit.fits = view.columns >= fit.need_columns && view.rows >= fit.need_rows;
  return fit;
}

std::string tooSmallMessage(std::string_view program, const TermFit& fit, int columns, int rows) {
  // The size that every screen of the game plays on, so that one resize
  // does; and what this screen needs, which may be less.
  const int game_columns = std::max(kPlayColumns, fit.need_columns);
  const int game_rows = std::max(kFewestRows, fit.need_rows);
  const auto size = [](int w, int h) { return std::to_string(w) + "x" + std::to_string(h); };
  return std::string(program) + " needs a terminal of at least " + size(game_columns, game_rows) +
         " characters; this one is " + size(columns, rows) + ". This screen needs " +
         size(fit.need_columns, fit.need_rows) + " (" + fit.reason +
         "). Make it larger to go on: the game waits.";
}

uint8_t nearestConsoleColour(uint8_t palette_index) {
  if (palette_index < kTextColours) return palette_index;
  const Rgb p = vgaPalette6()[palette_index];
  return nearestOf({p.r, p.g, p.b});
}

NarrowChar narrowChar(char32_t c) {
  if (c >= 0x20 && c < 0x7f) return {0, static_cast<char>(c)};
  struct Line {
    char32_t from;
    char acs;
    char ascii;
  };
  // The line-drawing set, with what ncurses shows where a terminal has none.
  static constexpr Line kLines[] = {
      {U'─', 'q', '-'}, {U'━', 'q', '-'}, {U'═', 'q', '='}, {U'│', 'x', '|'}, {U'┃', 'x', '|'},
      {U'║', 'x', '|'}, {U'┌', 'l', '+'}, {U'┏', 'l', '+'}, {U'╔', 'l', '+'}, {U'╒', 'l', '+'},
      {U'╓', 'l', '+'}, {U'┐', 'k', '+'}, {U'┓', 'k', '+'}, {U'╗', 'k', '+'}, {U'╕', 'k', '+'},
      {U'╖', 'k', '+'}, {U'└', 'm', '+'}, {U'┗', 'm', '+'}, {U'╚', 'm', '+'}, {U'╘', 'm', '+'},
      {U'╙', 'm', '+'}, {U'┘', 'j', '+'}, {U'┛', 'j', '+'}, {U'╝', 'j', '+'}, {U'╛', 'j', '+'},
      {U'╜', 'j', '+'}, {U'├', 't', '+'}, {U'┣', 't', '+'}, {U'╠', 't', '+'}, {U'╞', 't', '+'},
      {U'╟', 't', '+'}, {U'┤', 'u', '+'}, {U'┫', 'u', '+'}, {U'╣', 'u', '+'}, {U'╡', 'u', '+'},
      {U'╢', 'u', '+'}, {U'┬', 'w', '+'}, {U'┳', 'w', '+'}, {U'╦', 'w', '+'}, {U'╤', 'w', '+'},
      {U'╥', 'w', '+'}, {U'┴', 'v', '+'}, {U'┻', 'v', '+'}, {U'╩', 'v', '+'}, {U'╧', 'v', '+'},
      {U'╨', 'v', '+'}, {U'┼', 'n', '+'}, {U'╋', 'n', '+'}, {U'╬', 'n', '+'}, {U'╪', 'n', '+'},
      {U'╫', 'n', '+'}, {U'░', 'a', '#'}, {U'▒', 'a', '#'}, {U'▓', 'a', '#'}, {U'█', '0', '#'},
      {U'▔', 'o', '-'}, {U'▁', 's', '_'}, {U'·', '~', '.'}, {U'∙', '~', '.'}, {U'•', '~', 'o'},
      {U'°', 'f', '\''}, {U'±', 'g', '#'}, {U'≤', 'y', '<'}, {U'≥', 'z', '>'}, {U'π', '{', '*'},
      {U'≠', '|', '!'}, {U'£', '}', 'f'}, {U'◆', '`', '+'},
  };
  for (const Line& l : kLines)
    if (l.from == c) return {l.acs, l.ascii};
  // Accented Latin letters (code page 437 has many) as their plain letters.
  static constexpr char kLatin[] = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYPsaaaaaaaceeeeiiiidnooooo/ouuuuypy";
  if (c >= 0xC0 && c <= 0xFF) return {0, kLatin[c - 0xC0]};
  struct Plain {
    char32_t from;
    char ascii;
  };
  static constexpr Plain kPlain[] = {
      {U'ƒ', 'f'}, {U'¢', 'c'}, {U'¥', 'Y'}, {U'ª', 'a'}, {U'º', 'o'}, {U'¿', '?'}, {U'¡', '!'},
      {U'«', '<'}, {U'»', '>'}, {U'←', '<'}, {U'→', '>'}, {U'↑', '^'}, {U'↓', 'v'}, {U'÷', '/'},
      {U'¬', '-'}, {U'½', '/'}, {U'¼', '/'}, {U'²', '2'}, {U'µ', 'u'}, {U'α', 'a'}, {U'ß', 's'},
      {U'Σ', 'E'}, {U'σ', 's'}, {U'τ', 't'}, {U'Ω', 'O'}, {U'δ', 'd'}, {U'∞', '8'}, {U'φ', 'o'},
      {U'ε', 'e'}, {U'Γ', 'r'}, {U'Φ', 'O'}, {U'Θ', 'O'}, {U'∩', 'n'}, {U'≡', '='}, {U'≈', '~'},
      {U'√', 'v'}, {U'ⁿ', 'n'}, {U'⌐', '-'}, {U'₧', 'P'}, {U'⌂', '^'},
  };
  for (const Plain& p : kPlain)
    if (p.from == c) return {0, p.ascii};
  return {};
}

std::string TermPicture::rowText(int row) const {
  std::string s;
  int last = width - 1;
  while (last >= 0 && at(row, last).ch == U' ') --last;
  for (int col = 0; col <= last; ++col) appendUtf8(s, at(row, col).ch);
  return s;
}

void layoutConsole(const Console& console, const TermView& view, int& top, TermPicture& out) {
  out.cursor_row = out.cursor_col = -1;
  if (console.mode() == Mode::Graphics) {
    top = 0;
    layoutGraphics(console, view, out);
  } else {
    layoutText(console, view, top, out);
  }
}

std::string finalScreenText(const Console& console, bool unicode) {
  std::vector<std::string> lines;
  for (int r = 1; r <= console.rows(); ++r) {
    std::string line;
    int last = console.columns();
    while (last >= 1 && blank(console.cell(r, last))) --last;
    for (int col = 1; col <= last; ++col) {
      const uint8_t ch = console.cell(r, col).ch;
      if (unicode) {
        line += cp437ToUtf8(ch);
      } else {
        line += narrowChar(ch == 0 ? U' ' : cp437ToUnicode(ch)).ascii;
      }
    }
    lines.push_back(std::move(line));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

void parseTermReplies(const std::string& bytes, TermReplies& out) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      // A control sequence: parameters, then one final byte.
      std::size_t j = i + 2;
      while (j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';' || bytes[j] == '?')) ++j;
      if (j < bytes.size()) {
        const std::string params = bytes.substr(i + 2, j - i - 2);
        if (bytes[j] == 'c' && !params.empty() && params[0] == '?') {
          out.attributes_seen = true;
          i = j + 1;
          continue;
        }
        int h = 0, w = 0;
        if (bytes[j] == 't' && std::sscanf(params.c_str(), "6;%d;%d", &h, &w) == 2) {
          if (h > 0 && w > 0 && h < 1000 && w < 1000) {
            out.cell_height = h;
            out.cell_width = w;
          }
          i = j + 1;
          continue;
        }
      }
    }
    out.rest += bytes[i++];
  }
}

}  // namespace woof
