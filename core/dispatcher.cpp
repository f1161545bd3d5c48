#include "core/screens.h"

#include <optional>
#include <string>

#include "pet/savefile.h"

namespace woof {

namespace {

Screen runScreen(Game& g, Screen s) {
  switch (s) {
    case Screen::Title: return titleScreen(g);
    case Screen::NewPetWizard: return newPetWizard(g);
    case Screen::LoadGame: return loadGame(g);
    case Screen::MainLoop: return mainLoop(g);
    case Screen::DayTick: return dayTick(g);
    case Screen::Birthday: return birthday(g);
    case Screen::GameOver: return gameOver(g);
    case Screen::Cupboard: return cupboard(g);
    case Screen::Vet: return vet(g);
    case Screen::PlayMenu: return playMenu(g);
    case Screen::PetStore: return petStore(g);
    case Screen::Work: return work(g);
    case Screen::Toilet: return toilet(g);
    case Screen::OptionChanger: return optionChanger(g);
    case Screen::QuitMenu: return quitMenu(g);
    case Screen::SaveMenu: return saveMenu(g);
    case Screen::Goodbye: return goodbye(g);
    case Screen::Restart: return restartProgram(g);
    case Screen::End: break;
  }
  return Screen::End;
}

}  // namespace

void runGame(Game& g, Screen first) {
  // A front end closed at the player's word asks first while something
  // would be lost, and may save once the dog is made (its screen reached:
  // a dog half made is never written); never after the game is over.
  bool made = false;
  struct Asking {
    Asking(Game& game, const bool& made) : c(game.console) {
      c.setLeaveQuestion([&game, &made] { return Console::LeaveQuestion{whatLeavingLoses(game, made), made}; },
                         [&game, &made]() -> std::string {
                           if (!made) return "the dog is not made yet";
                           try {
                             savePet(game);
                             return "";
                           } catch (const GameError& e) {
                             const std::string why = "error " + std::to_string(e.number()) +
                                                     (e.detail().empty() ? "" : ": " + e.detail());
                             game.file_problems.push_back(why);
                             return why;
                           }
                         });
    }
    ~Asking() { c.setLeaveQuestion({}, {}); }
    Console& c;
  } asking(g, made);
  Screen next = first;
  std::optional<int16_t> failed;
  while (failed || next != Screen::End) {
    try {
      if (failed) {
        const int16_t number = *failed;
        failed.reset();
        next = errorHandler(g, number);
      } else {
        if (next == Screen::MainLoop) made = true;
        if (next == Screen::Title || next == Screen::NewPetWizard || next == Screen::LoadGame) made = false;
        next = runScreen(g, next);
      }
    } catch (const GameError& e) {
      // Also a failure inside the handler (its own save): it enters the
      // handler again with the new number.
      failed = e.number();
      if (!e.detail().empty())
        g.file_problems.push_back("error " + std::to_string(e.number()) + ": " + e.detail());
    }
  }
}

}  // namespace woof
