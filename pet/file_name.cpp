// Not built yet.
#include "pet/file_name.h"

namespace woof {

FileName formFileName(std::string_view) { return {"", 64}; }
bool isStorablePetName(std::string_view) { return true; }

}  // namespace woof
