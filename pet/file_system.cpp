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

FileSystem* g_current = nullptr;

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

FileSystem& fileSystem() {
  static PosixFileSystem real;
  return g_current ? *g_current : real;
}

UseFileSystem::UseFileSystem(FileSystem& fs) : previous_(g_current) { g_current = &fs; }
UseFileSystem::~UseFileSystem() { g_current = previous_; }

void FaultyFileSystem::inject(Fault fault) { rules_.push_back({std::move(fault), 0}); }

void FaultyFileSystem::limitSpace(std::size_t bytes) {
  limited_ = true;
  space_ = bytes;
}

int FaultyFileSystem::count(FsCall call) const {
  auto it = counts_.find(call);
  return it == counts_.end() ? 0 : it->second;
}

int FaultyFileSystem::check(FsCall call, const std::string& path) {
  ++counts_[call];
  // After a crash nothing more reaches the disk, as when the process is gone.
  if (crashed_) return -EIO;
  for (Rule& rule : rules_) {
    const Fault& f = rule.fault;
    if (f.call != call) continue;
    if (!f.path.empty() && path.find(f.path) == std::string::npos) continue;
    ++rule.seen;
    if (rule.seen == f.nth || (f.repeat && rule.seen > f.nth)) {
      if (f.crash) {
        crashed_ = true;
        throw SimulatedCrash();
      }
      return -f.error;
    }
  }
  return 0;
}

std::string FaultyFileSystem::pathOf(int fd) const {
  auto it = open_paths_.find(fd);
  return it == open_paths_.end() ? std::string() : it->second;
}

int FaultyFileSystem::open(const std::string& path, int flags, mode_t mode) {
  if (int e = check(FsCall::Open, path)) return e;
  int fd = inner_.open(path, flags, mode);
  if (fd >= 0) open_paths_[fd] = path;
  return fd;
}

ssize_t FaultyFileSystem::read(int fd, void* buf, std::size_t n) {
  if (int e = check(FsCall::Read, pathOf(fd))) return e;
  return inner_.read(fd, buf, n);
}

ssize_t FaultyFileSystem::write(int fd, const void* buf, std::size_t n) {
  if (int e = check(FsCall::Write, pathOf(fd))) return e;
  if (limited_) {
    if (space_ == 0) return -ENOSPC;
    if (n > space_) n = space_;
  }
  ssize_t r = inner_.write(fd, buf, n);
  if (limited_ && r > 0) space_ -= static_cast<std::size_t>(r);
  return r;
}

int FaultyFileSystem::fsync(int fd) {
  if (int e = check(FsCall::Fsync, pathOf(fd))) return e;
  return inner_.fsync(fd);
}

int FaultyFileSystem::close(int fd) {
  const std::string path = pathOf(fd);
  open_paths_.erase(fd);
  // The descriptor is released whatever the outcome, as the real call does;
  // a crash, too, closes every descriptor.
  int real = inner_.close(fd);
  int e = check(FsCall::Close, path);
  return e ? e : real;
}

int FaultyFileSystem::rename(const std::string& from, const std::string& to) {
  if (int e = check(FsCall::Rename, from + "\n" + to)) return e;
  return inner_.rename(from, to);
}

int FaultyFileSystem::unlink(const std::string& path) {
  if (int e = check(FsCall::Unlink, path)) return e;
  return inner_.unlink(path);
}

int FaultyFileSystem::stat(const std::string& path, struct stat& st) {
  if (int e = check(FsCall::Stat, path)) return e;
  return inner_.stat(path, st);
}

int FaultyFileSystem::fstat(int fd, struct stat& st) {
  if (int e = check(FsCall::Fstat, pathOf(fd))) return e;
  return inner_.fstat(fd, st);
}

int FaultyFileSystem::fchmod(int fd, mode_t mode) {
  if (int e = check(FsCall::Fchmod, pathOf(fd))) return e;
  return inner_.fchmod(fd, mode);
}

}  // namespace woof
