#include "console/frame.h"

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

void composeFrame(const Console& console, RgbImage& out) {
  FrameGeometry g = frameGeometry(console.mode(), console.columns(), console.rows());
  out.width = g.width;
  out.height = g.height;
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
          bool on = fx < 8 ? font.on(cell.ch, fx, j) : line_char && font.on(cell.ch, 7, j);
          put(x0 + i, y0 + j, on ? fg : black);
        }
      }
    }
  }
}

}  // namespace woof
