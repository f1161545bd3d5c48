#include "platform/terminal/term_picture.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "console/codes.h"
#include "console/cp437.h"
#include "platform/terminal/chafa_picture.h"
#include "platform/terminal/line_map.h"
#include "platform/terminal/narrow_char.h"
#include "platform/terminal/picture_pixels.h"
#include "platform/terminal/term_colours.h"

namespace woof {

namespace {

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

}  // namespace woof
