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
  // With a line for the player's terminal saying what failed and why
  // ("REX: locked by another game").
  GameError(int16_t number, std::string detail)
      : std::runtime_error("game error " + std::to_string(number)),
        number_(number),
        detail_(std::move(detail)) {}
  int16_t number() const { return number_; }
  const std::string& detail() const { return detail_; }

 private:
  int16_t number_;
  std::string detail_;
};

// Error numbers that the console and the game's rules raise; the save code's
// own are in pet/pet_errors.h, every message with the handler.
namespace err {
inline constexpr int16_t kBirthday = 0;       // not a failure: the end of a birthday
inline constexpr int16_t kBadValue = 5;       // console given a value it cannot take
inline constexpr int16_t kOverflow = 6;       // 16-bit integer overflow
inline constexpr int16_t kTypeMismatch = 13;  // a text in a numeric format field
}  // namespace err

}  // namespace woof
