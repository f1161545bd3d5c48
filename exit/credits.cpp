// The credits: centred white lines rolling up a tall text screen.
#include <string>

#include "core/screens.h"
#include "core/version.h"

namespace woof {

namespace {

struct CreditLine {
  int spaces;
  const char* text;
  int pauses;  // one-second pauses after the line
};

constexpr CreditLine kLines[] = {
    {36, "Credits", 1},
    {35, "For TBW's", 1},
    {33, kProgramName.data(), 1},
    {0, "", 1},
    {29, "Programmer & Designer:", 1},
    {34, "Quendrow", 1},
    {20, "", 1},
    {30, "Special Thanks to:", 1},
    {0, "", 1},
    {34, "Palmerick", 1},
    {33, "Sorrelind", 1},
    {34, "For research", 1},
    {0, "", 1},
    {30, "And for beta testing", 1},
    {34, "Palmerick", 1},
    {34, "Quendrow", 1},
    {31, "Quendrow(My Dad)", 2},
    {0, "", 0},
    {32, "This program has", 1},
    {26, "at least 1,300 lines of code.", 1},
    {0, "", 1},
    {31, "Finally thanks to ", 1},
    {33, "Nightquill", 1},
    {24, "for helping to fix file problems.", 1},
    {0, "", 1}, {0, "", 1}, {0, "", 1}, {0, "", 1}, {0, "", 1}, {0, "", 1},
    {0, "", 1}, {0, "", 1}, {0, "", 1}, {0, "", 1}, {0, "", 1},
    {0, "", 0},
};
static_assert(std::size(kLines) == 36);

}  // namespace

void credits(Game& g) {
  Console& c = g.console;
  c.clearScreen();
  c.setTextScreen(80, 43);
  c.setColour(Colour::White);
  c.moveCursor(40, 1);
  for (const CreditLine& line : kLines) {
    c.printText(std::string(line.spaces, ' ') + line.text, Form::LineBreak);
    // Two pauses rather than one of two seconds: a key cuts only one short.
    for (int i = 0; i < line.pauses; ++i) c.pause(1);
  }
}

}  // namespace woof
