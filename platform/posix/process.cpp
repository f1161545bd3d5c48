// The program as a POSIX process.
#include <csignal>

#include "platform/common/process.h"

namespace woof {

void prepareProcess() { std::signal(SIGXFSZ, SIG_IGN); }

bool defaultDogsFolder(std::string& dir) {
  dir.clear();  // where the game was started
  return true;
}

}  // namespace woof
