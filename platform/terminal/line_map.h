#pragma once
// Which of the graphics screen's 200 lines each line of a terminal picture
// shows.
#include <cstdint>
#include <vector>

namespace woof {

// Which of the picture's 200 lines each of `lines` lines shows, in order.
// More lines repeat the nearest. Fewer drop lines that repeat the line
// above (the empty bands beside the text), so the shapes keep every line
// of theirs and their form. Both as evenly as they can, and so that each
// long one-pixel line across (a frame's side) comes to the top or the
// bottom line of a cell, where a symbol draws it alone and the frame's
// sides, in the cells above or below, meet it at the corners: at 24 rows
// a frame's top and the ears below it would share cells, and a cell has
// two colours.
std::vector<int> lineMap(const std::vector<uint8_t>& rgb, int lines);

}  // namespace woof
