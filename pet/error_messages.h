#pragma once
// The line the error handler shows for each error number.
#include <cstdint>
#include <string_view>

namespace woof {

// The line the handler shows for a fatal error `number`.
std::string_view errorMessage(int16_t number);

}  // namespace woof
