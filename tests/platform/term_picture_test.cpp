#include "platform/terminal/term_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "console/cp437.h"
#include "core/portrait.h"
#include "core/game.h"
#include "core/screens.h"
#include "pet/file_system.h"
#include "platform/terminal/frame_lines.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/narrow_char.h"
#include "platform/terminal/term_colours.h"
#include "tests/platform/term_measure.h"
#include "tests/fake_frontend.h"

namespace woof {
namespace {

// The column (0-based) where `text` starts on a row; -1 when not there.
int columnOf(const TermPicture& pic, int row, std::u32string_view text) {
  for (int col = 0; col + static_cast<int>(text.size()) <= pic.width; ++col) {
    bool same = true;
    for (std::size_t k = 0; k < text.size() && same; ++k) same = pic.at(row, col + static_cast<int>(k)).ch == text[k];
    if (same) return col;
  }
  return -1;
}

std::string dump(const TermPicture& pic) {
  std::string s;
  for (int r = 0; r < pic.height; ++r) s += pic.rowText(r) + "\n";
  return s;
}

class TermPictureTest : public ::testing::Test {
 protected:
  void layout(const TermView& view) { layoutConsole(console, view, top, pic); }

  test::FakeFrontend fe;
  Console console{fe};
  TermPicture pic;
  int top = 0;
};

TEST_F(TermPictureTest, TextScreensAreTheirCharactersInTheirColours) {
  console.setTextScreen(40, 25);
  console.setColour(14);
  console.moveCursor(3, 5);
  console.printText("\xb8\x01\x7f" "A", Form::Semicolon);
  console.setColour(20);  // blinking red shows as red
  console.printText("z", Form::LineBreak);
  layout({80, 25});
  ASSERT_EQ(pic.width, 40);
  ASSERT_EQ(pic.height, 25);
  EXPECT_EQ(pic.rowText(2), "    \u2555\u263a\u2302Az");
  EXPECT_EQ(pic.at(2, 4), (TermCell{U'\u2555', 14, 0}));
  EXPECT_EQ(pic.at(2, 8), (TermCell{U'z', 4, 0}));
  EXPECT_EQ(finalScreenText(console), "\n\n    \u2555\u263a\u2302Az\n");
}

// A screen taller than the terminal is shown through a window that follows
// its text; it asks for more rows only when its text spans more.
TEST_F(TermPictureTest, TallTextScreensShowTheRowsTheirTextUses) {
  // The title: the box at rows 18-22, the menu at row 36 of 50.
  console.setTextScreen(40, 50);
  console.moveCursor(18, 12);
  console.printText("*****************", Form::LineBreak);
  layout({80, 24});
  EXPECT_EQ(top, 0);  // the box alone fits the first 24 rows
  ASSERT_EQ(pic.height, 24);
  EXPECT_EQ(pic.rowText(17), "           *****************");
  console.moveCursor(36, 1);
  console.printText("(N)ew Game (L)oad Game (C)redits (Q)uit", Form::LineBreak);
  EXPECT_TRUE(fitConsole(console, {80, 24}).fits);
  layout({80, 24});
  EXPECT_EQ(top, 12);
  EXPECT_EQ(pic.rowText(23), "(N)ew Game (L)oad Game (C)redits (Q)uit");
  EXPECT_EQ(pic.rowText(5), "           *****************");
  // Text higher up inside the window does not move it.
  console.moveCursor(30, 1);
  console.printText("x", Form::LineBreak);
  layout({80, 24});
  EXPECT_EQ(top, 12);
  // Text at row 1 makes the span 36 rows, more than 24: the newest rows
  // show, and any 23 rows would do; 20 do not.
  console.moveCursor(1, 1);
  console.printText("y", Form::LineBreak);
  EXPECT_TRUE(fitConsole(console, {80, 24}).fits);
  layout({80, 24});
  EXPECT_EQ(top, 12);
  EXPECT_EQ(pic.rowText(23), "(N)ew Game (L)oad Game (C)redits (Q)uit");
  const TermFit fit = fitConsole(console, {80, 20});
  EXPECT_FALSE(fit.fits);
  EXPECT_EQ(fit.need_columns, 40);
  EXPECT_EQ(fit.need_rows, 23);
  EXPECT_EQ(fit.reason, "its text runs from row 1 to row 36");
  // Cleared, the window goes back to the top.
  console.clearScreen();
  layout({80, 24});
  EXPECT_EQ(top, 0);
}

// Every text screen plays on 80x23, and on fewer rows as long as its text
// spans no more.
TEST_F(TermPictureTest, TextScreenSizeRules) {
  struct Case {
    int columns, rows;  // the screen
    int text_row;       // one line of text there
    int view_columns, view_rows;
    bool fits;
    int need_columns, need_rows;
    const char* reason;
  };
  const Case cases[] = {
      {80, 25, 12, 80, 23, true, 80, 1, "its text is on row 12 alone"},
      {80, 25, 12, 80, 5, true, 80, 1, "its text is on row 12 alone"},
      {80, 25, 25, 80, 23, true, 80, 1, "its text is on row 25 alone"},
      {80, 25, 12, 79, 30, false, 80, 1, "its text is on row 12 alone"},
      {40, 25, 3, 40, 23, true, 40, 1, "its text is on row 3 alone"},
      {80, 50, 20, 80, 23, true, 80, 1, "its text is on row 20 alone"},
      {80, 43, -1, 80, 1, true, 80, 1, "a 80x43 text screen"},
  };
  for (const Case& k : cases) {
    test::FakeFrontend fresh;
    Console console(fresh);
    console.setTextScreen(k.columns, k.rows);
    if (k.text_row > 0) {
      console.moveCursor(k.text_row, 1);
      console.printText("text", Form::Semicolon);
    }
    const TermFit fit = fitConsole(console, {k.view_columns, k.view_rows});
    SCOPED_TRACE(std::to_string(k.columns) + "x" + std::to_string(k.rows) + " row " +
                 std::to_string(k.text_row) + " on " + std::to_string(k.view_columns) + "x" +
                 std::to_string(k.view_rows));
    EXPECT_EQ(fit.fits, k.fits);
    EXPECT_EQ(fit.need_columns, k.need_columns);
    EXPECT_EQ(fit.need_rows, k.need_rows);
    EXPECT_EQ(fit.reason, k.reason);
  }
}

// The message of a terminal too small for the screen: the size the whole
// game plays on (so one resize does), then what this screen needs and why.
TEST(TermTooSmall, SaysTheGamesSizeAndTheScreensNeed) {
  struct Case {
    TermFit fit;
    int columns, rows;
    const char* says;
  };
  const Case cases[] = {
      // The maker's line alone, on a narrow terminal.
      {{false, 80, 1, "its text is on row 12 alone"}, 60, 20,
       "Woofingtale + needs a terminal of at least 80x23 characters; this one is 60x20. This "
       "screen needs 80x1 (its text is on row 12 alone). Make it larger to go on: the game "
       "waits."},
      {{false, 40, 19, "its text runs from row 18 to row 36"}, 80, 14,
       "Woofingtale + needs a terminal of at least 80x23 characters; this one is 80x14. This "
       "screen needs 40x19 (its text runs from row 18 to row 36). Make it larger to go on: the "
       "game waits."},
      // A picture that wants more than the game's usual size: that is the least.
      {{false, 40, 25, "the dog's picture at 4:3 beside 25 rows of text"}, 80, 24,
       "Woofingtale + needs a terminal of at least 80x25 characters; this one is 80x24. This "
       "screen needs 40x25 (the dog's picture at 4:3 beside 25 rows of text). Make it larger to "
       "go on: the game waits."},
  };
  for (const Case& k : cases)
    EXPECT_EQ(tooSmallMessage("Woofingtale +", k.fit, k.columns, k.rows), k.says);
}

// While a line is read the picture names the cell of the cursor, in the
// window of rows a tall screen shows and beside the graphics screen's
// text; at other times none.
TEST_F(TermPictureTest, LineInputCursorCellFollowsTheLayout) {
  struct Case {
    bool graphics;
    int columns, rows, at_row;
    TermView view;
  };
  for (const Case& k : {Case{false, 80, 50, 40, {80, 24}}, Case{false, 40, 25, 3, {80, 23}},
                        Case{true, 40, 25, 24, {80, 30}}, Case{true, 40, 25, 24, {80, 24}}}) {
    SCOPED_TRACE(std::to_string(k.at_row) + " on " + std::to_string(k.view.columns) + "x" +
                 std::to_string(k.view.rows));
    test::FakeFrontend fresh;
    Console c(fresh);
    if (k.graphics) {
      c.setGraphicsScreen();
    } else {
      c.setTextScreen(k.columns, k.rows);
    }
    c.moveCursor(k.at_row, 1);
    int text_top = 0;
    TermPicture p;
    int row = -2, col = -2;
    fresh.on_wait = [&] {
      layoutConsole(c, k.view, text_top, p);
      for (int r = 0; r < p.height && row == -2; ++r)
        if (int x = columnOf(p, r, U"Name?ab"); x >= 0) {
          row = r;
          col = x + 7;
        }
    };
    fresh.type("ab");
    fresh.press(13, 1000);
    c.readLine("Name?");
    ASSERT_GE(row, 0);
    EXPECT_EQ(p.cursor_row, row);
    EXPECT_EQ(p.cursor_col, col);
    layoutConsole(c, k.view, text_top, p);
    EXPECT_EQ(p.cursor_row, -1);
  }
}

// The status screen as the game draws it.
void drawStatus(Console& console, int hair = 6, int eyes = 3) {
  NativeFileSystem files;
  Game g(console, files);
  g.Player.hair = static_cast<int16_t>(hair);
  g.Player.eyes = static_cast<int16_t>(eyes);
  g.Player.money = 250;
  g.Player.age = 12;
  g.Player.happiness = 100;
  g.Player.hunger = 5;
  g.Player.health = 100;
  g.Player.autosave = 1;
  showStatus(g);
}

TEST_F(TermPictureTest, GraphicsTextIsEvenlyPlacedCharactersOnRowsOfTheirOwn) {
  drawStatus(console);
  for (const TermView view : {TermView{80, 30}, TermView{80, 24}, TermView{200, 60}}) {
    layout(view);
    SCOPED_TRACE(dump(pic));
    // One terminal column per text column: the text reads as printed.
    int money_row = -1, money_col = -1;
    for (int r = 0; r < pic.height && money_row < 0; ++r)
      if ((money_col = columnOf(pic, r, U"Money: $ 250    Age(in days):  12")) >= 0) money_row = r;
    ASSERT_GE(money_row, 0);
    // The gauges on the rows right below, each column where it was.
    const std::u32string below[] = {U"Happiness: 100% Hunger:   5%", U"Health: 100%    Loniness:   0%",
                                    U"Bladder:   0%   Bordness:   0%"};
    for (int k = 0; k < 3; ++k) EXPECT_EQ(columnOf(pic, money_row + 1 + k, below[k]), money_col) << k;
    // The menu's two rows likewise, at the same column as the gauges.
    int menu_row = -1;
    for (int r = 0; r < money_row; ++r)
      if (columnOf(pic, r, U"(1)Food  (2)Vet    (3)Games  (4)Shop") == money_col) menu_row = r;
    ASSERT_GE(menu_row, 0);
    EXPECT_EQ(columnOf(pic, menu_row + 1, U"(5)Work  (6)Toilet (7)Quit"), money_col);
    // The text is white on black, the cells beside it the frame's.
    EXPECT_EQ(pic.at(money_row, money_col), (TermCell{U'M', 15, 0}));
    EXPECT_EQ(pic.at(money_row, money_col - 1), (TermCell{U' ', 0, 0}));
  }
}

// The head's width over its height as seen: cells times the cell's
// proportions in the terminal, pixels times the 4:3 display's in the window.
TEST_F(TermPictureTest, TheHeadHasTheWindowsProportionsForEveryCellShape) {
  console.setGraphicsScreen();
  drawDog(console, 15, 1);
  // In the window: through the head's centre (160, 100), below the ears.
  int left = 160, right = 160, up = 100, down = 100;
  while (console.pixel(left - 1, 100) != 0) --left;
  while (console.pixel(right + 1, 100) != 0) ++right;
  while (console.pixel(160, up - 1) != 0) --up;
  while (console.pixel(160, down + 1) != 0) ++down;
  const double window = ((right - left + 1) / 320.0 * 4) / ((down - up + 1) / 200.0 * 3);
  ASSERT_NEAR(window, 1.0, 0.05);  // round, as drawn

  struct Case {
    TermView view;
    int columns, rows;  // the picture expected
  };
  const Case cases[] = {
      {{80, 24, 0.5}, 64, 24},  // the usual terminal
      {{80, 23, 0.5}, 61, 23},  // tmux's status line
      {{80, 30, 0.5}, 80, 30},  // tall enough for 80 columns
      {{200, 70, 9.0 / 18}, 187, 70},  // larger: as large as there is room for
      {{200, 60, 0.5}, 160, 60},
      {{100, 40, 10.0 / 22}, 100, 34},
      {{100, 40, 8.0 / 14}, 93, 40},
      {{70, 40, 0.5}, 69, 26},  // too narrow for 80
  };
  for (const Case& k : cases) {
    layout(k.view);
    SCOPED_TRACE(std::to_string(k.view.columns) + "x" + std::to_string(k.view.rows) + " cells " +
                 std::to_string(k.view.cell_aspect) + "\n" + dump(pic));
    EXPECT_EQ(pic.width, k.columns);
    EXPECT_EQ(pic.height, k.rows);
    const HeadExtent head = headExtent(pic);
    EXPECT_NEAR(head.columns * k.view.cell_aspect / head.rows / window, 1.0, 0.1)
        << head.columns << " by " << head.rows << " cells";
  }
}

TEST_F(TermPictureTest, GraphicsSizeRules) {
  drawStatus(console);
  struct Case {
    TermView view;
    bool fits;
  };
  const Case cases[] = {
      {{80, 24, 0.5}, true},  {{80, 23, 0.5}, true},  {{61, 23, 0.5}, true},
      {{80, 15, 0.5}, true},  {{80, 14, 0.5}, false}, {{39, 30, 0.5}, false},
      {{80, 24, 1.0}, false},  // square cells: 40 columns need 30 rows
  };
  for (const Case& k : cases) {
    const TermFit fit = fitConsole(console, k.view);
    SCOPED_TRACE(std::to_string(k.view.columns) + "x" + std::to_string(k.view.rows));
    EXPECT_EQ(fit.fits, k.fits);
  }
  const TermFit fit = fitConsole(console, {60, 10, 0.5});
  EXPECT_EQ(fit.need_columns, 40);
  EXPECT_EQ(fit.need_rows, 15);
  EXPECT_EQ(fit.reason, "the dog's picture at 4:3 beside 6 rows of text");
  // Text on every grid row needs a row for each.
  for (int r = 1; r <= 25; ++r) {
    console.moveCursor(r, 1);
    console.printText("x", Form::Semicolon);
  }
  EXPECT_FALSE(fitConsole(console, {80, 24, 0.5}).fits);
  EXPECT_EQ(fitConsole(console, {80, 24, 0.5}).need_rows, 25);
  layout({80, 25, 0.5});
  for (int r = 0; r < 25; ++r) EXPECT_EQ(pic.at(r, (pic.width - 40) / 2).ch, U'x') << r;
}

// At 80x24 and 80x23 the picture keeps the status screen's frames whole
// (each side, top and bottom, drawn across the picture's rows and columns)
// and the ears round: a ring of the coat colour around a black inside.
TEST_F(TermPictureTest, SmallPicturesKeepTheFramesAndTheEars) {
  drawStatus(console);
  for (const TermView view : {TermView{80, 24}, TermView{80, 23}, TermView{80, 30}}) {
    layout(view);
    SCOPED_TRACE(dump(pic));
    auto ink = [&](int r, int col) {
      const TermCell& t = pic.at(r, col);
      return t.ch != U' ' && (t.fg == 15 || t.bg == 15);
    };
    // The outer frame: every cell of the first and last row and column.
    for (int col = 0; col < pic.width; ++col) {
      EXPECT_TRUE(ink(0, col)) << "top " << col;
      EXPECT_TRUE(ink(pic.height - 1, col)) << "bottom " << col;
    }
    // The inner frame: a row of white above the ears and one below the
    // head, each at least 40 cells long, and white cells down its sides.
    std::vector<int> across;
    for (int r = 1; r < pic.height - 1; ++r) {
      int n = 0;
      for (int col = 1; col < pic.width - 1; ++col) n += ink(r, col);
      if (n >= 40) across.push_back(r);
    }
    ASSERT_EQ(across.size(), 2u);
    const int left = 50 * pic.width / 320, right = 270 * pic.width / 320;
    for (int r = across[0] + 1; r < across[1]; ++r)
      EXPECT_TRUE(ink(r, left) || ink(r, left + 1) || ink(r, left - 1)) << "left side " << r;
    for (int r = across[0] + 1; r < across[1]; ++r)
      EXPECT_TRUE(ink(r, right) || ink(r, right + 1) || ink(r, right - 1)) << "right side " << r;
    // Each ear: on one of the rows below the frame's top, a black cell
    // with the coat colour on either side (the ring round its inside).
    for (int ear_x : {125, 195}) {
      const int centre = ear_x * pic.width / 320;
      bool ring = false;
      for (int r = across[0] + 1; r <= across[0] + 3 && !ring; ++r) {
        auto coat = [&](int col) {
          const TermCell& t = pic.at(r, col);
          return (t.fg == 6 && t.ch != U' ') || (t.bg == 6 && t.ch != U'\u2588');
        };
        for (int col = centre - 3; col <= centre + 3 && !ring; ++col) {
          if (coat(col)) continue;
          bool left = false, right = false;
          for (int k = 1; k <= 3; ++k) {
            left = left || coat(col - k);
            right = right || coat(col + k);
          }
          ring = left && right;
        }
      }
      EXPECT_TRUE(ring) << "ear at " << ear_x;
    }
  }
}

// Without colours the face is a line drawing with the eyes and the mouth
// filled: found for every coat and eye colour, the same ones included.
TEST_F(TermPictureTest, MonochromeShowsTheEyesAndTheMouth) {
  for (int hair : {8, 15, 14, 5, 6}) {
    for (int eyes : {1, 3, 4, 0, 6}) {
      console.clearScreen();
      drawStatus(console, hair, eyes);
      layout({80, 30, 0.5, true});
      SCOPED_TRACE("coat " + std::to_string(hair) + " eyes " + std::to_string(eyes) + "\n" + dump(pic));
      // The cells whose centres lie in a box of the screen's pixels.
      auto cells = [&](int x0, int y0, int x1, int y1) {
        std::u32string found;
        for (int r = 0; r < pic.height; ++r)
          for (int c = 0; c < pic.width; ++c) {
            const double x = (c + 0.5) * 320 / pic.width, y = (r + 0.5) * 200 / pic.height;
            if (x >= x0 && x <= x1 && y >= y0 && y <= y1) found += pic.at(r, c).ch;
          }
        return found;
      };
      // Each eye (radius 7 around (135, 80) and (185, 80)) and the mouth
      // (around (160, 118)) inked in every cell; the head between and beside
      // them blank.
      for (const auto& box : {std::array{130, 76, 140, 84}, std::array{180, 76, 190, 84},
                              std::array{155, 112, 165, 124}}) {
        const std::u32string ink = cells(box[0], box[1], box[2], box[3]);
        ASSERT_FALSE(ink.empty());
        EXPECT_EQ(ink.find(U' '), std::u32string::npos) << box[0];
      }
      for (const auto& box : {std::array{148, 74, 172, 86}, std::array{118, 92, 126, 108},
                              std::array{194, 92, 202, 108}}) {
        const std::u32string head = cells(box[0], box[1], box[2], box[3]);
        ASSERT_FALSE(head.empty());
        EXPECT_EQ(head.find_first_not_of(U' '), std::u32string::npos) << box[0];
      }
      for (const TermCell& t : pic.cells) ASSERT_EQ(t.fg == 7 || t.fg == 15, true);
    }
  }
}

// Which of a cell's 8x8 pixels its symbol inks in the foreground colour:
// blocks, eighths, quadrants and the light lines (two pixels through the
// middle); anything else (a letter, a mark) as a blob in the middle.
std::array<bool, 64> symbolPixels(char32_t ch) {
  std::array<bool, 64> m{};
  auto rect = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) m[y * 8 + x] = true;
  };
  if (ch == U' ') return m;
  if (ch == U'\u2588') rect(0, 0, 8, 8);
  else if (ch == U'\u2580') rect(0, 0, 8, 4);
  else if (ch >= U'\u2581' && ch <= U'\u2587') rect(0, 8 - static_cast<int>(ch - U'\u2580'), 8, 8);
  else if (ch >= U'\u2589' && ch <= U'\u258f') rect(0, 0, static_cast<int>(U'\u2590' - ch), 8);
  else if (ch == U'\u2590') rect(4, 0, 8, 8);
  else if (ch == U'\u2594') rect(0, 0, 8, 1);
  else if (ch == U'\u2595') rect(7, 0, 8, 8);
  else if (ch >= U'\u2596' && ch <= U'\u259f') {
    // Quadrants: bits 1 upper left, 2 upper right, 4 lower left, 8 lower right.
    static constexpr int kQuadrants[] = {4, 8, 1, 1 | 4 | 8, 1 | 8, 1 | 2 | 4, 1 | 2 | 8, 2, 2 | 4, 2 | 4 | 8};
    const int q = kQuadrants[ch - U'\u2596'];
    if (q & 1) rect(0, 0, 4, 4);
    if (q & 2) rect(4, 0, 8, 4);
    if (q & 4) rect(0, 4, 4, 8);
    if (q & 8) rect(4, 4, 8, 8);
  } else if (ch == U'\u2500') rect(0, 3, 8, 5);  // light lines through the middle
  else if (ch == U'\u2502') rect(3, 0, 5, 8);
  else if (ch == U'\u250c') rect(3, 3, 8, 5), rect(3, 3, 5, 8);
  else if (ch == U'\u2510') rect(0, 3, 5, 5), rect(3, 3, 5, 8);
  else if (ch == U'\u2514') rect(3, 3, 8, 5), rect(3, 0, 5, 5);
  else if (ch == U'\u2518') rect(0, 3, 5, 5), rect(3, 0, 5, 5);
  else rect(2, 2, 6, 6);
  return m;
}

// Whether the pixel (x, y) of a picture's cells (8x8 each) is in `colour`.
bool inked(const TermPicture& pic, uint8_t colour, int x, int y) {
  const TermCell& t = pic.at(y / 8, x / 8);
  return symbolPixels(t.ch)[(y % 8) * 8 + x % 8] ? t.fg == colour : t.bg == colour;
}

// Whether the space inside a frame is closed: filled from `seed` (a cell,
// its middle) over the pixels not in the frame's colour, it never reaches
// the cells outside the rectangle `top`-`bottom`, `left`-`right`.
bool closedInside(const TermPicture& pic, uint8_t frame_colour, int seed_row, int seed_col, int top,
                  int bottom, int left, int right, std::string& why) {
  const int w = pic.width * 8, h = pic.height * 8;
  auto ink = [&](int x, int y) { return inked(pic, frame_colour, x, y); };
  std::vector<bool> seen(static_cast<std::size_t>(w) * h, false);
  std::vector<std::pair<int, int>> stack = {{seed_col * 8 + 4, seed_row * 8 + 4}};
  if (ink(stack[0].first, stack[0].second)) {
    why = "the seed is inked";
    return false;
  }
  int filled = 0;
  while (!stack.empty()) {
    const auto [x, y] = stack.back();
    stack.pop_back();
    if (x < 0 || y < 0 || x >= w || y >= h || seen[y * w + x] || ink(x, y)) continue;
    seen[y * w + x] = true;
    ++filled;
    if (y / 8 < top || y / 8 > bottom || x / 8 < left || x / 8 > right) {
      why = "the inside reaches cell " + std::to_string(y / 8) + "," + std::to_string(x / 8);
      return false;
    }
    stack.insert(stack.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
  }
  return filled > 64;
}

// Whether a frame's line across meets its line down at both ends: the
// pixels in the frame's colour joined side by side or one above the other
// (not at a point) from the middle of the line across at `top` to the one at
// `bottom`, by way of the side in `side_first`-`side_last` alone.
bool sideJoins(const TermPicture& pic, uint8_t frame_colour, int top, int bottom, int middle, int side_first,
               int side_last) {
  auto ink = [&](int x, int y) { return inked(pic, frame_colour, x, y); };
  auto inFrame = [&](int x, int y) {
    const int r = y / 8, c = x / 8;
    const bool across = (r == top || r == bottom) && c >= std::min(middle, side_first) && c <= std::max(middle, side_last);
    return across || (r >= top && r <= bottom && c >= side_first && c <= side_last);
  };
  const int w = pic.width * 8, h = pic.height * 8;
  std::vector<bool> seen(static_cast<std::size_t>(w) * h, false);
  std::vector<std::pair<int, int>> stack;
  for (int k = 0; k < 8; ++k) stack.push_back({middle * 8 + 4, top * 8 + k});
  while (!stack.empty()) {
    const auto [x, y] = stack.back();
    stack.pop_back();
    if (x < 0 || y < 0 || x >= w || y >= h || seen[y * w + x] || !inFrame(x, y) || !ink(x, y)) continue;
    seen[y * w + x] = true;
    if (y / 8 == bottom && x / 8 == middle) return true;
    stack.insert(stack.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
  }
  return false;
}

// The frames of the dog's screen, at every size and without colours or
// Unicode: each box closed (its corners meet its sides), its corners the
// corner symbols where the line-drawing set draws it, no stray marks
// around the dog, and the inner frame's top and bottom lines nothing but
// lines (the ears below, the chin above keep apart).
TEST_F(TermPictureTest, FramesCloseAtTheirCornersAtEverySize) {
  drawStatus(console);
  for (const bool unicode : {true, false})
    for (const bool mono : {false, true})
      for (const TermView size : {TermView{80, 24}, TermView{80, 23}, TermView{80, 30}, TermView{100, 38},
                                  TermView{100, 43}, TermView{132, 43}, TermView{132, 60}}) {
        TermView view = size;
        view.unicode = unicode;
        view.monochrome = mono;
        layout(view);
        SCOPED_TRACE(std::to_string(view.columns) + "x" + std::to_string(view.rows) +
                     (unicode ? "" : " ascii") + (mono ? " mono" : "") + "\n" + dump(pic));
        const uint8_t white = mono ? 7 : 15;
        auto frameCell = [&](int r, int c) {
          const TermCell& t = pic.at(r, c);
          return (t.ch != U' ' && t.fg == white) || t.bg == white;
        };
        // The inner frame's top and bottom: the rows with 40 cells of it.
        std::vector<int> across;
        for (int r = 1; r < pic.height - 1; ++r) {
          int n = 0;
          for (int c = 1; c < pic.width - 1; ++c) n += frameCell(r, c);
          if (n >= 40) across.push_back(r);
        }
        ASSERT_GE(across.size(), 2u);
        const int top = across.front(), bottom = across.back();
        int left = pic.width, right = -1;
        for (int c = 1; c < pic.width - 1; ++c)
          if (frameCell(top, c)) left = std::min(left, c), right = std::max(right, c);
        std::string why;
        EXPECT_TRUE(closedInside(pic, white, 1, 1, 0, pic.height - 1, 0, pic.width - 1, why)) << "outer: " << why;
        EXPECT_TRUE(closedInside(pic, white, top + 1, left + 2, top, bottom, left, right, why)) << "inner: " << why;
        const int middle = (left + right) / 2;
        EXPECT_TRUE(sideJoins(pic, white, top, bottom, middle, left - 1, left + 1)) << "the left corners";
        EXPECT_TRUE(sideJoins(pic, white, top, bottom, middle, right - 1, right + 1)) << "the right corners";
        // The outer frame's sides are the picture's first and last columns.
        EXPECT_TRUE(sideJoins(pic, white, 0, pic.height - 1, pic.width / 2, 0, 1)) << "the outer left corners";
        EXPECT_TRUE(sideJoins(pic, white, 0, pic.height - 1, pic.width / 2, pic.width - 2, pic.width - 1))
            << "the outer right corners";
        if (!unicode) {
          const int h = pic.height - 1, w = pic.width - 1;
          const std::array<std::array<int, 3>, 8> corners = {{{0, 0, U'\u250c'}, {0, w, U'\u2510'},
                                                             {h, 0, U'\u2514'}, {h, w, U'\u2518'},
                                                             {top, left, U'\u250c'}, {top, right, U'\u2510'},
                                                             {bottom, left, U'\u2514'}, {bottom, right, U'\u2518'}}};
          for (const auto& [r, c, ch] : corners)
            EXPECT_EQ(pic.at(r, c).ch, static_cast<char32_t>(ch)) << "corner at " << r << "," << c;
          for (int r = top + 1; r < bottom; ++r)
            for (int c = left + 1; c < right; ++c)
              EXPECT_EQ(std::u32string_view(U"$~^\"'`").find(pic.at(r, c).ch), std::u32string_view::npos)
                  << "a stray " << static_cast<char>(pic.at(r, c).ch);
        }
        // The inner frame's lines across stay apart from the shapes beside
        // them (the ears under the top, the chin over the bottom): in every
        // column between the sides the line's inked pixels reach no further
        // towards the dog than next to a side, where nothing is near.
        int inside_left = left, inside_right = right;  // the cells between the sides
        while (inside_left < right && frameCell((top + bottom) / 2, inside_left)) ++inside_left;
        while (inside_right > left && frameCell((top + bottom) / 2, inside_right)) --inside_right;
        for (const int row : {top, bottom}) {
          // The run of inked pixels down column x through pixel row y.
          auto run = [&](int x, int y) {
            int a = y, b = y;
            while (a > 0 && inked(pic, white, x, a - 1)) --a;
            while (b + 1 < pic.height * 8 && inked(pic, white, x, b + 1)) ++b;
            return std::pair{a, b};
          };
          const int ref_x = inside_left * 8 + 4;
          int ref_y = row * 8;
          while (ref_y < row * 8 + 7 && !inked(pic, white, ref_x, ref_y)) ++ref_y;
          ASSERT_TRUE(inked(pic, white, ref_x, ref_y)) << "the line at row " << row;
          const auto line = run(ref_x, ref_y);
          for (int x = inside_left * 8; x < (inside_right + 1) * 8; ++x) {
            if (!inked(pic, white, x, ref_y)) continue;
            const auto here = run(x, ref_y);
            if (row == top) {
              EXPECT_LE(here.second, line.second) << "under the top at pixel column " << x;
            } else {
              EXPECT_GE(here.first, line.first) << "over the bottom at pixel column " << x;
            }
          }
        }
        if (mono && unicode && view.rows < 30) {
          // The picture's lines are one pixel there: the frame's rows hold lines alone.
          for (const int r : {top, bottom})
            for (int c = left + 1; c < right; ++c)
              EXPECT_NE(std::u32string_view(U"\u2500\u2594\u2581").find(pic.at(r, c).ch), std::u32string_view::npos)
                  << "row " << r << " column " << c;
        }
      }
}

// Without Unicode every screen is drawn in what narrowChar shows as
// itself or by the line-drawing set: no '?' in the picture, the frames in
// lines, the text unchanged; the last text after the end in ASCII.
TEST_F(TermPictureTest, WithoutUnicodeOnlyAsciiAndLineDrawing) {
  drawStatus(console);
  for (const bool mono : {false, true}) {
    TermView view{80, 24};
    view.monochrome = mono;
    view.unicode = false;
    layout(view);
    SCOPED_TRACE(dump(pic));
    int lines = 0;
    for (const TermCell& t : pic.cells) {
      const NarrowChar n = narrowChar(t.ch);
      EXPECT_TRUE(n.acs != 0 || t.ch < 0x7f) << static_cast<uint32_t>(t.ch);
      lines += n.acs == 'x' || n.acs == 'q';
      // Not the scan lines: a terminal on UTF-8 shows them in glyphs that
      // few fonts have, and the dog's outline along a cell's edge is lost.
      EXPECT_TRUE(n.acs != 'o' && n.acs != 's') << static_cast<uint32_t>(t.ch);
    }
    EXPECT_GT(lines, 40);
    int money = -1;
    for (int r = 0; r < pic.height && money < 0; ++r) money = columnOf(pic, r, U"Money: $ 250");
    EXPECT_GE(money, 0);
  }
  console.setTextScreen(40, 25);
  console.printText("AutoSave\xb8 caf\x82", Form::LineBreak);
  EXPECT_EQ(finalScreenText(console, false), "AutoSave+ cafe\n");
}

TEST(NearestConsoleColour, PaletteBeyondTheSixteen) {
  EXPECT_EQ(nearestConsoleColour(4), 4);
  EXPECT_EQ(nearestConsoleColour(31), 15);  // the lightest grey
  EXPECT_EQ(nearestConsoleColour(16), 0);
}

}  // namespace
}  // namespace woof
