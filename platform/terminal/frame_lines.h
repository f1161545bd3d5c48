#pragma once
// The frames' long one-pixel lines in a terminal picture: drawn as lines
// where the block symbols would lose them, and without Unicode in the
// terminal's line-drawing set, corners included.
#include <cstdint>
#include <vector>

#include "platform/terminal/term_picture.h"

namespace woof {

// What one cell of a picture without Unicode holds of the frames' long
// lines, for the line-drawing symbol that draws them.
struct FrameCellLines {
  int across_first = -1;  // first and last of the cell's 8 pixel rows that
  int across_last = -1;   // hold a line across; -1: none
  bool down = false;        // a line down, below or above the one across:
  bool down_above = false;  // it goes on above the line across's first row
  bool down_below = false;  // or below its last
  // The line across goes on into the next cell on the right, not the left.
  bool runs_right = false;
};
// With `edges`, a line across alone at a cell's top or bottom row is the
// eighth block there (▔ ▁), which meets the blocks beside it; without, it is
// the line through the middle (─), the only one the line-drawing set's
// corners meet.
char32_t frameSymbol(const FrameCellLines& cell, bool edges);

// The rows of its cell that the picture's line shown at `y` (of the
// picture's `map`, eight a cell row) takes: more than one where the line is
// repeated on a picture of more lines than the screen's 200.
FrameCellLines acrossRowsAt(const std::vector<int>& map, int y);

// Whether a frame's line is drawn in a cell whose symbol is `shown`, as the
// symbol `line`: in an empty cell, and over a shape's one-eighth edge (the
// chin above a frame's bottom) that is not the line's own.
bool lineTakesCell(char32_t shown, char32_t line);

// A long line across that shares its cells with other shapes can lose to
// them: in the cells it crosses that lineTakesCell gives it, it is drawn as
// the symbol of its place in the cell (frameSymbol), so a frame stays whole.
void drawLinesAcross(const std::vector<uint8_t>& rgb, const std::vector<int>& map, bool monochrome,
                     bool unicode, int columns, int rows, TermPicture& out);

// A cell that holds nothing but a bar of one colour down its whole height
// and off its edges (a frame's side in the middle of a cell) is the block
// or line that covers the bar best: no symbol draws it exactly, and chafa
// may pick a mark that does not reach the line across at the corner.
void drawBarsDown(const std::vector<uint8_t>& rgb, const std::vector<int>& map, bool monochrome, int columns,
                  int rows, TermPicture& out);

// A frame's corner whose cell shows its side alone (chafa weighs the one
// row of the line across less than the side's eight) leaves the line across
// a gap short of the side: such a cell is the quadrants that hold both, the
// side's column of the cell down its whole height and the line's half of
// the cell from the side to the line.
void drawCornersJoined(const std::vector<uint8_t>& rgb, const std::vector<int>& map, bool monochrome,
                       int columns, int rows, TermPicture& out);

// A shape a pixel or two from a frame's bold line across (the chin over
// the frame's bottom, the ears under its top) keeps the gap between them
// where the cell next to the line has it on its edge row: chafa may pick a
// block reaching the cell's edge (▇ over ▀) that closes it. Such a cell
// becomes the symbol that leaves that row blank and covers the rest best.
// Without colours, where the shapes and the frames are one colour.
void keepGapsByLinesAcross(const std::vector<uint8_t>& rgb, const std::vector<int>& map, int columns, int rows,
                           TermPicture& out);

// ASCII shapes draw a frame poorly: without Unicode, a cell that holds
// nothing but parts of the frames' long one-pixel lines (at least 32
// pixels, down or across) shows the line-drawing symbol for them.
void drawFrameLines(const std::vector<uint8_t>& rgb, const std::vector<int>& map, bool monochrome,
                    int columns, int rows, TermPicture& out);

}  // namespace woof
