#include "pet/error_messages.h"

#include <array>

#include "pet/pet_errors.h"

namespace woof {

namespace {

// Every number the game raises, what it means and its line.
struct ErrorInfo {
  int16_t number;
  std::string_view meaning;  // for people reading the code
  std::string_view message;  // the handler's line; empty: the general line
};

// Kept as written (typo included): docs/behaviour.md.
constexpr std::string_view kGeneral = "Sorry, an unexcepted fatal error has occured, goodbye.";
constexpr std::string_view kNoDog = "Probably you have tried to load a dog that doesn't exist.";

// The array's size is deduced from the rows, so adding one needs no count changed. Leave the
// message empty to get the general line.
constexpr std::array kErrors = {
    ErrorInfo{err::kBirthday, "no error: the end of a birthday", ""},
    ErrorInfo{err::kBadValue, "a console operation was given a value it cannot take",
              // Kept as written (typo included): docs/behaviour.md.
              "Sorry, there was a problem with one or more of the varibles, please report and  "
              "say which part of the game you where in"},
    ErrorInfo{err::kOverflow, "16-bit integer overflow", ""},
    ErrorInfo{err::kOutOfMemory, "out of memory", ""},
    ErrorInfo{err::kTypeMismatch, "a text in a numeric format field", ""},
    ErrorInfo{err::kBadFileName, "empty file name", ""},
    ErrorInfo{err::kFileNotFound, "no save file of that name", kNoDog},
    ErrorInfo{err::kFileAlreadyOpen, "file already open", kNoDog},
    ErrorInfo{err::kDeviceIo, "device input/output error", ""},
    ErrorInfo{err::kDiskFull, "disk full", ""},
    ErrorInfo{err::kBadFileNameChars, "bad file name", ""},
    ErrorInfo{err::kTooManyFiles, "no file handle or directory room left", ""},
    ErrorInfo{err::kDeviceUnavailable, "the current directory cannot be read", ""},
    ErrorInfo{err::kPermissionDenied, "locked or in use by another program",
              // Kept as written (typo included): docs/behaviour.md.
              "Permission was denied during a loading or saving sequnce, please the savefile "
              "isn't currently being used by any other program."},
    ErrorInfo{err::kPathFileAccess, "access refused", ""},
    ErrorInfo{err::kPathNotFound, "directory not found", "Directory error please report"},
};

}  // namespace

// The result views a string literal, so it stays valid for the whole run and the caller frees
// nothing.
std::string_view errorMessage(int16_t number) {
  // A row with an empty message does not stop the scan: kOverflow finds its row, runs on to the
  // end and gets kGeneral.
  for (const ErrorInfo& e : kErrors)
    if (e.number == number && !e.message.empty()) return e.message;
  return kGeneral;
}

}  // namespace woof
