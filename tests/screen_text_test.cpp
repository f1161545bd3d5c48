/*
 * Draws on a console over a fake front end and checks the dump: a mode and size line, then one
 * line per row.
 */
#include <gtest/gtest.h>

#include "console/screen_text.h"
#include "tests/fake_frontend.h"

namespace woof {
namespace {

TEST(ScreenText, ModeSizeAndRowsInUtf8) {
  test::FakeFrontend fe;
  Console c(fe);
  c.setTextScreen(40, 25);
  c.moveCursor(2, 3);
  c.printText("Caf\xB8 end  ", Form::LineBreak);  // trailing spaces go
  c.moveCursor(24, 40);
  c.printText("!", Form::Semicolon);  // the last column of the last scrolling row
  const std::string text = screenText(c);
  // Byte B8 becomes U+2555, three bytes in UTF-8.
  std::string expected = "text 40x25\n\n  Caf\xE2\x95\x95 end\n";
  for (int row = 3; row <= 23; ++row) expected += "\n";
  // Column 40 leaves 39 blanks before the mark; the second newline is empty row 25.
  expected += std::string(39, ' ') + "!\n\n";
  EXPECT_EQ(text, expected);
  EXPECT_EQ(screenRow(c, 2), "  Caf\xE2\x95\x95 end");
  EXPECT_EQ(screenRow(c, 1), "");

  c.setGraphicsScreen();
  c.printText("Hi", Form::LineBreak);
  EXPECT_EQ(screenText(c).substr(0, 15), "graphics 40x25\n");
  EXPECT_EQ(screenRow(c, 1), "Hi");
}

}  // namespace
}  // namespace woof
