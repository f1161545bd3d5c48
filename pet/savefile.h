#pragma once
// The save file: the 50-byte image of Player, little-endian, field by field,
// no header, in a file named after the dog in the current directory.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/game.h"

namespace woof {

std::array<uint8_t, kPetRecordBytes> encodePet(const PetRecord& pet);
// A short image gives its bytes followed by zeros; bytes past 50 are ignored.
PetRecord decodePet(const uint8_t* bytes, std::size_t size);

// Write Player to / read Player from the file named by savefile. Every
// failure is thrown as a GameError with its number.
void savePet(Game& g);
void loadPet(Game& g);

}  // namespace woof
