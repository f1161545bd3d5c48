#include <gtest/gtest.h>

#include <vector>

#include "console/console.h"
#include "console/font.h"
#include "console/frame.h"
#include "console/palette.h"
#include "core/portrait.h"
#include "tests/fake_frontend.h"

namespace woof {
namespace {

struct Screen : ::testing::Test {
  test::FakeFrontend frontend;
  Console c{frontend};
  RgbImage frame;
  Rgb at(int x, int y) const {
    const uint8_t* p = &frame.rgb[(static_cast<std::size_t>(y) * frame.width + x) * 3];
    return {p[0], p[1], p[2]};
  }
  std::vector<uint8_t> picture() const {
    std::vector<uint8_t> out;
    for (int y = 0; y < Console::kPixelHeight; ++y)
      for (int x = 0; x < Console::kPixelWidth; ++x) out.push_back(c.pixel(x, y));
    return out;
  }
};

// Compares one cell of the frame with the font: `scale` picture pixels per
// font pixel across, and the ninth column as `ninth` says.
void expectCell(const Screen& s, int x0, int y0, uint8_t ch, const Font& font, int scale,
                bool nine, Rgb fg) {
  const Rgb black{0, 0, 0};
  for (int j = 0; j < font.height(); ++j) {
    for (int fx = 0; fx < (nine ? 9 : 8); ++fx) {
      bool on = fx < 8 ? font.on(ch, fx, j) : ch >= 0xC0 && ch <= 0xDF && font.on(ch, 7, j);
      for (int k = 0; k < scale; ++k)
        ASSERT_EQ(s.at(x0 + fx * scale + k, y0 + j), on ? fg : black)
            << "char " << int(ch) << " font pixel " << fx << "," << j;
    }
  }
}

TEST_F(Screen, TextCellsShowTheFontsGlyphs) {
  const Font& f16 = consoleFont(16);
  const Font& f8 = consoleFont(8);
  const Rgb grey = vgaPalette()[7], yellow = vgaPalette()[14];

  // 80 x 25: 9 x 16 cells; the dark shade has its eighth column lit but is
  // no line character, so its ninth stays dark; the horizontal line's is lit.
  c.setTextScreen(80, 25);
  c.setColour(7);
  c.moveCursor(1, 1);
  c.printText("A\xB2\xC4\xB8", Form::Semicolon);
  c.setColour(30);  // blinking yellow shows yellow
  c.moveCursor(25, 80);
  c.printText("Z", Form::Semicolon);
  composeFrame(c, frame);
  ASSERT_EQ(frame.width, 720);
  ASSERT_EQ(frame.height, 400);
  ASSERT_TRUE(f16.on(0xB2, 7, 0));
  expectCell(*this, 0, 0, 'A', f16, 1, true, grey);
  expectCell(*this, 9, 0, 0xB2, f16, 1, true, grey);
  expectCell(*this, 18, 0, 0xC4, f16, 1, true, grey);
  expectCell(*this, 27, 0, 0xB8, f16, 1, true, grey);
  expectCell(*this, 79 * 9, 24 * 16, 'Z', f16, 1, true, yellow);

  // 40 x 50: the 8-line font, every column twice.
  c.setTextScreen(40, 50);
  c.moveCursor(2, 3);
  c.setColour(14);
  c.printText("\xC4g", Form::Semicolon);
  composeFrame(c, frame);
  ASSERT_EQ(frame.width, 720);
  expectCell(*this, 2 * 18, 8, 0xC4, f8, 2, true, yellow);
  expectCell(*this, 3 * 18, 8, 'g', f8, 2, true, yellow);

  // 80 x 43: 8-pixel cells, no ninth column.
  c.setTextScreen(80, 43);
  c.moveCursor(43, 1);
  c.printText("\xC4", Form::Semicolon);
  composeFrame(c, frame);
  ASSERT_EQ(frame.height, 350);
  expectCell(*this, 0, 42 * 8, 0xC4, f8, 1, false, yellow);
  EXPECT_EQ(at(8, 42 * 8 + 3), (Rgb{0, 0, 0}));  // the next cell is blank
}

// Line input's cursor: the two lines across the bottom of its cell, in the
// colour being typed (lines 13 and 14 of 16, 6 and 7 of 8, as the text
// mode's cursor); nothing when it is dark or no line is read.
TEST_F(Screen, LineInputCursorUnderlinesItsCell) {
  struct Case {
    bool graphics;
    int columns, rows, colour;
    int x0, y0, w, first, last;  // the cursor's cell in picture pixels
  };
  for (const Case& k : {Case{false, 80, 25, 14, 9 * 5, 16 * 2, 9, 13, 14},
                        Case{false, 40, 50, 10, 18 * 5, 8 * 2, 18, 6, 7},
                        Case{true, 40, 25, 15, 8 * 5, 8 * 2, 8, 6, 7}}) {
    SCOPED_TRACE(std::to_string(k.columns) + "x" + std::to_string(k.rows));
    if (k.graphics) {
      c.setGraphicsScreen();
    } else {
      c.setTextScreen(k.columns, k.rows);
    }
    c.clearScreen();
    c.setColour(k.colour);
    c.moveCursor(3, 1);
    RgbImage dark, none;
    frontend.on_wait = [&] {
      composeFrame(c, frame, true);
      composeFrame(c, dark, false);
    };
    frontend.press(13, frontend.now + 1000);
    c.readLine("Name:");  // the cursor in column 6
    frontend.on_wait = nullptr;
    composeFrame(c, none, true);
    const Rgb ink = vgaPalette()[k.colour];
    int lit = 0;
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x) {
        const bool cursor = x >= k.x0 && x < k.x0 + k.w && y >= k.y0 + k.first && y <= k.y0 + k.last;
        const std::size_t i = (static_cast<std::size_t>(y) * frame.width + x) * 3;
        const bool same = frame.rgb[i] == dark.rgb[i] && frame.rgb[i + 1] == dark.rgb[i + 1] &&
                          frame.rgb[i + 2] == dark.rgb[i + 2];
        if (cursor) {
          ASSERT_EQ(at(x, y), ink) << x << "," << y;
          ++lit;
        } else {
          ASSERT_TRUE(same) << x << "," << y;
        }
      }
    EXPECT_EQ(lit, k.w * 2);
    EXPECT_EQ(none.rgb, dark.rgb);  // after the line: no cursor
  }
}

TEST_F(Screen, GraphicsFrameIsThePictureInThePalette) {
  c.setGraphicsScreen();
  c.setPixel(0, 0, 4);
  c.setPixel(319, 199, 14);
  c.setPixel(100, 50, 32);
  composeFrame(c, frame);
  ASSERT_EQ(frame.width, 320);
  ASSERT_EQ(frame.height, 200);
  EXPECT_EQ(at(0, 0), (Rgb{170, 0, 0}));
  EXPECT_EQ(at(319, 199), (Rgb{255, 255, 85}));
  EXPECT_EQ(at(100, 50), (Rgb{0, 0, 255}));
  EXPECT_EQ(at(1, 0), (Rgb{0, 0, 0}));
}

TEST_F(Screen, TextOnTheGraphicsScreenIsPaintedIntoThePicture) {
  const Font& f8 = consoleFont(8);
  c.setGraphicsScreen();
  c.drawBox(0, 0, 319, 199, 2);
  c.floodFill(5, 5, 2);  // all green: the cell's background must turn black
  c.moveCursor(2, 3);
  c.setColour(14);
  c.printText("Ag", Form::Semicolon);
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(c.pixel(16 + i, 8 + j), f8.on('A', i, j) ? 14 : 0) << i << "," << j;
      EXPECT_EQ(c.pixel(24 + i, 8 + j), f8.on('g', i, j) ? 14 : 0) << i << "," << j;
    }
  EXPECT_EQ(c.pixel(15, 8), 2);
  EXPECT_EQ(c.pixel(32, 8), 2);
  EXPECT_EQ(c.pixel(16, 16), 2);
}

// A line break at the bottom of the scrolling area moves the portrait and the
// text up together by one text row; the last row stays.
TEST_F(Screen, PortraitScrollsWithTheText) {
  c.setGraphicsScreen();
  drawDog(c, 15, 1);
  c.moveCursor(25, 1);
  c.printText("Q", Form::Semicolon);  // on the last row, which never scrolls
  c.moveCursor(24, 1);
  c.printText("x", Form::Semicolon);
  std::vector<uint8_t> before = picture();
  c.printText("", Form::LineBreak);
  std::vector<uint8_t> after = picture();
  const int w = Console::kPixelWidth;
  for (int y = 0; y < 184; ++y)
    for (int x = 0; x < w; ++x)
      ASSERT_EQ(after[y * w + x], before[(y + 8) * w + x]) << x << "," << y;
  for (int y = 184; y < 192; ++y)
    for (int x = 0; x < w; ++x) ASSERT_EQ(after[y * w + x], 0) << x << "," << y;
  for (int y = 192; y < 200; ++y)
    for (int x = 0; x < w; ++x) ASSERT_EQ(after[y * w + x], before[y * w + x]);
  EXPECT_EQ(c.pixel(160, 62), 15);  // the forehead, a row higher
  EXPECT_EQ(c.cell(23, 1).ch, 'x');
  EXPECT_EQ(c.cursorRow(), 24);
}

}  // namespace
}  // namespace woof
