#pragma once
// The lock that every game of the player takes for the whole of a save or
// load of a dog, so that two games of the same dog take turns.
//
// It is a lock on a file beside the dog (".REX.lock") that only the player
// can open, private from its first moment: a lock on the dog's own file
// could be taken, and held for ever, by anyone who may read the dog. When
// another user holds that name, the game makes one under a random name
// (pet/side_files.h). Every game locks each of the player's lock files of
// the dog, in name order, then reads the folder again: were there one it
// does not hold, or one gone since, it lets go and begins again. Of two
// games holding their locks, the later one to read the folder saw the
// other's file and so waited for it: they never both hold the dog.
#include <string>
#include <vector>

#include "pet/file_system.h"
#include "pet/side_files.h"

namespace woof {

class DogLock {
 public:
  explicit DogLock(FileSystem& fs) : fs_(fs) {}
  ~DogLock() { release(); }
  DogLock(const DogLock&) = delete;
  DogLock& operator=(const DogLock&) = delete;

  // Takes the lock of the player's dog at `t`. False when no lock file can
  // be made there (a folder the player may not write, a full or read-only
  // disk): the caller then locks the dog's own file, as the only way left.
  // Throws 70 when another game holds the dog too long.
  bool take(const Target& t);
  // The names in the dog's folder once the lock was held: the player's side
  // files of the dog among them stay as they are until it is released.
  const std::vector<std::string>& names() const { return names_; }
  // While held: removes the player's lock files of the dog at `t` beyond
  // the first in name order (random names pile up while another user holds
  // the usual one). Each was held by this game, so no other game holds it,
  // and a game waiting for one finds it gone and begins again.
  void pruneExtra(const Target& t);
  void release();

 private:
  FileSystem& fs_;
  std::vector<int> held_;
  std::vector<std::string> names_;
};

}  // namespace woof
