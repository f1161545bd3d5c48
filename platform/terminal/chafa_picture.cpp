#include "platform/terminal/chafa_picture.h"

#include <chafa.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "console/codes.h"
#include "console/console.h"
#include "platform/terminal/frame_lines.h"
#include "platform/terminal/term_colours.h"

namespace woof {

namespace {

struct ChafaDeleter {
  void operator()(ChafaCanvas* p) const { chafa_canvas_unref(p); }
  void operator()(ChafaCanvasConfig* p) const { chafa_canvas_config_unref(p); }
  void operator()(ChafaSymbolMap* p) const { chafa_symbol_map_unref(p); }
};

// The symbols a picture is drawn in.
std::unique_ptr<ChafaSymbolMap, ChafaDeleter> symbolMap(bool unicode) {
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
    // Its line along a cell's bottom is ASCII's '_' (narrowChar).
    for (char32_t c : std::u32string_view(U"─│┌┐└┘├┤┬┴┼▔")) chafa_symbol_map_add_by_range(symbols.get(), c, c);
  }
  chafa_symbol_map_remove_by_tags(symbols.get(),
                                  static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_WIDE | CHAFA_SYMBOL_TAG_BAD));
  return symbols;
}

uint8_t consoleColour(int packed) {
  if (packed < 0) return kBlack;
  return nearestOf({((packed >> 16) & 255) * 63 / 255, ((packed >> 8) & 255) * 63 / 255, (packed & 255) * 63 / 255});
}

}  // namespace

TermCell chafaCell(char32_t symbol, int fg_rgb, int bg_rgb, bool unicode) {
  TermCell t{symbol, consoleColour(fg_rgb), consoleColour(bg_rgb)};
  if (t.ch == U' ') t.fg = t.bg;
  if (t.ch == U'\u2588') t.bg = t.fg;
  if (t.fg == t.bg) t.ch = t.fg == kBlack ? U' ' : U'\u2588';
  // Without Unicode a cell of one colour is a blank on that colour.
  if (!unicode && t.ch == U'\u2588') t = TermCell{U' ', t.fg, t.fg};
  return t;
}

void drawPicture(const std::vector<uint8_t>& rgb, const std::vector<int>& map, bool monochrome,
                 bool unicode, int columns, int rows, TermPicture& out) {
  constexpr int W = Console::kPixelWidth;
  const auto symbols = symbolMap(unicode);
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
        t.bg = kBlack;
        continue;
      }
      gint fg = 0, bg = 0;
      chafa_canvas_get_raw_colors_at(canvas.get(), col, row, &fg, &bg);
      t = chafaCell(t.ch, fg, bg, unicode);
    }
  }

  if (unicode) drawBarsDown(rgb, map, monochrome, columns, rows, out);
  drawLinesAcross(rgb, map, monochrome, unicode, columns, rows, out);
  if (unicode) drawCornersJoined(rgb, map, monochrome, columns, rows, out);
  if (unicode && monochrome) keepGapsByLinesAcross(rgb, map, columns, rows, out);
  if (!unicode) drawFrameLines(rgb, map, monochrome, columns, rows, out);
}

}  // namespace woof
