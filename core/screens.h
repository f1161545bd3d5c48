#pragma once
// Every screen of the game. A screen is a plain function that takes the game
// and returns the screen that runs next; one dispatcher follows them, so play
// never piles up nested calls.
#include <cstdint>

#include "core/game.h"

namespace woof {

enum class Screen {
  Title,
  NewPetWizard,
  LoadGame,
  MainLoop,
  DayTick,
  Birthday,
  GameOver,
  Cupboard,
  Vet,
  PlayMenu,
  PetStore,
  Work,
  Toilet,
  OptionChanger,
  QuitMenu,
  SaveMenu,
  Goodbye,
  Restart,
  End,  // endProgram: the run is over
};

// core/
Screen titleScreen(Game& g);
Screen goodbye(Game& g);
Screen restartProgram(Game& g);
// pet/
Screen newPetWizard(Game& g);
Screen loadGame(Game& g);
Screen errorHandler(Game& g, int16_t number);
// loop/
Screen mainLoop(Game& g);
Screen dayTick(Game& g);
Screen birthday(Game& g);
Screen gameOver(Game& g);
// activities/
Screen cupboard(Game& g);
Screen vet(Game& g);
Screen playMenu(Game& g);
Screen petStore(Game& g);
Screen work(Game& g);
Screen toilet(Game& g);
Screen optionChanger(Game& g);
// exit/
Screen quitMenu(Game& g);
Screen saveMenu(Game& g);

// Ordinary calls that return to their caller.
void showStatus(Game& g);  // loop/
void credits(Game& g);     // exit/

// Runs screens from `first` until endProgram. A GameError thrown by a screen
// abandons it and the error handler runs next. Other exceptions (such as a
// test script running out) pass through.
void runGame(Game& g, Screen first = Screen::Title);

}  // namespace woof
