#pragma once
// Test doubles for the game's file system: forwards to another one and makes
// chosen calls fail, run out of room, or stand for the program dying there.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "pet/file_system.h"

namespace woof::test {

// Thrown by FaultyFileSystem to stand for the program dying at that call.
class SimulatedCrash : public std::exception {
 public:
  const char* what() const noexcept override { return "simulated crash"; }
};

enum class FsCall : uint8_t { Open, Read, Write, Fsync, Close, Rename, Unlink, Stat, Fstat, Fchmod };

// Forwards to another file system and makes chosen calls fail.
class FaultyFileSystem : public FileSystem {
 public:
  struct Fault {
    FsCall call = FsCall::Open;
    int error = 5;           // the errno the call fails with (EIO by default)
    int nth = 1;             // the nth matching call from now fails
    bool repeat = false;     // and so does every matching call after it
    bool crash = false;      // throw SimulatedCrash instead; later calls do nothing
    std::string path;        // only calls on a path containing this ("" matches all)
  };

  explicit FaultyFileSystem(FileSystem& inner) : inner_(inner) {}

  void inject(Fault fault);
  // From now on writes store `bytes` more bytes in all; the write that
  // reaches the limit stores what fits and the next one fails with ENOSPC.
  void limitSpace(std::size_t bytes);
  // Calls of that kind made so far (failed ones included).
  int count(FsCall call) const;

  int open(const std::string& path, int flags, mode_t mode) override;
  ssize_t read(int fd, void* buf, std::size_t n) override;
  ssize_t write(int fd, const void* buf, std::size_t n) override;
  int fsync(int fd) override;
  int close(int fd) override;
  int rename(const std::string& from, const std::string& to) override;
  int unlink(const std::string& path) override;
  int stat(const std::string& path, struct stat& st) override;
  int fstat(int fd, struct stat& st) override;
  int fchmod(int fd, mode_t mode) override;

 private:
  struct Rule {
    Fault fault;
    int seen = 0;
  };
  // 0 to let the call through, else the -errno it fails with. May throw.
  int check(FsCall call, const std::string& path);
  std::string pathOf(int fd) const;

  FileSystem& inner_;
  std::vector<Rule> rules_;
  std::map<int, std::string> open_paths_;
  std::map<FsCall, int> counts_;
  bool crashed_ = false;
  bool limited_ = false;
  std::size_t space_ = 0;
};

// ---- Implementation --------------------------------------------------------

inline void FaultyFileSystem::inject(Fault fault) { rules_.push_back({std::move(fault), 0}); }

inline void FaultyFileSystem::limitSpace(std::size_t bytes) {
  limited_ = true;
  space_ = bytes;
}

inline int FaultyFileSystem::count(FsCall call) const {
  auto it = counts_.find(call);
  return it == counts_.end() ? 0 : it->second;
}

inline int FaultyFileSystem::check(FsCall call, const std::string& path) {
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

inline std::string FaultyFileSystem::pathOf(int fd) const {
  auto it = open_paths_.find(fd);
  return it == open_paths_.end() ? std::string() : it->second;
}

inline int FaultyFileSystem::open(const std::string& path, int flags, mode_t mode) {
  if (int e = check(FsCall::Open, path)) return e;
  int fd = inner_.open(path, flags, mode);
  if (fd >= 0) open_paths_[fd] = path;
  return fd;
}

inline ssize_t FaultyFileSystem::read(int fd, void* buf, std::size_t n) {
  if (int e = check(FsCall::Read, pathOf(fd))) return e;
  return inner_.read(fd, buf, n);
}

inline ssize_t FaultyFileSystem::write(int fd, const void* buf, std::size_t n) {
  if (int e = check(FsCall::Write, pathOf(fd))) return e;
  if (limited_) {
    if (space_ == 0) return -ENOSPC;
    if (n > space_) n = space_;
  }
  ssize_t r = inner_.write(fd, buf, n);
  if (limited_ && r > 0) space_ -= static_cast<std::size_t>(r);
  return r;
}

inline int FaultyFileSystem::fsync(int fd) {
  if (int e = check(FsCall::Fsync, pathOf(fd))) return e;
  return inner_.fsync(fd);
}

inline int FaultyFileSystem::close(int fd) {
  const std::string path = pathOf(fd);
  open_paths_.erase(fd);
  // The descriptor is released whatever the outcome, as the real call does;
  // a crash, too, closes every descriptor.
  int real = inner_.close(fd);
  int e = check(FsCall::Close, path);
  return e ? e : real;
}

inline int FaultyFileSystem::rename(const std::string& from, const std::string& to) {
  if (int e = check(FsCall::Rename, from + "\n" + to)) return e;
  return inner_.rename(from, to);
}

inline int FaultyFileSystem::unlink(const std::string& path) {
  if (int e = check(FsCall::Unlink, path)) return e;
  return inner_.unlink(path);
}

inline int FaultyFileSystem::stat(const std::string& path, struct stat& st) {
  if (int e = check(FsCall::Stat, path)) return e;
  return inner_.stat(path, st);
}

inline int FaultyFileSystem::fstat(int fd, struct stat& st) {
  if (int e = check(FsCall::Fstat, pathOf(fd))) return e;
  return inner_.fstat(fd, st);
}

inline int FaultyFileSystem::fchmod(int fd, mode_t mode) {
  if (int e = check(FsCall::Fchmod, pathOf(fd))) return e;
  return inner_.fchmod(fd, mode);
}

}  // namespace woof::test
