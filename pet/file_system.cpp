#include "pet/file_system.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace woof {

namespace {

// Retries a call that a signal interrupted; folds errno into the result.
template <typename F>
auto posixCall(F f) -> decltype(f()) {
  for (;;) {
    auto r = f();
    if (r >= 0) return r;
    if (errno != EINTR) return -errno;
  }
}

}  // namespace

PosixFileSystem::PosixFileSystem(const std::string& base_dir) {
  base_ = ::open(base_dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (base_ < 0) throw std::system_error(errno, std::generic_category(), base_dir);
}

PosixFileSystem::~PosixFileSystem() {
  if (base_ != AT_FDCWD) ::close(base_);
}

int PosixFileSystem::open(const std::string& path, int flags, mode_t mode) {
  return posixCall([&] { return ::openat(base_, path.c_str(), flags | O_CLOEXEC, mode); });
}
ssize_t PosixFileSystem::read(int fd, void* buf, std::size_t n) {
  return posixCall([&] { return ::read(fd, buf, n); });
}
ssize_t PosixFileSystem::write(int fd, const void* buf, std::size_t n) {
  return posixCall([&] { return ::write(fd, buf, n); });
}
int PosixFileSystem::fsync(int fd) {
  return posixCall([&] { return ::fsync(fd); });
}
int PosixFileSystem::close(int fd) {
  // Never retried: on Linux the descriptor is gone even when close fails.
  return ::close(fd) == 0 ? 0 : -errno;
}
int PosixFileSystem::rename(const std::string& from, const std::string& to) {
  return posixCall([&] { return ::renameat(base_, from.c_str(), base_, to.c_str()); });
}
int PosixFileSystem::unlink(const std::string& path) {
  return posixCall([&] { return ::unlinkat(base_, path.c_str(), 0); });
}
int PosixFileSystem::stat(const std::string& path, struct stat& st) {
  return posixCall([&] { return ::fstatat(base_, path.c_str(), &st, 0); });
}
int PosixFileSystem::fstat(int fd, struct stat& st) {
  return posixCall([&] { return ::fstat(fd, &st); });
}
int PosixFileSystem::fchmod(int fd, mode_t mode) {
  return posixCall([&] { return ::fchmod(fd, mode); });
}

}  // namespace woof
