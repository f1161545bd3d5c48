#pragma once
// A test double for the game's file system: forwards to another one, logs
// every call, and makes chosen calls fail, run out of room, stand for the
// program dying there, or wait for the test.
#include <cerrno>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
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

enum class FsCall : uint8_t {
  Open, Read, Write, Pwrite, Ftruncate, Fsync, Close, Rename, Unlink, Stat, Fstat, Fchmod, Lock
};

inline const char* callName(FsCall c) {
  static const char* const names[] = {"open",  "read",   "write", "pwrite", "ftruncate",
                                      "fsync", "close",  "rename", "unlink", "stat",
                                      "fstat", "fchmod", "lock"};
  return names[static_cast<int>(c)];
}

class FaultyFileSystem : public FileSystem {
 public:
  struct Fault {
    FsCall call = FsCall::Open;
    int error = EIO;         // the errno the call fails with
    int nth = 1;             // the nth matching call from now fails
    bool repeat = false;     // and so does every matching call after it
    bool crash = false;      // throw SimulatedCrash instead; later calls do nothing
    std::string path;        // only calls on this path ("" matches all)
  };
  struct Call {
    FsCall kind;
    std::string path;  // of the descriptor for calls on one; "from -> to" for rename
    int flags = 0;     // of an open
    mode_t mode = 0;   // of an open
  };

  explicit FaultyFileSystem(FileSystem& inner) : inner_(inner) {}

  void inject(Fault fault) { rules_.push_back({std::move(fault), 0}); }
  // The call with this index in the log (any kind) fails with `error`, or
  // with `crash` stands for the program dying there.
  void failCall(int index, int error, bool crash = false) {
    fail_index_ = index;
    fail_error_ = error;
    fail_crash_ = crash;
  }
  // From now on writes that grow a file store `bytes` more bytes in all; the
  // write that reaches the limit stores what fits and the next one fails
  // with ENOSPC. Writing over bytes a file already has takes no room.
  void limitSpace(std::size_t bytes) {
    limited_ = true;
    space_ = bytes;
  }
  // Runs before every call is let through (after the faults are checked).
  std::function<void(int index, const Call&)> onCall;

  std::vector<Call> calls;  // every call made, failed ones included
  int count(FsCall kind) const {
    int n = 0;
    for (const Call& c : calls) n += c.kind == kind;
    return n;
  }

  int open(const std::string& path, int flags, mode_t mode) override {
    if (int e = check(FsCall::Open, path, flags, mode)) return e;
    const int fd = inner_.open(path, flags, mode);
    if (fd >= 0) paths_[fd] = path;
    return fd;
  }
  ssize_t read(int fd, void* buf, std::size_t n) override {
    if (int e = check(FsCall::Read, pathOf(fd))) return e;
    return inner_.read(fd, buf, n);
  }
  ssize_t write(int fd, const void* buf, std::size_t n) override {
    if (int e = check(FsCall::Write, pathOf(fd))) return e;
    // The game writes whole files from their start: every byte is new.
    return limitedWrite(n, n, [&](std::size_t m) { return inner_.write(fd, buf, m); });
  }
  ssize_t pwrite(int fd, const void* buf, std::size_t n, off_t at) override {
    if (int e = check(FsCall::Pwrite, pathOf(fd))) return e;
    struct stat st{};
    inner_.fstat(fd, st);
    const off_t end = at + static_cast<off_t>(n);
    const std::size_t growth =
        end > st.st_size ? std::min(n, static_cast<std::size_t>(end - st.st_size)) : 0;
    return limitedWrite(n, growth, [&](std::size_t m) { return inner_.pwrite(fd, buf, m, at); });
  }
  int ftruncate(int fd, off_t length) override {
    if (int e = check(FsCall::Ftruncate, pathOf(fd))) return e;
    return inner_.ftruncate(fd, length);
  }
  int fsync(int fd) override {
    if (int e = check(FsCall::Fsync, pathOf(fd))) return e;
    return inner_.fsync(fd);
  }
  int close(int fd) override {
    const std::string path = pathOf(fd);
    paths_.erase(fd);
    // The descriptor is released whatever the outcome, as the real call
    // does; a crash, too, closes every descriptor.
    int e = 0;
    try {
      e = check(FsCall::Close, path);
    } catch (...) {
      inner_.close(fd);
      throw;
    }
    const int real = inner_.close(fd);
    return e ? e : real;
  }
  int rename(const std::string& from, const std::string& to) override {
    if (int e = check(FsCall::Rename, from + " -> " + to)) return e;
    return inner_.rename(from, to);
  }
  int unlink(const std::string& path) override {
    if (int e = check(FsCall::Unlink, path)) return e;
    return inner_.unlink(path);
  }
  int stat(const std::string& path, struct stat& st) override {
    if (int e = check(FsCall::Stat, path)) return e;
    return inner_.stat(path, st);
  }
  int fstat(int fd, struct stat& st) override {
    if (int e = check(FsCall::Fstat, pathOf(fd))) return e;
    return inner_.fstat(fd, st);
  }
  int fchmod(int fd, mode_t mode) override {
    if (int e = check(FsCall::Fchmod, pathOf(fd))) return e;
    return inner_.fchmod(fd, mode);
  }
  int lock(int fd) override {
    if (int e = check(FsCall::Lock, pathOf(fd))) return e;
    return inner_.lock(fd);
  }

 private:
  struct Rule {
    Fault fault;
    int seen = 0;
  };

  // 0 to let the call through, else the -errno it fails with. May throw.
  int check(FsCall kind, const std::string& path, int flags = 0, mode_t mode = 0) {
    const int index = static_cast<int>(calls.size());
    calls.push_back({kind, path, flags, mode});
    // After a crash nothing more reaches the disk, as when the process is gone.
    if (crashed_) return -EIO;
    if (index == fail_index_) {
      if (fail_crash_) crash();
      return -fail_error_;
    }
    for (Rule& rule : rules_) {
      const Fault& f = rule.fault;
      if (f.call != kind) continue;
      if (!f.path.empty() && path != f.path) continue;
      ++rule.seen;
      if (rule.seen == f.nth || (f.repeat && rule.seen > f.nth)) {
        if (f.crash) crash();
        return -f.error;
      }
    }
    if (onCall) onCall(index, calls.back());
    return 0;
  }
  [[noreturn]] void crash() {
    crashed_ = true;
    throw SimulatedCrash();
  }
  std::string pathOf(int fd) const {
    const auto it = paths_.find(fd);
    return it == paths_.end() ? "?" : it->second;
  }
  // Writes what fits of `n` bytes whose last `growth` make the file longer:
  // the bytes over old ones always, the new ones while there is room.
  template <typename F>
  ssize_t limitedWrite(std::size_t n, std::size_t growth, F write) {
    if (!limited_) return write(n);
    const std::size_t over = n - growth;
    const std::size_t m = over + std::min(growth, space_);
    if (m == 0) return -ENOSPC;
    const ssize_t r = write(m);
    if (r > 0 && static_cast<std::size_t>(r) > over)
      space_ -= std::min(space_, static_cast<std::size_t>(r) - over);
    return r;
  }

  FileSystem& inner_;
  std::vector<Rule> rules_;
  std::map<int, std::string> paths_;
  int fail_index_ = -1;
  int fail_error_ = 0;
  bool fail_crash_ = false;
  bool crashed_ = false;
  bool limited_ = false;
  std::size_t space_ = 0;
};

}  // namespace woof::test
