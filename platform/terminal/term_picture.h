#pragma once
// The console as a grid of terminal cells, for a terminal of a given size
// and cell shape.
//
// Text screens are their own characters in their colours. A screen taller
// than the terminal is shown through a window of the terminal's rows that
// follows its text, so the 50-row screens play on 23 rows, and on fewer as
// long as their text spans no more.
//
// The graphics screen becomes a picture at the 4:3 of a VGA monitor, as
// large as the terminal has room for: as many cells as give 4:3 for the
// terminal's cell shape (80x30 for the usual 1:2 cells on 80x30, 64x24 on
// 80x24, 160x60 on 200x60), drawn in block symbols by libchafa. On fewer
// rows than its 200 lines need, the empty lines go first, so the shapes
// and the frames stay whole. Without colours the picture is a line drawing:
// every border between two colours inked, small regions (eyes, mouth)
// filled, so the face stays. Its printed text stays real characters, one
// terminal column per text column in a band across the picture's middle,
// each text row on a terminal row of its own, rows that follow one another
// together, where the picture puts their lines.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/codes.h"
#include "console/console.h"

namespace woof {

struct TermCell {
  char32_t ch = U' ';
  uint8_t fg = colourCode(Colour::LightGrey);  // one of the 16 console colours
  uint8_t bg = colourCode(kBackground);
  bool operator==(const TermCell&) const = default;
};

struct TermPicture {
  int width = 0;
  int height = 0;
  std::vector<TermCell> cells;  // row by row
  // Line input's cursor (Console::lineCursor), 0-based; -1 when none or
  // outside the picture.
  int cursor_row = -1;
  int cursor_col = -1;
  const TermCell& at(int row, int col) const { return cells[row * width + col]; }  // 0-based
  // One row as UTF-8, trailing spaces removed.
  std::string rowText(int row) const;
};

// What the terminal offers.
struct TermView {
  int columns = 80;
  int rows = 24;
  double cell_aspect = 0.5;  // a cell's width over its height
  bool monochrome = false;   // no colours: NO_COLOR or a terminal without
  // The terminal's locale is UTF-8; without, the picture is drawn in ASCII
  // and every character goes through narrowChar.
  bool unicode = true;
};

// Whether the console's screen fits the terminal, and if not what it needs.
struct TermFit {
  bool fits = true;
  int need_columns = 0;
  int need_rows = 0;
  std::string reason;  // why the screen needs that size, for the player
};

// The graphics screen's picture in terminal cells.
struct PictureSize {
  int columns = 0;
  int rows = 0;
};

// Text columns of the graphics screen's grid.
inline constexpr int kGraphicsTextColumns = 40;

// The picture size for a terminal; may be larger than the terminal when it
// is too small for any (fitConsole says so).
PictureSize graphicsPictureSize(const Console& console, const TermView& view);

TermFit fitConsole(const Console& console, const TermView& view);

// Every screen of the game plays on this many characters (80x24 less a
// status line), its text screens also on fewer rows while their text fits.
inline constexpr int kPlayColumns = 80;
inline constexpr int kFewestRows = 23;

// What a terminal of `columns` x `rows` too small for the screen shows:
// the size the whole game plays on, and what this screen needs and why.
std::string tooSmallMessage(std::string_view program, const TermFit& fit, int columns, int rows);

// Lays out the screen for the terminal. `top` is the first row (0-based) of
// a text screen taller than the terminal that is shown; it is kept between
// calls so the window moves only when text would leave it, and reset when
// the screen fits whole.
void layoutConsole(const Console& console, const TermView& view, int& top, TermPicture& out);

// The text of the screen for the normal screen after the end: its rows as
// UTF-8 (the graphics screen's printed text), trailing blank lines removed;
// in ASCII (narrowChar) for a terminal without Unicode.
std::string finalScreenText(const Console& console, bool unicode = true);

}  // namespace woof
