#pragma once
// The graphics screen's pixels made ready to be drawn in terminal cells:
// its printed text taken out (the text is shown as characters), thin lines
// made bolder, and the line drawing for a terminal without colours.
#include <cstdint>
#include <vector>

#include "console/console.h"

namespace woof {

// A cell that shows nothing.
inline bool blank(const Cell& cell) { return cell.ch == ' ' || cell.ch == 0; }

// A frame's top or bottom: at least this many pixels in a row, one line high.
inline constexpr int kLongLine = 32;

// The palette picture with the pixels under printed text made background:
// the text is shown as characters, not as blocks of its glyphs.
std::vector<uint8_t> pictureWithoutText(const Console& c);

// One-pixel lines running down the picture (the frames' sides, the snout)
// made three pixels wide (`down`): a cell holds four of the picture's
// columns, and a line a quarter of a cell wide in its middle has no symbol.
// The lines running across made three pixels high (`across`), for a picture
// of more lines than the screen's 200, where a line across would otherwise
// be thinner than the lines down it meets at the frames' corners.
std::vector<uint8_t> thickenThinLines(const std::vector<uint8_t>& px, bool down, bool across);

// The line drawing for a terminal without colours: 255 where a pixel
// borders another colour and inside small regions, 0 elsewhere. A frame's
// long one-pixel lines stay one pixel, as in colour, so a line across keeps
// to a cell's edge apart from the shapes beside it (the ears under the
// frame, the chin above it) and its corners are drawn as in colour.
std::vector<uint8_t> lineDrawing(const std::vector<uint8_t>& px);

// The picture's RGB pixels as the terminal draws them: in colour with its
// thin lines made bolder, or the line drawing (its frames bolder too when
// `bold_across`).
std::vector<uint8_t> pictureRgb(const std::vector<uint8_t>& px, bool monochrome, bool bold_across);

// Whether the pixel (x, y) of an RGB picture is not black.
bool litPixel(const std::vector<uint8_t>& rgb, int x, int y);

// Whether line y of the picture holds a long one-pixel line across; its
// columns [x0, x1) when it does.
bool longLineAcross(const std::vector<uint8_t>& rgb, int y, int* x0 = nullptr, int* x1 = nullptr);

}  // namespace woof
