#include "core/screens.h"
#include "pet/file_name.h"
#include "pet/password.h"
#include "pet/savefile.h"

namespace woof {

Screen loadGame(Game& g) {
  Console& c = g.console;
  c.clearScreen();
  c.setTextScreen(80, 25);
  c.printText("Load Game", Form::LineBreak);
  c.printText("Please type in the name of the dog you want to load(it must exist)",
              Form::LineBreak);
  g.savefile = c.readLine("and press enter:");
  loadPet(g);
  // A password protects the dog, not the file name: the file just read may
  // have one, and so may the dog its record names, whose file every later
  // save writes (a copy of a protected dog under another name). Each there
  // is must be answered.
  // A password file that others may write still protects the dog: it is
  // asked for, and the player told why it is in doubt.
  std::string doubt;
  const auto tell = [&] {
    if (!doubt.empty()) g.file_problems.push_back(doubt);
  };
  const std::optional<std::string> file_hash = readPasswordHash(g.files, g.savefile, &doubt);
  tell();
  const FileName read_from = formFileName(g.savefile);
  g.savefile.assign(g.Player.name.begin(), g.Player.name.end());
  const FileName saves_to = formFileName(g.savefile);
  std::optional<std::string> dog_hash;
  if (saves_to.error == 0 && saves_to.path != read_from.path) {
    dog_hash = readPasswordHash(g.files, g.savefile, &doubt);
    tell();
  }

  if (!file_hash && !dog_hash) {
    // An unprotected dog loads without a question, and it must not take
    // over the password of a dog loaded or created earlier in this run.
    c.printText("Enter the password:", Form::Comma);
    c.printText("", Form::LineBreak);
    g.password.clear();
    return Screen::MainLoop;
  }
  // One question for each password that applies, the file's own first:
  // knowing them all loads the dog. A copy that carries its own copy of the
  // dog's password file asks for that password once.
  const std::optional<std::string>* const hashes[] = {&file_hash, &dog_hash};
  for (const std::optional<std::string>* hash : hashes) {
    if (!*hash || (hash == &dog_hash && dog_hash == file_hash)) continue;
    c.printText("Enter the password:", Form::Comma);
    std::string typed = c.readLine("", '*');
    const WipedOnExit wiped(typed);
    if (!verifyPassword(**hash, typed)) {
      c.printText("PASSWORD WRONG!!!", Form::LineBreak);
      c.pause(2);
      return Screen::Goodbye;
    }
  }
  // The password goes with the dog to the file its record names.
  g.password = dog_hash ? *dog_hash : *file_hash;
  return Screen::MainLoop;
}

}  // namespace woof
