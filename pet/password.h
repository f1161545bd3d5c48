#pragma once
// A dog's password, kept only as a salted slow hash.
#include <string>
#include <string_view>

namespace woof {

// The hash of a typed password; the empty text for an empty password.
std::string hashPassword(std::string_view clear);
bool verifyPassword(const std::string& hash, std::string_view clear);

}  // namespace woof
