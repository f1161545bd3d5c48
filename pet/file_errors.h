#pragma once
// What the system reports for a file call, turned into the game's numbers.
#include <cstdint>
#include <string>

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

// Why a call failed, in a few words for the player ("a link", "locked by
// another game").
std::string fileErrorReason(int error);

// Throws the GameError for a call on `path` that failed with
// `negative_errno`, naming the file and the reason.
[[noreturn]] void throwFileError(int negative_errno, FileStep step, const std::string& path);
// The same for a failure the game found itself.
[[noreturn]] void throwFileProblem(int16_t number, const std::string& path, const std::string& reason);

}  // namespace woof
