#pragma once
// The console as a grid of terminal cells. Text screens are their own
// characters in their colours. The graphics screen becomes 80x50 cells: the
// picture in quadrant blocks (each cell 4x4 pixels, two colours), and its
// printed text as real characters on the upper line of each text row.
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"

namespace woof {

struct TermCell {
  char32_t ch = U' ';
  uint8_t fg = 7;  // one of the 16 console colours
  uint8_t bg = 0;
  bool operator==(const TermCell&) const = default;
};

struct TermPicture {
  int width = 0;
  int height = 0;
  std::vector<TermCell> cells;  // row by row
  const TermCell& at(int row, int col) const { return cells[row * width + col]; }  // 0-based
  // One row as UTF-8, trailing spaces removed.
  std::string rowText(int row) const;
};

inline constexpr int kGraphicsTermColumns = 80;
inline constexpr int kGraphicsTermRows = 50;

void layoutConsole(const Console& console, TermPicture& out);

// The text of the screen for the normal screen after the end: its rows as
// UTF-8 (the graphics screen's printed text), trailing blank lines removed.
std::string finalScreenText(const Console& console);

// The nearest of the 16 console colours to a palette index.
uint8_t nearestConsoleColour(uint8_t palette_index);

}  // namespace woof
