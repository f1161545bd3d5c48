/*
 * Turns a console's state into an RGB picture: the mode and grid size fix a layout, the screen is
 * painted over a black picture of that size, and a lit cursor goes on last so that it covers the
 * character beneath. Both painting steps share the one layout, so cells and cursor line up. A
 * separate step stretches a finished picture to 4:3 for square pixels and needs no console.
 */
#include "console/frame.h"

#include <algorithm>
#include <cmath>

#include "console/font.h"
#include "console/palette.h"

namespace woof {

FrameGeometry frameGeometry(Mode mode, int columns, int rows) {
  FrameGeometry g;
  if (mode == Mode::Graphics) {
    g.width = Console::kPixelWidth;
    g.height = Console::kPixelHeight;
    g.cell_width = g.cell_height = g.font_height = 8;
    return g;
  }
  g.doubled = columns <= 40;
  if (rows == 43) {
    // The EGA-style 350-line screen, 8 pixels per cell.
    g.font_height = 8;
    g.height = 350;
  } else {
    g.font_height = rows <= 25 ? 16 : 8;
    g.ninth_column = true;
    g.height = 400;
  }
  g.cell_height = g.font_height;
  g.cell_width = (g.ninth_column ? 9 : 8) * (g.doubled ? 2 : 1);
  g.width = g.cell_width * columns;
  return g;
}

namespace {

// Lines of a cell the cursor covers, counted from its top.
struct CursorLines {
  int first, last;
};
CursorLines cursorLines(int cell_height) { return {cell_height - 2 - (cell_height > 8), cell_height - 1 - (cell_height > 8)}; }

void drawCursor(const Console& console, const FrameGeometry& g, RgbImage& out) {
  const auto at = console.lineCursor();
  if (!at) return;
  const Rgb c = console.mode() == Mode::Graphics ? vgaPalette()[console.textColour()]
                                                 : textColourRgb(console.textColour());
  const CursorLines lines = cursorLines(g.cell_height);
  // Console rows and columns count from 1. The loops clip only at the right and bottom, so neither
  // may be below 1.
  const int x0 = (at->column - 1) * g.cell_width, y0 = (at->row - 1) * g.cell_height;
  for (int y = y0 + lines.first; y <= y0 + lines.last && y < out.height; ++y)
    for (int x = x0; x < x0 + g.cell_width && x < out.width; ++x) {
      uint8_t* p = &out.rgb[(static_cast<std::size_t>(y) * out.width + x) * 3];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
}

void composeScreen(const Console& console, const FrameGeometry& g, RgbImage& out);

}  // namespace

void composeFrame(const Console& console, RgbImage& out, bool cursor_lit) {
  const FrameGeometry g = frameGeometry(console.mode(), console.columns(), console.rows());
  composeScreen(console, g, out);
  if (cursor_lit) drawCursor(console, g, out);
}

RgbImage monitorPicture(const RgbImage& frame) {
  RgbImage out;
  if (frame.width <= 0 || frame.height <= 0) return out;
  const int across = std::max(1, (640 + frame.width - 1) / frame.width);
  out.width = frame.width * across;
  out.height = out.width * 3 / 4;
  // Rounding up keeps tall at or above the output height, so the filter below only ever shrinks:
  // 320x200 goes to 640x480 with down 3 and tall 600.
  const int down = std::max(1, (out.height + frame.height - 1) / frame.height);
  const int tall = frame.height * down;  // the height after whole-number scaling
  out.rgb.assign(static_cast<std::size_t>(out.width) * out.height * 3, 0);
  // Each output line averages the whole-number scaled lines it covers (an
  // area filter), weighted by how much of each it covers: a line of the
  // screen that falls on one output line stays exactly its colour.
  std::vector<double> sum(static_cast<std::size_t>(frame.width) * 3);
  for (int y = 0; y < out.height; ++y) {
    const double top = static_cast<double>(y) * tall / out.height;
    const double bottom = static_cast<double>(y + 1) * tall / out.height;
    std::fill(sum.begin(), sum.end(), 0.0);
    for (int s = static_cast<int>(top); s < bottom && s < tall; ++s) {
      const double w = std::min<double>(s + 1, bottom) - std::max<double>(s, top);
      const uint8_t* line = &frame.rgb[static_cast<std::size_t>(s / down) * frame.width * 3];
      for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += w * line[i];
    }
    const double span = bottom - top;
    uint8_t* to = &out.rgb[static_cast<std::size_t>(y) * out.width * 3];
    // Dividing by the span makes the weights add up to one, so the result stays within a byte.
    for (int x = 0; x < out.width; ++x)
      for (int k = 0; k < 3; ++k)
        to[x * 3 + k] = static_cast<uint8_t>(std::lround(sum[(x / across) * 3 + k] / span));
  }
  return out;
}

namespace {

void composeScreen(const Console& console, const FrameGeometry& g, RgbImage& out) {
  out.width = g.width;
  out.height = g.height;
  // The black fill also serves the lines no cell reaches, such as 344 to 349 of a 43-row screen.
  out.rgb.assign(static_cast<std::size_t>(g.width) * g.height * 3, 0);
  auto put = [&out](int x, int y, Rgb c) {
    uint8_t* p = &out.rgb[(static_cast<std::size_t>(y) * out.width + x) * 3];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
  };

  if (console.mode() == Mode::Graphics) {
    const auto& pal = vgaPalette();
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) put(x, y, pal[console.pixel(x, y)]);
    return;
  }

  // This can throw after out has been resized and blacked, so a caller that catches FontError is
  // left with a black picture.
  const Font& font = consoleFont(g.font_height);
  const Rgb black = vgaPalette()[0];
  const int scale = g.doubled ? 2 : 1;
  for (int row = 1; row <= console.rows(); ++row) {
    for (int col = 1; col <= console.columns(); ++col) {
      const Cell& cell = console.cell(row, col);
      const Rgb fg = textColourRgb(cell.colour);
      const bool line_char = cell.ch >= 0xC0 && cell.ch <= 0xDF;
      const int x0 = (col - 1) * g.cell_width, y0 = (row - 1) * g.cell_height;
      for (int j = 0; j < g.font_height; ++j) {
        for (int i = 0; i < g.cell_width; ++i) {
          int fx = i / scale;  // column of the font, 8 = the ninth
          // Font::on has no column 8 (it would shift by -1), so the ninth column is answered here.
          // With doubling, i 16 and 17 both land on it.
          bool on = fx < 8 ? font.on(cell.ch, fx, j) : line_char && font.on(cell.ch, 7, j);
          put(x0 + i, y0 + j, on ? fg : black);
        }
      }
    }
  }
}

}  // namespace

}  // namespace woof
