#pragma once
// What the system reports for a file call, turned into the game's numbers.
#include <cstdint>

#include "pet/pet_errors.h"

namespace woof {

// The step of a save or load that failed; a few errors mean different
// things at different steps.
enum class FileStep : uint8_t {
  Directory,  // looking up the directory part of the name
  Load,       // opening the save file to read it
  Open,       // opening any other existing file
  Create,     // creating a new file
  Transfer,   // reading, writing, flushing or closing
  Rename,     // putting the new file in place
  Remove,     // removing a file
};

// `error` is a positive errno value.
int16_t fileErrorNumber(int error, FileStep step);

}  // namespace woof
