#include "platform/terminal/term_picture.h"

#include <chafa.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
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

// Rows a terminal must have so no text screen of any size asks for more
// than the usual 80x24 while its text fits in that.
constexpr int kUsualRows = 24;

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
      if (first - 1 < top) top = first - 1;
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

// Rows the graphics screen needs at least: every text row on a row of its
// own (the last grid row is never written by the game; it counts when it
// holds text), and the 40 text columns inside the picture.
int minimumPictureRows(const Console& c, double a) {
  const int text_rows = rowHasText(c, c.rows()) ? c.rows() : c.rows() - 1;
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

// One-pixel lines running down or across the picture (the frames' sides,
// the snout) made three pixels wide: a cell holds four of the picture's
// columns, and a line a quarter of a cell wide in its middle has no symbol.
std::vector<uint8_t> thickenThinLines(const std::vector<uint8_t>& px) {
  constexpr int W = Console::kPixelWidth, H = Console::kPixelHeight;
  std::vector<uint8_t> out = px;
  std::vector<bool> thin(px.size(), false);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const uint8_t v = px[y * W + x];
      thin[y * W + x] = v != kBlack && (x == 0 || px[y * W + x - 1] != v) && (x == W - 1 || px[y * W + x + 1] != v);
    }
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (!thin[y * W + x]) continue;
      for (int nx : {x - 1, x + 1})
        if (nx >= 0 && nx < W && !thin[y * W + nx]) out[y * W + nx] = px[y * W + x];
    }
  return out;
}

// Regions of one colour smaller than this (in pixels) are filled in the
// line drawing: the eyes and the mouth, not the head or the background.
constexpr std::size_t kSmallRegion = 320;

// The line drawing for a terminal without colours: white where a pixel
// borders another colour and inside small regions, black elsewhere.
std::vector<uint8_t> lineDrawing(const std::vector<uint8_t>& px) {
  constexpr int W = Console::kPixelWidth, H = Console::kPixelHeight;
  std::vector<uint8_t> ink(px.size(), 0);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const uint8_t v = px[y * W + x];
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
  std::vector<uint8_t> rgb(px.size() * 3);
  for (std::size_t i = 0; i < px.size(); ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = ink[i];
  return rgb;
}

struct ChafaDeleter {
  void operator()(ChafaCanvas* p) const { chafa_canvas_unref(p); }
  void operator()(ChafaCanvasConfig* p) const { chafa_canvas_config_unref(p); }
  void operator()(ChafaSymbolMap* p) const { chafa_symbol_map_unref(p); }
};

// The picture drawn in block symbols, `columns` by `rows` cells.
void drawPicture(const std::vector<uint8_t>& px, bool monochrome, int columns, int rows, TermPicture& out) {
  constexpr int W = Console::kPixelWidth, H = Console::kPixelHeight;
  std::vector<uint8_t> rgb;
  if (monochrome) {
    rgb = lineDrawing(px);
  } else {
    const std::vector<uint8_t> bold = thickenThinLines(px);
    rgb.resize(px.size() * 3);
    const auto& pal = vgaPalette();
    for (std::size_t i = 0; i < px.size(); ++i) {
      rgb[3 * i] = pal[bold[i]].r;
      rgb[3 * i + 1] = pal[bold[i]].g;
      rgb[3 * i + 2] = pal[bold[i]].b;
    }
  }
  // Blocks, halves, quadrants and eighths for areas, box-drawing lines and
  // diagonals for the one-pixel lines (frames, the snout) that fall inside
  // a cell: symbols nearly every terminal font has.
  std::unique_ptr<ChafaSymbolMap, ChafaDeleter> symbols(chafa_symbol_map_new());
  chafa_symbol_map_add_by_tags(
      symbols.get(), static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_BORDER |
                                                  CHAFA_SYMBOL_TAG_DIAGONAL | CHAFA_SYMBOL_TAG_SPACE));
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
  // neighbours.
  const int sw = columns * 8, sh = rows * 8;
  std::vector<uint8_t> scaled(static_cast<std::size_t>(sw) * sh * 3);
  for (int y = 0; y < sh; ++y) {
    const int from_y = y * H / sh;
    for (int x = 0; x < sw; ++x)
      std::copy_n(&rgb[(static_cast<std::size_t>(from_y) * W + x * W / sw) * 3], 3,
                  &scaled[(static_cast<std::size_t>(y) * sw + x) * 3]);
  }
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
    }
  }
}

void layoutGraphics(const Console& c, const TermView& view, TermPicture& out) {
  const PictureSize size = graphicsPictureSize(c, view);
  out.width = size.columns;
  out.height = size.rows;
  out.cells.assign(static_cast<std::size_t>(out.width) * out.height, TermCell{});
  drawPicture(pictureWithoutText(c), view.monochrome, size.columns, size.rows, out);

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
    const int row = graphicsTextRow(r, size.rows);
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
    const int row = graphicsTextRow(at->row, size.rows);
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
  // As wide as the console's 80 columns where the terminal has the rows.
  int rows = std::max(least, static_cast<int>(std::lround(80 * 3.0 * a / 4.0)));
  rows = std::max(least, std::min(rows, view.rows));
  int columns = columnsFor(rows, a);
  if (columns > view.columns) {
    const int narrower = static_cast<int>(std::floor(view.columns * 3.0 * a / 4.0 + 1e-9));
    rows = std::max(least, narrower);
    columns = columnsFor(rows, a);
  }
  return {columns, rows};
}

int graphicsTextRow(int row, int picture_rows) {
  if (picture_rows < 25) return row - 1;
  return static_cast<int>(std::floor((row - 1) * picture_rows / 25.0 + 0.5));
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
    fit.reason = "the dog's picture at 4:3 beside " + std::to_string(least) + " rows of text";
    return fit;
  }
  const int unused_last = rowHasText(c, c.rows()) ? 0 : 1;
  const int screen_rows = c.rows() - unused_last;
  const auto [first, last] = textRows(c);
  const int span = last == 0 ? 0 : last - first + 1;
  const int base = std::min(screen_rows, kUsualRows);
  fit.need_columns = c.columns();
  fit.need_rows = std::max(base, span);
  if (span > base)
    fit.reason = "its text runs from row " + std::to_string(first) + " to row " + std::to_string(last);
  else
    fit.reason = "a " + std::to_string(c.columns()) + "x" + std::to_string(c.rows()) + " text screen" +
                 (unused_last ? " whose last row stays empty" : "");
  fit.fits = view.columns >= fit.need_columns && view.rows >= fit.need_rows;
  return fit;
}

uint8_t nearestConsoleColour(uint8_t palette_index) {
  if (palette_index < kTextColours) return palette_index;
  const Rgb p = vgaPalette6()[palette_index];
  return nearestOf({p.r, p.g, p.b});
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

std::string finalScreenText(const Console& console) {
  std::vector<std::string> lines;
  for (int r = 1; r <= console.rows(); ++r) {
    std::string line;
    int last = console.columns();
    while (last >= 1 && blank(console.cell(r, last))) --last;
    for (int col = 1; col <= last; ++col) line += cp437ToUtf8(console.cell(r, col).ch);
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
