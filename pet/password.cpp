// Not built yet.
#include "pet/password.h"

namespace woof {

std::string hashPassword(std::string_view clear) { return clear.empty() ? "" : "unhashed"; }
bool verifyPassword(const std::string&, std::string_view) { return false; }

}  // namespace woof
