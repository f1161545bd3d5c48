// Work and toilet: two actions printed over the status screen, no menus.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/menu_keys.h"
#include "core/screens.h"

namespace woof {

namespace {

struct Job {
  const char* breed;
  const char* pay_line;
  const char* job_line;
  float pay;
};

constexpr Job kJobs[] = {
    {"Westie", "Pay is $200", "Job is Fashion Icon", 200},
    {"Labrador", "Pay is $400", "Job is Guide Dog", 400},
    // "German Shepard" kept as written: docs/behaviour.md.
    {"German Shepard", "Pay is $300", "Job is Guard Dog", 300},
};
// Any other breed, the empty one of a dog loaded from the title included.
constexpr Job kDefaultJob = {"", "Pay is $200", "Job is Fashion Icon", 200};

const Job& jobFor(const std::string& breed) {
  for (const Job& job : kJobs)
    if (breed == job.breed) return job;
  return kDefaultJob;
}

}  // namespace

Screen work(Game& g) {
  Console& c = g.console;
  c.clearScreen();
  if (g.Player.injury == 1) {
    c.printText("Your dog is injured you can't go to work", Form::LineBreak);
    c.pause(2);
    return Screen::MainLoop;
  }
  if (g.workwait >= 1) {
    c.printText("You can't work yet (", Form::Semicolon);
    c.printNumber(g.workwait, Form::Semicolon);
    c.printText(")", Form::LineBreak);
    c.pause(2);
    return Screen::MainLoop;
  }
  const Job& job = jobFor(g.breed);
  c.printText(job.pay_line, Form::LineBreak);
  c.printText(job.job_line, Form::LineBreak);
  const float pay = job.pay;
  c.printFormatted("Your dog had a good day at work and earned you $###", {pay}, Form::LineBreak);
  g.ticks = g.daylength;
  c.pause(4);
  g.workwait = 5;
  // A long career must not end the game: the pay that would pass the 16-bit
  // money is held at its largest value instead of overflowing.
  const long sum = g.Player.money + std::lround(pay);
  g.Player.money = static_cast<int16_t>(std::min<long>(sum, std::numeric_limits<int16_t>::max()));
  return Screen::MainLoop;
}

Screen toilet(Game& g) {
  Console& c = g.console;
  if (g.Player.bladder == 0) {
    c.printText("Your dog doesn't need the toilet", Form::LineBreak);
    c.pause(1);
    return Screen::MainLoop;
  }
  c.moveCursor(6, 2);
  c.setColour(Colour::Red);
  c.printText("Ahhhh...That's better.(Said your dog)", Form::LineBreak);
  c.pause(2);
  g.ticks = g.daylength;
  // The day tick empties the bladder at its very end, after its usual rise.
  g.relieved = 1;
  return Screen::MainLoop;
}

}  // namespace woof
