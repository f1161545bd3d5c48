#pragma once
// A line the program tells on standard error begins with its command's name,
// as every command's does: tell(std::cerr) << "cannot ..." << "\n".
#include <ostream>

#include "core/version.h"

namespace woof {

inline std::ostream& tell(std::ostream& err) { return err << kCommandName << ": "; }

}  // namespace woof
