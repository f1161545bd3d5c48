#pragma once
// Turns the console's state into the RGB picture a VGA monitor would show.
//
// Picture sizes (every one fills a 4:3 display, so pixels are not square):
//
//   screen          font     cell      picture
//   text 80 x 25    16-line   9 x 16   720 x 400
//   text 40 x 25    16-line  18 x 16   720 x 400   (each font column doubled)
//   text 80 x 43     8-line   8 x 8    640 x 350   (6 black lines below row 43)
//   text 40 x 43     8-line  16 x 8    640 x 350
//   text 80 x 50     8-line   9 x 8    720 x 400
//   text 40 x 50     8-line  18 x 8    720 x 400
//   graphics         8-line   8 x 8    320 x 200   (text grid 40 x 25)
//
// In 9-pixel cells the ninth column is background, except for the line
// drawing characters 0xC0-0xDF, which repeat their eighth column so that
// horizontal lines join.
#include <cstdint>
#include <vector>

#include "console/console.h"

namespace woof {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3 bytes, rows top to bottom
};

struct FrameGeometry {
  int width = 0, height = 0;  // the picture in pixels
  int cell_width = 0;         // text cell in picture pixels (graphics: 8)
  int cell_height = 0;
  int font_height = 0;        // the font's lines: 8 or 16
  bool ninth_column = false;  // 9-pixel cells (before doubling)
  bool doubled = false;       // 40-column text: every pixel twice as wide
};

// The layout of a screen of that mode and size.
FrameGeometry frameGeometry(Mode mode, int columns, int rows);

// Text screens as character cells of the font for their row count; the
// graphics screen as its 320x200 pixels. `cursor_lit` draws line input's
// cursor (Console::lineCursorLit says when): two lines across the bottom
// of its cell, as the text mode's cursor, in the colour being typed in.
// Throws FontError when a text screen's font cannot be read.
void composeFrame(const Console& console, RgbImage& out, bool cursor_lit = false);

// The picture as a 4:3 monitor shows it, for screenshots: every pixel
// repeated a whole number of times across, to at least 640 wide, and down,
// then the height smoothly brought to three quarters of the width, as the
// window scales its picture. 320x200 gives 640x480, 720x400 gives 720x540.
RgbImage monitorPicture(const RgbImage& frame);

}  // namespace woof
