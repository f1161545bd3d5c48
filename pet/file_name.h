#pragma once
// How a dog's name becomes the name of its save file.
#include <cstdint>
#include <string>
#include <string_view>

#include "pet/pet_errors.h"

namespace woof {

struct FileName {
  std::string path;   // relative to the current directory; empty on error
  int16_t error = 0;  // 0, or the error number the name gives
};

// The name rules in their order (empty, upper case, trailing spaces, bad
// characters, 8.3, directories), confined to the current directory.
FileName formFileName(std::string_view savefile);

// Whether the wizard may accept this trimmed name: it must name a save file
// in the current directory itself.
bool isStorablePetName(std::string_view name);

}  // namespace woof
