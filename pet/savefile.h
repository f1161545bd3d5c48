#pragma once
// The save file: the 50-byte image of Player, little-endian, field by field,
// no header, in a file named after the dog in the current directory. A dog
// with a password also has a hidden file beside it holding the password's
// hash (".REX.password" next to "REX").
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/game.h"
#include "pet/file_system.h"
#include "pet/pet_errors.h"

namespace woof {

std::array<uint8_t, kPetRecordBytes> encodePet(const PetRecord& pet);
// A short image gives its bytes followed by zeros; bytes past 50 are ignored.
PetRecord decodePet(const uint8_t* bytes, std::size_t size);

// Write Player to / read Player from the file named by savefile, through
// g.files. Every failure is thrown as a GameError with its number.
//
// A save writes the 50 bytes in place, under the dog's lock that every
// game saving or loading the dog takes (pet/dog_lock.h; 70 when another
// holds it too long), and only into a file of the player's that nobody else
// may write (75 otherwise, naming the file and its owner).
// What it replaces (the record, and the password when that changes) is kept
// first in a journal beside the file (pet/journal.h), which a later save or
// load puts back if the save was cut short and the file is still the one it
// was written for; where no journal can be made the record is written in
// place all the same, but a password is never changed without one (the
// save stops first). The bytes after the first 50, the file's owner and
// links stay as they are, and so does its mode, but that a dog with a
// password gets a file only its owner may read. A dog that has no file yet is written whole
// under a hidden name and then given its own, so it appears whole or not at
// all. The dog's password file ends up holding g.password, or gone when that
// is empty: a password belongs to the dog that was given it. Side files of
// another user are ignored (pet/side_files.h). A load never creates a dog.
// Under the dog's lock, a save or load removes what the player's own saves
// cut short left beside it (pet/side_files.h).
void savePet(Game& g);
void loadPet(Game& g);

// The hash kept beside the save file that `savefile` names; nothing when
// the dog has no password file. A file others may write still counts, and
// `doubt` (when given) says why it is not to be trusted. Failures are
// thrown as a GameError.
std::optional<std::string> readPasswordHash(FileSystem& fs, std::string_view savefile,
                                            std::string* doubt = nullptr);

// The name of the password file for a save file path ("SUB/REX" gives
// "SUB/.REX.password").
std::string passwordFilePath(const std::string& save_path);

}  // namespace woof
