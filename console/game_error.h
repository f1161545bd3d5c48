#pragma once
// A numbered error of the game. Thrown wherever a failure happens; it
// abandons the running screen and the dispatcher hands the number to the
// error handler. Nothing ever catches it to carry on at the failing point.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace woof {

class GameError : public std::runtime_error {
 public:
  explicit GameError(int16_t number)
      : std::runtime_error("game error " + std::to_string(number)), number_(number) {}
  int16_t number() const { return number_; }

 private:
  int16_t number_;
};

// Error numbers raised by the game (their messages live with the handler).
namespace err {
inline constexpr int16_t kBirthday = 0;       // not a failure: the end of a birthday
inline constexpr int16_t kBadValue = 5;       // console given a value it cannot take
inline constexpr int16_t kOverflow = 6;       // 16-bit integer overflow
inline constexpr int16_t kTypeMismatch = 13;  // a text in a numeric format field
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
}  // namespace err

}  // namespace woof
