// The program as a POSIX process.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/common/process.h"

namespace woof {

// Keeps the process and its standard streams in order for the game. With SIGXFSZ ignored, a write
// past the file size limit fails with EFBIG instead of ending the program.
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
    // close may change errno, and the caller should still find fdopen's reason there.
    const int e = errno;
    ::close(fd);
    errno = e;
  }
  return file;
}

QuietStderr::QuietStderr(bool on) {
  if (!on) return;
  saved_ = ::dup(STDERR_FILENO);
  const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  // Without a saved copy stderr stays as it is, since the destructor could not restore it.
  if (saved_ >= 0 && null_fd >= 0) ::dup2(null_fd, STDERR_FILENO);
  if (null_fd >= 0) ::close(null_fd);
}

QuietStderr::~QuietStderr() {
  if (saved_ < 0) return;
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
}

}  // namespace woof
