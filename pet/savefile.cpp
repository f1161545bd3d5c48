// Not built yet.
#include "pet/savefile.h"

namespace woof {

std::array<uint8_t, kPetRecordBytes> encodePet(const PetRecord&) { return {}; }
PetRecord decodePet(const uint8_t*, std::size_t) { return {}; }
void savePet(Game&) { throw GameError(err::kBadValue); }
void loadPet(Game&) { throw GameError(err::kBadValue); }

}  // namespace woof
