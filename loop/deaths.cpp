#include "loop/deaths.h"

#include <string_view>

namespace woof {

namespace {
// How long each birthday flash stays before the next one.
constexpr Micros kFlashUs = 50000;
}  // namespace

std::optional<Screen> checkDeaths(Game& g) {
  Console& c = g.console;
  PetRecord& p = g.Player;
  if (p.bladder == 100) {
    c.clearScreen();
    c.printText(std::string_view(p.name.data(), p.name.size()), Form::Semicolon);
    c.printText("'s bladdder has exploded", Form::LineBreak);
    if (p.money >= 1000) {
      c.printText("But because you had at least $1,000, the vet saved your dog", Form::LineBreak);
      sub16(p.money, 1000);
      p.bladder = 0;
      p.health = 100;
      // The rescue costs a day: the next tick follows at the first idle poll.
      g.ticks = g.daylength;
      c.pause(2);
      return Screen::MainLoop;
    }
    c.printText("But because you can't afford the vet you dog died.", Form::LineBreak);
    c.pause(1);
    return Screen::GameOver;
  }
  // Exactly 0: health that jumps past 0 into the negatives does not kill.
  if (p.health == 0) {
    c.printText("Your dog has died.", Form::LineBreak);
    c.pause(1);
    return Screen::GameOver;
  }
  if (p.hunger >= 100) {
    // Kept as written (typo included): docs/behaviour.md.
    c.printText("Your dog has died off hunger.", Form::LineBreak);
    c.pause(1);
    return Screen::GameOver;
  }
  return std::nullopt;
}

Screen gameOver(Game& g) {
  Console& c = g.console;
  // Already the status screen's mode, so the picture and the cursor stay.
  c.setGraphicsScreen();
  // Kept as written (typo included): docs/behaviour.md.
  c.printText("Unfornatly your dog has had no children so ", Form::LineBreak);
  c.moveCursor(12, 15);
  c.setColour(Colour::Red);
  c.printText("GAME OVER", Form::LineBreak);
  return Screen::End;
}

Screen birthday(Game& g) {
  Console& c = g.console;
  c.setTextScreen(80, 50);
  const float years = static_cast<float>(g.Player.age) / 100.0f;
  for (int flash = 1; flash <= 10; ++flash) {
    // One of the seven colours from blue to light grey.
    const int colour = colourCode(Colour::Blue) + static_cast<int>(c.randomUnit() * 7.0f);
    c.moveCursor(24, 35);
    c.setColour(colour);
    c.printText("HAPPY BIRTHDAY", Form::LineBreak);
    c.moveCursor(25, 35);
    c.printFormatted("You are # years old.", {years}, Form::LineBreak);
    // Long enough to see each flash; keys pressed meanwhile stay buffered.
    c.delay(kFlashUs);
  }
  // The error handler's branch for 0 saves the dog and restarts the program.
  throw GameError(err::kBirthday);
}

}  // namespace woof
