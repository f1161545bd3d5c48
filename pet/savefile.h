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

// Write Player to / read Player from the file named by savefile. Every
// failure is thrown as a GameError with its number.
//
// A save replaces the file whole or not at all: the new image goes to a
// temporary file that is flushed and renamed over the old one, keeping the
// old file's bytes after the first 50 and its permission bits. It also
// writes the password file when g.password holds a hash, and removes a stale
// one when it does not. A load never creates a file.
void savePet(Game& g);
void loadPet(Game& g);

// The hash kept beside the save file that `savefile` names; nothing when
// the dog has no password file. Failures are thrown as a GameError.
std::optional<std::string> readPasswordHash(FileSystem& fs, std::string_view savefile);

// The name of the password file for a save file path ("SUB/REX" gives
// "SUB/.REX.password").
std::string passwordFilePath(const std::string& save_path);

}  // namespace woof
