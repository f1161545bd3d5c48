#pragma once
// What only the Windows side of the file seam knows, for the Windows files
// that need it too (pet/file_system_windows.cpp).
#include <string>

namespace woof {

// Whether Windows would take `part` (one name, no separators) for a device
// (CON, NUL, COM1...) or change it (a trailing dot or space), or forbids a
// character in it.
bool windowsRefusesName(const std::string& part);

}  // namespace woof
