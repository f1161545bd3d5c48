#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "core/portrait.h"
#include "core/looks.h"
#include "core/menu_keys.h"
#include "core/screens.h"
#include "pet/file_name.h"
#include "pet/password.h"

namespace woof {

namespace {

// "German Shepard" kept as written: docs/behaviour.md.
constexpr std::array<const char*, 3> kBreeds = {"Westie", "Labrador", "German Shepard"};

// The menu choice a key picks among `count`: 0 for none.
int choiceOf(const std::string& key, int count) {
  if (key.size() != 1 || key[0] < '1' || key[0] >= '1' + count) return 0;
  return key[0] - '0';
}

std::string_view trimSpaces(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

enum class Step { Breed, Name, Confirm };

// Steps 1 to 3 on one screen: breed, coat and eye colour. False when a key
// outside a menu sends the player back to the breed question.
bool askLooks(Game& g) {
  Console& c = g.console;
  c.setTextScreen(80, 50);
  c.clearScreen();
  c.moveCursor(20, 1);
  c.printText("Type the wrong character to start again", Form::LineBreak);
  c.moveCursor(1, 1);
  // Kept as written (typo included): docs/behaviour.md.
  c.printText("Create a new charater.", Form::LineBreak);
  c.printText("Type of Dog: (1)Westie", Form::LineBreak);
  c.printText("             (2)Labrador", Form::LineBreak);
  c.printText("             (3)German Shepard", Form::LineBreak);
  const int breed = choiceOf(waitKey(c), 3);
  if (breed == 0) return false;
  g.breed = kBreeds[breed - 1];
  // The choice is shown again in green over its own menu word.
  c.moveCursor(1 + breed, 17);
  c.setColour(Colour::Green);
  c.printText(g.breed, Form::LineBreak);

  c.moveCursor(5, 1);
  c.setColour(Colour::White);
  c.printText("Now, choose a colour: (1)Black", Form::LineBreak);
  c.printText("                      (2)White", Form::LineBreak);
  c.printText("                      (3)Blonde", Form::LineBreak);
  c.printText("                      (4)Purple", Form::LineBreak);
  c.printText("                      (5)Brown", Form::LineBreak);
  const int coat = choiceOf(waitKey(c), 5);
  if (coat == 0) return false;
  c.moveCursor(4 + coat, 26);
  c.setColour(Colour::Green);
  c.printText(kCoats[coat - 1].word, Form::LineBreak);
  g.colour = kCoats[coat - 1].word;
  g.Player.hair = kCoats[coat - 1].code();

  c.setColour(Colour::White);
  c.moveCursor(10, 1);
  c.printText("Eye Colour: (1)Dark Blue (4)Black", Form::LineBreak);
  c.printText("            (2)Light Blue(5)Brown", Form::LineBreak);
  c.printText("            (3)Red", Form::LineBreak);
  const int eyes = choiceOf(waitKey(c), 5);
  if (eyes == 0) return false;
  g.eyecolour = kEyes[eyes - 1].word;
  g.Player.eyes = kEyes[eyes - 1].code();
  return true;
}

// Steps 4 to 7 on a second screen: name, sex, auto-save and password. False
// when the name is refused or a key outside a menu asks for the name again.
bool askName(Game& g) {
  Console& c = g.console;
  c.setTextScreen(80, 50);
  c.clearScreen();
  c.printText(
      // Kept as written (typo included): docs/behaviour.md.
      "Finally, what will you name you dog (Note: dogs name can't be longer than 8 letters.)",
      Form::LineBreak);
  const std::string typed = c.readLine("Name(and then press enter):");
  const std::string_view name = trimSpaces(typed);
  // A name that cannot name its save file would only fail at the first save.
  if (name.size() > 8 || !isStorablePetName(name)) return false;
  g.Player.name.fill(' ');
  std::copy(name.begin(), name.end(), g.Player.name.begin());
  if (name == "injury") g.Player.injury = 1;
  if (name == "aged") g.Player.age = 98;
  g.savefile.assign(g.Player.name.data(), g.Player.name.size());

  c.printText("Is it a male or female (M/F)", Form::LineBreak);
  const std::string sex = upperKey(waitKey(c));
  if (sex == "M")
    g.sex = "Male";
  else if (sex == "F")
    g.sex = "Female";
  else
    return false;

  c.printText("Do you want AutoSave", Form::Semicolon);
  c.printText(std::string(1, kBoxCorner), Form::Semicolon);
  c.printText(" to be on(Y/N). This makes the game automatically save.", Form::LineBreak);
  const std::string autosave = lowerKey(waitKey(c));
  if (autosave == "y")
    g.Player.autosave = 1;
  else if (autosave == "n")
    g.Player.autosave = 0;
  else
    return false;

  std::string password =
      c.readLine("Finally please enter a password(It can be left blank)and then press enter:", '*');
  const WipedOnExit wiped(password);
  g.password = hashPassword(password);
  return true;
}

// Step 8 on the graphics screen. The answer key, lower-cased.
std::string confirm(Game& g) {
  Console& c = g.console;
  c.clearScreen();
  c.setGraphicsScreen();
  c.setColour(Colour::White);
  for (std::string_view piece :
       {std::string_view("So you want a "), std::string_view(g.sex), std::string_view(" "),
        std::string_view(g.colour), std::string_view(" "), std::string_view(g.breed),
        std::string_view(" called "), std::string_view(g.Player.name.data(), g.Player.name.size()),
        std::string_view(" with "), std::string_view(g.eyecolour)})
    c.printText(piece, Form::Semicolon);
  c.printText(" eyes.", Form::LineBreak);
  c.printText("Picture:", Form::LineBreak);
  drawDog(c, g.Player.hair, g.Player.eyes, g.breed);

  PetRecord& p = g.Player;
  p.happiness = 100;
  p.hunger = 0;
  p.loneliness = 0;
  p.health = 100;
  p.bladder = 0;
  g.dogfood = 2;
  g.treats = 1;
  g.bones = 1;

  c.moveCursor(23);
  c.printText("Y/N", Form::LineBreak);
  return lowerKey(waitKey(c));
}

}  // namespace

// The steps loop inside this one screen; going back keeps every earlier
// answer until a new one replaces it.
Screen newPetWizard(Game& g) {
  Step step = Step::Breed;
  for (;;) {
    switch (step) {
      case Step::Breed:
        if (askLooks(g)) step = Step::Name;
        break;
      case Step::Name:
        if (askName(g)) step = Step::Confirm;
        break;
      case Step::Confirm: {
        const std::string answer = confirm(g);
        if (answer == "y") {
          g.Player.money = 500;
          return Screen::MainLoop;
        }
        if (answer == "n") step = Step::Breed;
        break;
      }
    }
  }
}

}  // namespace woof
