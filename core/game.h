#pragma once
// The whole state of a run: the pet record, the game variables under their
// own names, the one console and the file system the saves go to. Owned by
// main for the whole run; screens take it by reference and return the
// screen that runs next.
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/pet_record.h"

namespace woof {

class FileSystem;  // pet/file_system.h

// Everything restartProgram puts back to its initial value.
struct GameVariables {
  PetRecord Player{};
  float daylength = 0;
  float ticks = 0;
  float workwait = 0;
  float dogfood = 0;
  float bones = 0;
  float treats = 0;
  float icecream = 0;
  float happybonus = 0;
  float injurydrain = 0;
  float relieved = 0;
  std::string breed;
  std::string colour;
  std::string eyecolour;
  std::string sex;
  // The dog's password as a salted slow hash; empty when it has none. The
  // clear text is never kept.
  std::string password;
  std::string savefile;
  int16_t errnum = 0;
  // The record as the dog's last save or load in this run left it; none
  // before either. Not part of the game's state: what differs from it is
  // what leaving now would lose.
  std::optional<PetRecord> kept;
};

// Whether a dog is named (being made, loaded or played) whose record is not
// the one its save or load left, so leaving would lose something. (The
// password never changes once the dog is made.)
inline bool hasUnsavedChanges(const GameVariables& g) {
  return !g.savefile.empty() && g.kept != g.Player;
}

// What leaving now would lose, as the question before a window closes
// says it; "" when nothing would be lost. `made`: the dog is made and in
// play (its screen has shown), so it can be saved now.
inline std::string whatLeavingLoses(const GameVariables& g, bool made) {
  if (!hasUnsavedChanges(g)) return "";
  std::string name = g.savefile;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) name = "Your dog";
  if (!made) return name + " has not been saved:\nleaving now loses it.";
  return g.kept ? name + " has changes since its last save:\nleaving now loses them."
                : name + " has not been saved yet:\nleaving now loses it.";
}

struct Game : GameVariables {
  Game(Console& c, FileSystem& fs) : console(c), files(fs) {}
  Console& console;
  FileSystem& files;
  // What failed and why, for each file error the handler showed ("error 75:
  // REX: a link, which the game never follows"): the window and terminal
  // print these on standard error once the game has ended.
  std::vector<std::string> file_problems;

  // Every game variable and the record back to its initial value. The
  // console, and with it the random generator, carries on.
  void resetVariables() { static_cast<GameVariables&>(*this) = GameVariables{}; }
};

inline constexpr float kDayLength = 400000.0f;

}  // namespace woof
