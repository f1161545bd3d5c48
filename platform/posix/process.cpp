// The program as a POSIX process.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/common/process.h"

namespace woof {

void prepareProcess() { std::signal(SIGXFSZ, SIG_IGN); }

bool defaultDogsFolder(std::string& dir) {
  dir.clear();  // where the game was started
  return true;
}

std::FILE* createPrivateFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    const int e = errno;
    ::close(fd);
    errno = e;
  }
  return file;
}

}  // namespace woof
