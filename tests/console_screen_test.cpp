// Where printed text lands: fit check, wrap, line breaks, scrolling, print
// zones, screen modes and the values the screen operations refuse.
#include <functional>
#include <string>
#include <vector>

#include "tests/console_fixture.h"

namespace woof::test {
namespace {

// An `end_col` of `columns` + 1 means the item filled the last column and the wrap is still to
// come. Rows not listed in `expect_rows` go unchecked.
struct Placement {
  const char* name;
  int columns, rows;
  int row, col;  // where the item starts
  std::string text;
  Form form;
  int end_row, end_col;
  std::vector<std::pair<int, std::string>> expect_rows;
};

class PlacementTest : public ConsoleTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(PlacementTest, LandsWhereExpected) {
  const Placement& p = GetParam();
  con.setTextScreen(p.columns, p.rows);
  // Markers on the first and the last row show what scrolls and what stays.
  con.moveCursor(1, 1);
  // The semicolon form leaves the cursor behind the text, so placing the markers causes no
  // scrolling of its own.
  con.printText("top", Form::Semicolon);
  con.moveCursor(p.rows, 1);
  con.printText("bottom", Form::Semicolon);
  con.moveCursor(p.row, p.col);
  con.printText(p.text, p.form);
  EXPECT_EQ(con.cursorRow(), p.end_row);
  EXPECT_EQ(con.cursorColumn(), p.end_col);
  for (const auto& [r, text] : p.expect_rows) EXPECT_EQ(row(r), text) << "row " << r;
}

// These 39 characters fit on a 40-column row only when they start in column 1 or 2.
const std::string kMenu = "(N)ew Game (L)oad Game (C)redits (Q)uit";

// The space left is columns - col + 1, so from column 70 of 80 an 11-character item stays and a
// 12-character one moves to the next row. An item longer than a whole row wraps instead. Scrolling
// moves every row but the last: a break on row 24 or 25 of 25 pushes "top" out, leaves the bottom
// row alone and puts the cursor on row 24. With 50 rows, a break on row 48 just moves down.
INSTANTIATE_TEST_SUITE_P(
    Console, PlacementTest,
    ::testing::Values(
        Placement{"MenuDoesNotFitMovesToNextRow", 40, 50, 35, 5, kMenu, Form::LineBreak, 37, 1,
                  {{35, ""}, {36, kMenu}}},
        Placement{"EndingInLastColumnBreaksOnce", 80, 25, 3, 71, "0123456789", Form::LineBreak,
                  4, 1, {{3, std::string(70, ' ') + "0123456789"}, {4, ""}}},
        Placement{"SemicolonInLastColumnWaitsAtColumnPastEnd", 40, 25, 3, 36, "abcde",
                  Form::Semicolon, 3, 41, {{3, std::string(35, ' ') + "abcde"}, {4, ""}}},
        Placement{"LongItemFromColumnOneWraps", 40, 25, 2, 1, std::string(45, 'x'),
                  Form::Semicolon, 3, 6, {{2, std::string(40, 'x')}, {3, "xxxxx"}}},
        Placement{"ItemThatFitsStaysPut", 80, 25, 5, 70, "12345678901", Form::Semicolon, 5, 81,
                  {{5, std::string(69, ' ') + "12345678901"}}},
        Placement{"ItemOneTooLongMoves", 80, 25, 5, 70, "123456789012", Form::Semicolon, 6, 13,
                  {{5, ""}, {6, "123456789012"}}},
        Placement{"BreakOnBottomOfScrollAreaScrolls", 80, 25, 24, 1, "x", Form::LineBreak, 24,
                  1, {{1, ""}, {23, "x"}, {24, ""}, {25, "bottom"}}},
        Placement{"BreakOnLastRowScrollsAreaOnly", 80, 25, 25, 10, "z", Form::LineBreak, 24, 1,
                  {{1, ""}, {23, ""}, {24, ""}, {25, "bottom   z"}}},
        Placement{"WrapOnBottomRowScrolls", 40, 25, 24, 1, std::string(40, 'x') + "AB",
                  Form::Semicolon, 24, 3, {{1, ""}, {23, std::string(40, 'x')}, {24, "AB"}}},
        Placement{"TallScreenBreakAboveBottomMovesDown", 80, 50, 48, 1, "x", Form::LineBreak,
                  49, 1, {{1, "top"}, {48, "x"}, {50, "bottom"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// "abcdef" ends in column 80 and the wrap is held back until there is something more to print.
// Wrapping at once would turn a line break after a full row into two.
TEST_F(ConsoleTest, LaterItemAfterLastColumnFirstBreaksLine) {
  con.moveCursor(5, 75);
  con.printText("abcdef", Form::Semicolon);
  con.printText("g", Form::Semicolon);
  EXPECT_EQ(row(6), "g");
  EXPECT_EQ(con.cursorColumn(), 2);
}

// The blank after the number counts in the fit check and is printed as well, which is why the
// cursor ends in column 6 although the trimmed row shows four characters.
TEST_F(ConsoleTest, NumbersTakePartInFitCheck) {
  con.moveCursor(1, 78);
  con.printNumber(int16_t{400}, Form::Semicolon);  // " 400 " needs 5 cells, 3 are left
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(row(2), " 400");
  EXPECT_EQ(con.cursorColumn(), 6);
}

struct Zone {
  int columns;
  int col;          // start column
  std::string text;
  int end_row, end_col;
};

class ZoneTest : public ConsoleTest, public ::testing::WithParamInterface<Zone> {};

TEST_P(ZoneTest, CommaFormMovesToNextZoneOrBreaks) {
  const Zone& z = GetParam();
  con.setTextScreen(z.columns, 25);
  con.moveCursor(3, z.col);
  con.printText(z.text, Form::Comma);
  EXPECT_EQ(con.cursorRow(), z.end_row);
  EXPECT_EQ(con.cursorColumn(), z.end_col);
}

// Zones start at columns 1, 15, 29 and so on. The comma form moves on only if the spaces up to the
// next zone plus a full zone of 14 still fit on the row; otherwise it breaks the line. From column
// 58 of 80, 13 + 14 = 27 exceeds the 23 cells left, so it breaks. A cursor already on a zone start
// still moves on by a whole zone.
INSTANTIATE_TEST_SUITE_P(
    Console, ZoneTest,
    ::testing::Values(Zone{80, 1, "Enter the password:", 3, 29},
                      Zone{80, 1, "", 3, 15},             // already on a zone start
                      Zone{80, 1, "12345678901234", 3, 29},  // ends on a zone start
                      Zone{40, 1, "abcde", 3, 15},
                      Zone{80, 57, "x", 4, 1},            // 13 + 14 > 23 cells left
                      Zone{80, 43, "x", 3, 57},           // 13 + 14 <= 37
                      Zone{40, 20, "abcdefgh", 4, 1},     // 1 + 14 > 13
                      Zone{40, 36, "abcde", 4, 1}));      // cursor past the end

// Moving to the next zone really writes blanks: cell 14 takes colour 4, which a bare cursor move
// would not give it.
TEST_F(ConsoleTest, CommaFormWritesSpacesInCurrentColour) {
  con.moveCursor(2, 1);
  con.setColour(4);
  con.printText("ab", Form::Comma);
  EXPECT_EQ(con.cell(2, 3).ch, ' ');
  EXPECT_EQ(con.cell(2, 14).colour, 4);
  EXPECT_EQ(con.cursorColumn(), 15);
}

// ---- Screen modes ---------------------------------------------------------

enum class Op { Text, TextSize, Graphics };

// `mode`, `columns`, `rows` and `colour` are the state expected after the change; `c` and `r`
// matter only for the operation that takes a size.
struct ModeChange {
  const char* name;
  Mode from;
  Op op;
  int c, r;  // size for Op::TextSize
  Mode mode;
  int columns, rows;
  bool kept;  // picture, text, cursor and colour all stay
  int colour;
};

class ModeChangeTest : public ConsoleTest, public ::testing::WithParamInterface<ModeChange> {};

TEST_P(ModeChangeTest, FollowsTable) {
  const ModeChange& m = GetParam();
  // The pixel set here is the trace that tells a kept picture from a cleared one. A console starts
  // in text mode, so the other cases need no setup.
  if (m.from == Mode::Graphics) {
    con.setGraphicsScreen();
    con.setPixel(100, 150, 4);
  }
  // Colour 3 is valid in both modes and differs from the 7 and 15 that a mode change sets, so a
  // reset cannot pass for a kept colour.
  con.setColour(3);
  con.moveCursor(1, 1);
  con.printText("keep", Form::Semicolon);
  con.moveCursor(con.rows(), 1);
  con.printText("last", Form::Semicolon);
  con.moveCursor(5, 6);
  switch (m.op) {
    case Op::Text: con.setTextScreen(); break;
    case Op::TextSize: con.setTextScreen(m.c, m.r); break;
    case Op::Graphics: con.setGraphicsScreen(); break;
  }
  EXPECT_EQ(con.mode(), m.mode);
  EXPECT_EQ(con.columns(), m.columns);
  EXPECT_EQ(con.rows(), m.rows);
  EXPECT_EQ(con.textColour(), m.colour);
  if (m.kept) {
    EXPECT_EQ(row(1), "keep");
    EXPECT_EQ(con.cursorRow(), 5);
    EXPECT_EQ(con.cursorColumn(), 6);
    if (m.mode == Mode::Graphics) {
      EXPECT_EQ(con.pixel(100, 150), 4);
    }
  } else {
    // The loop includes the last row on purpose: a real change of mode or size clears it too,
    // while clearing a text screen leaves it alone.
    for (int r = 1; r <= con.rows(); ++r) EXPECT_EQ(row(r), "") << "row " << r;
    EXPECT_EQ(con.cursorRow(), 1);
    EXPECT_EQ(con.cursorColumn(), 1);
    if (m.mode == Mode::Graphics) {
      EXPECT_EQ(con.pixel(100, 150), 0);
    }
  }
}

// Asking for the mode and size already in force changes nothing at all. A new text size clears the
// screen but keeps the colour, whereas crossing between modes also resets it, to 7 for text and 15
// for graphics. Leaving graphics without a size gives 40 columns, matching the graphics grid, not
// the 80 of a new console.
INSTANTIATE_TEST_SUITE_P(
    Console, ModeChangeTest,
    ::testing::Values(
        ModeChange{"TextNoSize", Mode::Text, Op::Text, 0, 0, Mode::Text, 80, 25, true, 3},
        ModeChange{"TextSameSize", Mode::Text, Op::TextSize, 80, 25, Mode::Text, 80, 25, true, 3},
        ModeChange{"TextOtherSizeKeepsColour", Mode::Text, Op::TextSize, 40, 50, Mode::Text, 40,
                   50, false, 3},
        ModeChange{"GraphicsToTextNoSizeIs40", Mode::Graphics, Op::Text, 0, 0, Mode::Text, 40,
                   25, false, 7},
        ModeChange{"GraphicsToText80", Mode::Graphics, Op::TextSize, 80, 25, Mode::Text, 80, 25,
                   false, 7},
        ModeChange{"GraphicsToText40", Mode::Graphics, Op::TextSize, 40, 25, Mode::Text, 40, 25,
                   false, 7},
        ModeChange{"TextToGraphics", Mode::Text, Op::Graphics, 0, 0, Mode::Graphics, 40, 25,
                   false, 15},
        ModeChange{"GraphicsStays", Mode::Graphics, Op::Graphics, 0, 0, Mode::Graphics, 40, 25,
                   true, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Tests that set no screen of their own depend on these defaults, for instance when they place
// text near column 80.
TEST_F(ConsoleTest, StartsAsPlain80By25TextInGrey) {
  EXPECT_EQ(con.mode(), Mode::Text);
  EXPECT_EQ(con.columns(), 80);
  EXPECT_EQ(con.rows(), 25);
  EXPECT_EQ(con.textColour(), 7);
  EXPECT_EQ(con.cursorRow(), 1);
  EXPECT_EQ(con.cursorColumn(), 1);
}

// The last row lies outside the area that a text-mode clear wipes, so a status line there
// survives. The colour stays selected and is also given to the blanked cells.
TEST_F(ConsoleTest, TextClearKeepsLastRowAndColour) {
  con.setColour(12);
  con.moveCursor(25, 1);
  con.printText("status", Form::Semicolon);
  con.moveCursor(24, 1);
  con.printText("menu", Form::Semicolon);
  con.clearScreen();
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(row(25), "status");
  EXPECT_EQ(con.textColour(), 12);
  EXPECT_EQ(con.cell(10, 10).colour, 12);  // blanks in the current colour
  EXPECT_EQ(con.cursorRow(), 1);
  EXPECT_EQ(con.cursorColumn(), 1);
}

// In graphics mode the clear has no protected last row: the pixel and the text on row 25 both go.
TEST_F(ConsoleTest, GraphicsClearBlanksWholePicture) {
  con.setGraphicsScreen();
  con.setPixel(0, 0, 9);
  con.setPixel(319, 199, 9);  // inside the last text row
  con.moveCursor(25, 1);
  con.printText("x", Form::Semicolon);
  con.clearScreen();
  EXPECT_EQ(con.pixel(0, 0), 0);
  EXPECT_EQ(con.pixel(319, 199), 0);
  EXPECT_EQ(row(25), "");
  EXPECT_EQ(con.cursorRow(), 1);
}

// A text row is 8 pixels high, so one scroll moves the picture up by 8: y 8 goes to 0 and y 191 to
// 183. Row 25 begins at y 192 and stays. An empty text with a line break causes the scroll without
// printing anything.
TEST_F(ConsoleTest, GraphicsLineBreakScrollsPictureWithText) {
  con.setGraphicsScreen();
  con.setPixel(3, 7, 5);     // text row 1: lost
  con.setPixel(4, 8, 6);     // row 2: moves to row 1
  con.setPixel(5, 191, 9);   // row 24: moves to row 23
  con.setPixel(6, 192, 10);  // row 25: never scrolls
  con.moveCursor(24, 1);
  con.printText("", Form::LineBreak);
  EXPECT_EQ(con.pixel(3, 7), 0);
  EXPECT_EQ(con.pixel(4, 0), 6);
  EXPECT_EQ(con.pixel(5, 183), 9);
  EXPECT_EQ(con.pixel(6, 192), 10);
  // These are the 8 pixel lines of row 24 uncovered by the scroll, which must be blank and not a
  // copy of what was there. ASSERT stops at the first bad pixel instead of reporting up to 2560 of
  // them.
  for (int y = 184; y < 192; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(con.pixel(x, y), 0) << x << "," << y;
}

// The 43 characters wrap after 40, which scrolls once, and the line break scrolls again.
// Everything above the last row therefore moves up two text rows: "third" goes from row 3 to 1 and
// the pixel from y 100 to 84.
TEST_F(ConsoleTest, GraphicsLongLineOnRow24ScrollsTwice) {
  con.setGraphicsScreen();
  con.moveCursor(3, 1);
  con.printText("third", Form::Semicolon);
  con.moveCursor(25, 1);
  con.printText("last", Form::Semicolon);
  con.setPixel(7, 100, 2);
  con.setPixel(9, 195, 3);
  const std::string line = std::string(40, 'a') + "bcd";
  con.moveCursor(24, 1);
  con.printText(line, Form::LineBreak);
  EXPECT_EQ(row(1), "third");
  EXPECT_EQ(row(22), std::string(40, 'a'));
  EXPECT_EQ(row(23), "bcd");
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(row(25), "last");
  EXPECT_EQ(con.cursorRow(), 24);
  EXPECT_EQ(con.cursorColumn(), 1);
  EXPECT_EQ(con.pixel(7, 84), 2);
  EXPECT_EQ(con.pixel(9, 195), 3);
}

// Selecting graphics again must not count as a mode change, so a picture already drawn can be
// followed by text. The cursor stays as well, which puts "hi" in column 3.
TEST_F(ConsoleTest, GraphicsScreenAgainKeepsPortraitAndColour) {
  con.setGraphicsScreen();
  con.setPixel(160, 100, 6);
  con.setColour(14);
  con.moveCursor(20, 3);
  con.setGraphicsScreen();
  con.printText("hi", Form::Semicolon);
  EXPECT_EQ(con.pixel(160, 100), 6);
  EXPECT_EQ(row(20), "  hi");
  EXPECT_EQ(con.cell(20, 3).colour, 14);
}

// Colour is stored with each cell when it is printed, so a later colour change does not repaint
// older text.
TEST_F(ConsoleTest, PrintedCellsKeepTheirColour) {
  con.setColour(2);
  con.printText("a", Form::Semicolon);
  con.setColour(31);
  con.printText("b", Form::Semicolon);
  EXPECT_EQ(con.cell(1, 1).colour, 2);
  EXPECT_EQ(con.cell(1, 2).colour, 31);
}

// The tests ask only that the version grows, not by how much. A cursor move counts as a visible
// change even though no cell is altered.
TEST_F(ConsoleTest, VisibleChangesRaiseVersion) {
  uint64_t v = con.version();
  con.printText("a", Form::Semicolon);
  EXPECT_GT(con.version(), v);
  v = con.version();
  con.moveCursor(3, 3);
  EXPECT_GT(con.version(), v);
  v = con.version();
  con.clearScreen();
  EXPECT_GT(con.version(), v);
}

// ---- Refused values ---------------------------------------------------------

TEST_F(ConsoleTest, OutOfRangeValuesAreError5AndChangeNothing) {
  // Size, colour and cursor all differ from the defaults, so a refused call that reset or partly
  // applied something would be noticed.
  con.setTextScreen(40, 25);
  con.setColour(9);
  con.moveCursor(4, 7);
  // Column 41 is refused here although printing can leave the cursor there: that position marks a
  // wrap still to come and cannot be asked for. The size cases each pair one accepted dimension
  // with a bad one, so both must be checked before anything changes.
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"row 0", [&] { con.moveCursor(0, 1); }},
      {"row past last", [&] { con.moveCursor(26, 1); }},
      {"column 0", [&] { con.moveCursor(1, 0); }},
      {"column past end", [&] { con.moveCursor(1, 41); }},
      {"row only", [&] { con.moveCursor(26); }},
      {"text colour 32", [&] { con.setColour(32); }},
      {"negative colour", [&] { con.setColour(-1); }},
      {"text width", [&] { con.setTextScreen(60, 25); }},
      {"text height", [&] { con.setTextScreen(80, 24); }},
  };
  for (const auto& [name, f] : cases) {
    SCOPED_TRACE(name);
    expectError(err::kBadValue, f);
    EXPECT_EQ(con.columns(), 40);
    EXPECT_EQ(con.rows(), 25);
    EXPECT_EQ(con.textColour(), 9);
    EXPECT_EQ(con.cursorRow(), 4);
    EXPECT_EQ(con.cursorColumn(), 7);
  }
}

// Text mode accepts colours up to 31 and graphics up to 255. The limit has to follow the current
// mode, as 255 would be refused before the switch.
TEST_F(ConsoleTest, ColourRangeDependsOnMode) {
  con.setColour(31);
  EXPECT_EQ(con.textColour(), 31);
  con.setGraphicsScreen();
  con.setColour(255);
  EXPECT_EQ(con.textColour(), 255);
  expectError(err::kBadValue, [&] { con.setColour(256); });
}

// The last row is left out of scrolling but can still be reached by moving the cursor. Giving a
// row alone keeps the column, here 80.
TEST_F(ConsoleTest, CursorMayGoToLastRow) {
  con.setTextScreen(80, 50);
  con.moveCursor(50, 80);
  EXPECT_EQ(con.cursorRow(), 50);
  con.moveCursor(7);
  EXPECT_EQ(con.cursorRow(), 7);
  EXPECT_EQ(con.cursorColumn(), 80);
}

}  // namespace
}  // namespace woof::test
