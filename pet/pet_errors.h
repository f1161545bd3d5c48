#pragma once
// Error numbers raised by pet/ alone: the save and load code and the
// password hash. The console's own numbers are in console/game_error.h; the
// handler's line for every number is in pet/error_messages.cpp.
#include <cstdint>

#include "console/game_error.h"

namespace woof::err {

inline constexpr int16_t kOutOfMemory = 7;  // hashing a password found no memory
inline constexpr int16_t kBadFileName = 52;   // empty file name
inline constexpr int16_t kFileNotFound = 53;  // loading a dog that has no file
inline constexpr int16_t kFileAlreadyOpen = 55;
inline constexpr int16_t kDeviceIo = 57;
inline constexpr int16_t kDiskFull = 61;
inline constexpr int16_t kBadFileNameChars = 64;
inline constexpr int16_t kTooManyFiles = 67;
inline constexpr int16_t kDeviceUnavailable = 68;
inline constexpr int16_t kPermissionDenied = 70;
inline constexpr int16_t kPathFileAccess = 75;
inline constexpr int16_t kPathNotFound = 76;

}  // namespace woof::err
