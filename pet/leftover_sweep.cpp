#include "pet/leftover_sweep.h"

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "console/game_error.h"
#include "pet/dog_lock.h"
#include "pet/file_name.h"
#include "pet/side_files.h"

namespace woof {

namespace {

struct Found {
  int leftovers = 0;
  int locks = 0;
};

// The dog a name of the folder goes with when it is a killed save's file or
// a lock file (".REX.new.9f3a0c" goes with "REX"), else "". A save name is
// upper case, so the dog's part ends at the first dot before a lower-case
// letter: ".REX.journal.new" is REX's journal, never a dog's new file.
std::string dogOf(const std::string& name, Found& found) {
  if (name.size() < 2 || name[0] != '.') return {};
  std::size_t end = name.find('.', 1);
  while (end != std::string::npos &&
         !(end + 1 < name.size() && std::islower(static_cast<unsigned char>(name[end + 1]))))
    end = name.find('.', end + 1);
  if (end == std::string::npos || end == 1) return {};
  // Only a name the game saves under ("REX", "REX.DAT"): the player's
  // ".rex.new" or ".X..new" is no file of the game's.
  const std::string dog = name.substr(1, end - 1);
  if (const FileName f = formFileName(dog); f.error != 0 || f.path != dog) return {};
  const Target t = targetOf(dog);
  if (isSideName(t, SideKind::NewDog, name) || isSideName(t, SideKind::PasswordTemp, name))
    ++found.leftovers;
  else if (isSideName(t, SideKind::Lock, name))
    ++found.locks;
  else
    return {};
  return t.name;
}

}  // namespace

void sweepLeftovers(FileSystem& fs) {
  std::vector<std::string> names;
  if (fs.list("", names) < 0) return;
  std::map<std::string, Found> dogs;
  for (const std::string& name : names) {
    Found one;
    if (const std::string dog = dogOf(name, one); !dog.empty()) {
      dogs[dog].leftovers += one.leftovers;
      dogs[dog].locks += one.locks;
    }
  }
  const std::string player = fs.user();
  for (const auto& [dog, found] : dogs) {
    // Most dogs have their one lock file and nothing else: not even locked.
    if (found.leftovers == 0 && found.locks < 2) continue;
    const Target t = targetOf(dog);
    // Another user's dog is never locked by the player's lock files.
    if (dogOwner(fs, t.path) != player) continue;
    try {
      DogLock lock(fs);
      if (!lock.take(t)) continue;
      removeLeftovers(fs, t, lock.names());
      lock.pruneExtra(t);
    } catch (const GameError&) {
      // Held by another game, or a file that cannot be looked at or
      // removed: left for the dog's next load.
    }
  }
}

}  // namespace woof
