#pragma once
// A dog's password, kept only as a salted slow hash.
#include <string>
#include <string_view>

namespace woof {

// The hash of a typed password; the empty text for an empty password.
std::string hashPassword(std::string_view clear);
bool verifyPassword(const std::string& hash, std::string_view clear);

// Wipes a typed password when it goes out of scope, also when a failure
// unwinds past it.
class WipedOnExit {
 public:
  explicit WipedOnExit(std::string& clear) : clear_(clear) {}
  ~WipedOnExit();
  WipedOnExit(const WipedOnExit&) = delete;
  WipedOnExit& operator=(const WipedOnExit&) = delete;

 private:
  std::string& clear_;
};

}  // namespace woof
