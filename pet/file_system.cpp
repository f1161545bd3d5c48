/*
 * Carries out file calls on a POSIX system, below one base directory. Calls that take a path first
 * have parentOf walk to the directory holding the last part, then act on that part there, through
 * inParent or, for a rename with its two walks, directly. Calls that take a descriptor go straight
 * to the system. Failures come back as -errno. base_ stays open for the object's life, while a
 * descriptor opened by a walk is closed before the call returns.
 */
#include "pet/file_system.h"

#include <sys/file.h>
#include <time.h>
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
    // errno is read at once, before another call can change it: -1 with errno ENOENT reaches the
    // caller as -ENOENT.
    if (errno != EINTR) return -errno;
  }
}

// The empty part stands for a leading, doubled or trailing slash: "/a", "a//b" and "a/" each yield
// one.
bool isDotPart(const std::string& part) { return part.empty() || part == "." || part == ".."; }

// Monotonic time, so that setting the wall clock neither cuts short nor stretches the wait in
// lock().
long long nowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

PosixFileSystem::PosixFileSystem(const std::string& base_dir, int lock_wait_ms)
    : lock_wait_ms_(lock_wait_ms) {
  base_ = ::open(base_dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (base_ < 0) throw std::system_error(errno, std::generic_category(), base_dir);
}

PosixFileSystem::~PosixFileSystem() {
  if (base_ != AT_FDCWD) ::close(base_);
}

// A walk from the base, one part at a time, each opened with O_NOFOLLOW:
// save names never hold "." or ".." parts, so refusing every link is all it
// takes to stay below the base directory, on any kernel.
int PosixFileSystem::parentOf(const std::string& path, std::string& last, int& dir) const {
  dir = base_;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? slash : slash - start);
    // A path that is just "." passes, so that the base directory itself can be named; "./a" and
    // "a/." are refused, the first because a slash follows, the second because start is no longer
    // 0.
    if (isDotPart(part) && !(part == "." && slash == std::string::npos && start == 0)) {
      if (dir != base_) ::close(dir);
      dir = base_;
      return -EACCES;
    }
    if (slash == std::string::npos) {
      last = part;
      return 0;
    }
    const int next =
        posixCall([&] { return ::openat(dir, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); });
    if (dir != base_) ::close(dir);
    // After a failure dir is base_ again, which callers leave open, so no closed descriptor gets
    // out of here.
    dir = next < 0 ? base_ : next;
    // A link where a directory should be is no directory of ours.
    if (next == -ELOOP) return -ENOTDIR;
    if (next < 0) return next;
    start = slash + 1;
  }
}

namespace {

// Runs `f(dir, last)` in the directory that holds the last part, found by
// `found` (0 or -errno).
template <typename F>
int inParent(int base, int found, int parent, const std::string& last, F f) {
  if (found < 0) return found;
  const int r = f(parent, last);
  if (parent != base) ::close(parent);
  return r;
}

}  // namespace

int PosixFileSystem::open(const std::string& path, int flags, mode_t mode) {
  std::string last;
  int parent = -1;
  // The walk needs a statement of its own: parent goes to inParent by value, and the order in
  // which arguments are evaluated is not fixed.
  const int found = parentOf(path, last, parent);
  return inParent(base_, found, parent, last, [&](int dir, const std::string& name) {
    return posixCall([&] { return ::openat(dir, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode); });
  });
}
ssize_t PosixFileSystem::read(int fd, void* buf, std::size_t n) {
  // The leading :: reaches the system call; a bare read would name this member.
  return posixCall([&] { return ::read(fd, buf, n); });
}
ssize_t PosixFileSystem::write(int fd, const void* buf, std::size_t n) {
  return posixCall([&] { return ::write(fd, buf, n); });
}
ssize_t PosixFileSystem::pwrite(int fd, const void* buf, std::size_t n, off_t at) {
  return posixCall([&] { return ::pwrite(fd, buf, n, at); });
}
int PosixFileSystem::ftruncate(int fd, off_t length) {
  return posixCall([&] { return ::ftruncate(fd, length); });
}
int PosixFileSystem::fsync(int fd) {
  return posixCall([&] { return ::fsync(fd); });
}
int PosixFileSystem::close(int fd) {
  // Never retried: on Linux the descriptor is gone even when close fails.
  return ::close(fd) == 0 ? 0 : -errno;
}
int PosixFileSystem::rename(const std::string& from, const std::string& to) {
  std::string from_last, to_last;
  int from_dir = -1, to_dir = -1;
  // A failed walk leaves from_dir at base_, so nothing is left to close here.
  if (int e = parentOf(from, from_last, from_dir); e < 0) return e;
  int r = parentOf(to, to_last, to_dir);
  if (r == 0) {
    r = posixCall([&] { return ::renameat(from_dir, from_last.c_str(), to_dir, to_last.c_str()); });
    if (to_dir != base_) ::close(to_dir);
  }
  if (from_dir != base_) ::close(from_dir);
  return r;
}
int PosixFileSystem::unlink(const std::string& path) {
  std::string last;
  int parent = -1;
  const int found = parentOf(path, last, parent);
  return inParent(base_, found, parent, last, [&](int dir, const std::string& name) {
    return posixCall([&] { return ::unlinkat(dir, name.c_str(), 0); });
  });
}
int PosixFileSystem::stat(const std::string& path, struct stat& st) {
  std::string last;
  int parent = -1;
  const int found = parentOf(path, last, parent);
  return inParent(base_, found, parent, last, [&](int dir, const std::string& name) {
    return posixCall([&] { return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW); });
  });
}
int PosixFileSystem::fstat(int fd, struct stat& st) {
  return posixCall([&] { return ::fstat(fd, &st); });
}
int PosixFileSystem::fchmod(int fd, mode_t mode) {
  return posixCall([&] { return ::fchmod(fd, mode); });
}
int PosixFileSystem::lock(int fd) {
  const long long deadline = nowMs() + lock_wait_ms_;
  for (;;) {
    const int r = posixCall([&] { return ::flock(fd, LOCK_EX | LOCK_NB); });
    // The deadline is looked at after a try, so a wait of 0 still makes one attempt; errors other
    // than a held lock return at once.
    if (r != -EWOULDBLOCK || nowMs() >= deadline) return r;
    const timespec step{0, 10 * 1000 * 1000};
    nanosleep(&step, nullptr);
  }
}

}  // namespace woof
