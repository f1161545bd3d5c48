#pragma once
// What the player's games cut short left in the dogs' folder, removed once
// at the start of a game: a dog that is never loaded again would keep it
// for good otherwise.
#include "pet/file_system.h"

namespace woof {

// Reads the folder of `fs` once and, for each dog that has any, removes the
// player's own plain files that killed saves left (a new dog's, a new
// password's) and the player's lock files beyond one, each dog's under its
// lock. Never another user's file, a link, nor a journal (recovery's
// business). `fs` should not wait for a lock: a dog that another game
// holds, which may be mid-save, is skipped, as is one that cannot be swept
// for any other reason. Nothing is thrown or told: the game goes on as if
// the sweep had not been.
void sweepLeftovers(FileSystem& fs);

}  // namespace woof
