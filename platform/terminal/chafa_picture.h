#pragma once
// The graphics screen's picture in terminal cells, drawn in symbols by
// libchafa: blocks and lines where the terminal has Unicode, ASCII and its
// line-drawing set where it has not.
#include <cstdint>
#include <vector>

#include "platform/terminal/term_picture.h"

namespace woof {

// The cell of one of chafa's symbols with its colours (packed 0xRRGGBB, -1
// none) on a terminal with colours: in the nearest console colours, a
// symbol drawn in one colour a blank or a full block, and without Unicode a
// full block a blank on its colour.
TermCell chafaCell(char32_t symbol, int fg_rgb, int bg_rgb, bool unicode);

// The picture drawn in block symbols, `columns` by `rows` cells, its
// `columns` * 8 by `rows` * 8 pixels taken from the lines of `map`.
void drawPicture(const std::vector<uint8_t>& rgb, const std::vector<int>& map, bool monochrome,
                 bool unicode, int columns, int rows, TermPicture& out);

}  // namespace woof
