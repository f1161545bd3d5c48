#pragma once
// Measures the dog's head in a terminal picture: how many cells wide and
// high the lit run through its centre is, counting the shares of the cells
// at its ends. For the aspect test and the benchmark that reports it.
#include "platform/terminal/term_picture.h"

namespace woof {

// How much of a cell along one axis is in its foreground colour; `across`
// for the horizontal, else the vertical.
inline double foregroundShare(char32_t ch, bool across) {
  switch (ch) {
    case U'\u2588': return 1;
    case U' ': return 0;
    case U'\u258c': case U'\u2590': return across ? 0.5 : 1;  // left / right half
    case U'\u2580': case U'\u2584': return across ? 1 : 0.5;  // upper / lower half
    default: break;
  }
  if (ch >= U'\u2581' && ch <= U'\u2587') return across ? 1 : (ch - U'\u2580') / 8.0;  // lower eighths
  if (ch >= U'\u2589' && ch <= U'\u258f') return across ? (U'\u2590' - ch) / 8.0 : 1;  // left eighths
  if (ch == U'\u2594') return across ? 1 : 0.125;
  if (ch == U'\u2595') return across ? 0.125 : 1;
  return 0.5;  // quadrants and the rest
}

// The extent in cells of the non-black run through (row, col) along one
// axis: whole cells plus the shares of the cells at its ends.
inline double extent(const TermPicture& pic, int row, int col, bool across) {
  auto lit = [&](int r, int c) -> double {
    const TermCell& t = pic.at(r, c);
    const double fg = foregroundShare(t.ch, across);
    return (t.fg != 0 ? fg : 0) + (t.bg != 0 ? 1 - fg : 0);
  };
  double total = 0;
  const int limit = across ? pic.width : pic.height;
  for (int dir : {-1, 1}) {
    for (int k = (dir < 0 ? 0 : 1);; ++k) {
      const int r = across ? row : row + dir * k, c = across ? col + dir * k : col;
      if ((across ? c : r) < 0 || (across ? c : r) >= limit) break;
      const double share = lit(r, c);
      total += share;
      if (share < 0.999) break;
    }
  }
  return total;
}

struct HeadExtent {
  double columns = 0;
  double rows = 0;
};

// Through the head's centre, (160, 100) on the screen, below the ears.
inline HeadExtent headExtent(const TermPicture& pic) {
  const int row = static_cast<int>(100 / 200.0 * pic.height);
  const int col = static_cast<int>(160 / 320.0 * pic.width);
  return {extent(pic, row, col, true), extent(pic, row, col, false)};
}

}  // namespace woof
