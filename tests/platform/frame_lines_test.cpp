// The decisions that draw the frames' lines: which line-drawing symbol a
// cell's share of them makes, the rows of a cell a line across takes, and
// where a line wins over the symbol a cell already shows.
#include "platform/terminal/frame_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace woof {
namespace {

// How a cell of a frame's lines is drawn without Unicode.
TEST(FrameSymbol, TheLinesACellHoldsMakeItsSymbol) {
  struct Case {
    FrameCellLines cell;
    char32_t symbol;
  };
  const Case cases[] = {
      {{-1, -1, true, false, false, false}, U'\u2502'},  // a line down alone
      {{0, 0, false, false, false, false}, U'\u2594'},   // a line across at the top
      {{7, 7, false, false, false, false}, U'\u2581'},   // at the bottom
      {{5, 7, false, false, false, false}, U'\u2581'},   // repeated down to the bottom
      {{3, 4, false, false, false, false}, U'\u2500'},   // in the middle
      {{7, 7, true, false, true, true}, U'\u250c'},      // going on down and right
      {{7, 7, true, false, true, false}, U'\u2510'},     // down and left
      {{0, 0, true, true, false, true}, U'\u2514'},      // up and right
      {{3, 3, true, true, false, false}, U'\u2518'},     // up and left
      {{3, 3, true, true, true, true}, U'\u251c'},       // a side met from the right
      {{3, 3, true, true, true, false}, U'\u2524'},      // from the left
      // A line down that goes on neither way is the line across's.
      {{3, 3, true, false, false, true}, U'\u2500'},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.cell.across_first) + "-" + std::to_string(k.cell.across_last));
    EXPECT_EQ(frameSymbol(k.cell, true), k.symbol);
    // The line-drawing set's corners meet its middle line only.
    const bool edge = k.symbol == U'\u2594' || k.symbol == U'\u2581';
    EXPECT_EQ(frameSymbol(k.cell, false), edge ? U'\u2500' : k.symbol);
  }
}

// A picture line shown at y takes its own row of the cell and, where the
// line is repeated (a picture of more lines than 200), the rows after it.
TEST(FrameLines, TheRowsOfItsCellALineAcrossTakes) {
  struct Case {
    std::vector<int> map;  // the picture line each shown line is (one cell row of 8)
    int y;
    int first, last;
  };
  const Case cases[] = {
      {{0, 1, 2, 3, 4, 5, 6, 7}, 3, 3, 3},        // every line once
      {{0, 0, 1, 1, 2, 2, 3, 3}, 4, 4, 5},        // each line twice
      {{0, 1, 2, 3, 4, 5, 6, 6, 6, 7}, 6, 6, 7},  // repeated past the cell: its rows only
      {{0, 1, 2, 3, 4, 5, 6, 7, 7, 8}, 7, 7, 7},  // the cell's last row
      {{0, 1, 2, 3, 4, 5, 6, 7}, 0, 0, 0},        // the first row
  };
  for (const Case& k : cases) {
    const FrameCellLines lines = acrossRowsAt(k.map, k.y);
    EXPECT_EQ(lines.across_first, k.first) << k.y;
    EXPECT_EQ(lines.across_last, k.last) << k.y;
  }
}

TEST(FrameLines, WhereALineWinsOverTheCellsSymbol) {
  struct Case {
    char32_t shown, line;
    bool takes;
  };
  const Case cases[] = {
      {U' ', U'\u2500', true},        // an empty cell
      {U'\u2594', U'\u2500', true},   // a shape's top edge where the line is in the middle
      {U'\u2581', U'\u2594', true},   // a shape's bottom edge, the line at the top
      {U'\u2581', U'\u2581', false},  // already the line
      {U'\u2588', U'\u2500', false},  // a block of a shape
      {U'\u2584', U'\u2581', false},  // half a cell of a shape
      {U'#', U'\u2500', false},       // an ASCII shape
  };
  for (const Case& k : cases)
    EXPECT_EQ(lineTakesCell(k.shown, k.line), k.takes)
        << static_cast<uint32_t>(k.shown) << " " << static_cast<uint32_t>(k.line);
}

}  // namespace
}  // namespace woof
