#pragma once
// Every error number the game raises, what it means and the line the error
// handler shows for it.
#include <cstdint>
#include <span>
#include <string_view>

namespace woof {

struct ErrorInfo {
  int16_t number;
  std::string_view meaning;  // for people reading the code
  std::string_view message;  // the handler's line; empty: the general line
};

// The whole table, in number order.
std::span<const ErrorInfo> errorTable();

// The line the handler shows for a fatal error `number`.
std::string_view errorMessage(int16_t number);

// Not in the table above: hashing a password ran out of memory.
inline constexpr int16_t kOutOfMemory = 7;

}  // namespace woof
