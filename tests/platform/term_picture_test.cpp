#include "platform/terminal/term_picture.h"

#include <gtest/gtest.h>

#include "console/portrait.h"
#include "tests/fake_frontend.h"

namespace woof {
namespace {

class TermPictureTest : public ::testing::Test {
 protected:
  test::FakeFrontend fe;
  Console console{fe};
  TermPicture pic;
};

TEST_F(TermPictureTest, TextScreensAreTheirCharactersInTheirColours) {
  console.setTextScreen(40, 25);
  console.setColour(14);
  console.moveCursor(3, 5);
  console.printText("\xb8\x01\x7f" "A", Form::Semicolon);
  console.setColour(20);  // blinking red shows as red
  console.printText("z", Form::LineBreak);
  layoutConsole(console, pic);
  ASSERT_EQ(pic.width, 40);
  ASSERT_EQ(pic.height, 25);
  EXPECT_EQ(pic.rowText(2), "    \u2555\u263a\u2302Az");
  EXPECT_EQ(pic.at(2, 4), (TermCell{U'\u2555', 14, 0}));
  EXPECT_EQ(pic.at(2, 8), (TermCell{U'z', 4, 0}));
  EXPECT_EQ(finalScreenText(console), "\n\n    \u2555\u263a\u2302Az\n");
}

// The status screen's layout: a frame, the portrait, menu and gauge lines.
TEST_F(TermPictureTest, GraphicsScreenShowsPictureInBlocksAndTextAsCharacters) {
  console.setGraphicsScreen();
  drawDog(console, 6, 1);
  console.setColour(15);
  console.drawBox(0, 0, 319, 199, 15);
  console.moveCursor(20, 2);
  console.printText("Money: $ 250    Age(in days):  12", Form::LineBreak);
  console.moveCursor(21, 2);
  console.printText("Happiness: 100% Hunger:   5%", Form::LineBreak);
  layoutConsole(console, pic);
  ASSERT_EQ(pic.width, 80);
  ASSERT_EQ(pic.height, 50);

  // Text on the upper line of its two, each run at its own column; the
  // spaces of a right-aligned number do not split a run.
  const std::string right_edge = "\u2590";
  EXPECT_EQ(pic.rowText(38), "\u258c Money: $ 250" + std::string(20, ' ') + "Age(in days):  12" +
                                 std::string(28, ' ') + right_edge);
  EXPECT_EQ(pic.rowText(40), "\u258c Happiness: 100% Hunger:   5%" + std::string(49, ' ') + right_edge);
  EXPECT_EQ(pic.at(38, 2).fg, 15);
  // No glyph pixels of the text below it.
  for (int col = 2; col < 68; ++col) EXPECT_EQ(pic.at(39, col).ch, U' ') << col;

  // The frame: white quadrants on black along every edge.
  EXPECT_EQ(pic.at(0, 0), (TermCell{U'\u259b', 15, 0}));
  EXPECT_EQ(pic.at(49, 79), (TermCell{U'\u259f', 15, 0}));
  EXPECT_EQ(pic.at(25, 0).fg, 15);
  // Coat colour fills the head; the irises show in the eye colour.
  EXPECT_EQ(pic.at(25, 50), (TermCell{U'\u2588', 6, 0}));
  bool iris = false;
  for (int row = 18; row <= 22; ++row)
    for (int col = 31; col <= 36; ++col) iris |= pic.at(row, col).fg == 1 || pic.at(row, col).bg == 1;
  EXPECT_TRUE(iris);
  EXPECT_EQ(finalScreenText(console).substr(0, 20 * 1), std::string(19, '\n') + " ");
}

TEST(NearestConsoleColour, PaletteBeyondTheSixteen) {
  EXPECT_EQ(nearestConsoleColour(4), 4);
  EXPECT_EQ(nearestConsoleColour(31), 15);  // the lightest grey
  EXPECT_EQ(nearestConsoleColour(16), 0);
}

}  // namespace
}  // namespace woof
