#pragma once
// A test double for the game's file system: forwards to another one, logs
// every call, and makes chosen calls fail, run out of room, stand for the
// program dying there, stand for the machine stopping there (losing what was
// not yet on the disk), or wait for the test.
#include <cerrno>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <random>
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
  Open, Read, Write, Truncate, Sync, Close, Info, InfoOpen, MakePrivate,
  Rename, RenameNoReplace, Remove, SyncDir, Lock, MakeDir, RemoveDir, List, SetMode
};

inline const char* callName(FsCall c) {
  static const char* const names[] = {"open",   "read",  "write",           "truncate", "sync",
                                      "close",  "info",  "info(handle)",    "makePrivate",
                                      "rename", "renameNoReplace", "remove", "syncDirectory",
                                      "lock", "makeDirectory", "removeDirectory", "list",
                                      "setMode"};
  return names[static_cast<int>(c)];
}

class FaultyFileSystem : public FileSystem {
 public:
  using Bytes = std::vector<uint8_t>;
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
    std::string path;  // of the handle for calls on one; "from -> to" for renames
    bool create = false;                // an open that makes a new file
    Privacy privacy = Privacy::Usual;   // of an open
  };
  // What of the writes not yet synced a stopped machine's disk keeps.
  enum class Lost : uint8_t {
    All,     // none of them
    Random,  // a random part of each write, and the first few of the names made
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

  // The machine stops before the call with this index: SimulatedCrash, and
  // nothing reaches the disk any more. From the first call on, this file
  // system keeps what the disk holds for sure: a file's bytes once synced,
  // a name once its directory is synced. Files that were there before are
  // on the disk as they were.
  void stopMachineAt(int index) { stop_index_ = index; }
  // After the stop: puts the directory into the state the disk comes back
  // in: the synced bytes and names only, or (Lost::Random, seeded) with a
  // random part of what was not synced. Files keep their identity where
  // their name survives.
  void restart(Lost lost, unsigned seed = 1) {
    std::mt19937 rng(seed);
    // The names the disk kept: the synced ones, or with Random those plus
    // the first few made since, in order (a journaling disk keeps a prefix).
    std::map<std::string, int> names = durable_names_;
    if (lost == Lost::Random && !name_steps_.empty()) {
      const std::size_t keep = rng() % (name_steps_.size() + 1);
      if (keep > 0) names = name_steps_[keep - 1];
    }
    std::map<int, Bytes> content;
    for (const auto& [name, node] : names) {
      Bytes data = durable_data_[node];
      if (lost == Lost::Random)
        for (const Change& c : pending_[node]) {
          if (rng() % 2) continue;
          if (c.truncate) {
            data.resize(c.at);
            continue;
          }
          for (std::size_t i = 0; i < c.bytes.size(); ++i) {
            if (rng() % 2) continue;
            if (data.size() < c.at + i + 1) data.resize(c.at + i + 1);
            data[c.at + i] = c.bytes[i];
          }
        }
      content[node] = data;
    }
    // Files whose node survives under its name keep their identity.
    std::map<int, std::string> now;  // node -> a name it has now
    for (const auto& [name, node] : live_) now[node] = name;
    for (const auto& [name, node] : live_)
      if (!names.count(name) || names.at(name) != node) inner_.remove(name);
    for (const auto& [name, node] : names) {
      const bool kept = live_.count(name) && live_.at(name) == node;
      int fd = -1;
      if (kept) {
        fd = inner_.open(name, Access::Write);
      } else {
        fd = inner_.open(name, Access::Write, Create::New, Privacy::Private);
      }
      if (fd < 0) continue;
      inner_.truncate(fd, 0);
      const Bytes& data = content[node];
      if (!data.empty()) inner_.writeAt(fd, data.data(), data.size(), 0);
      inner_.close(fd);
    }
  }

  std::vector<Call> calls;  // every call made, failed ones included
  int count(FsCall kind) const {
    int n = 0;
    for (const Call& c : calls) n += c.kind == kind;
    return n;
  }

  int open(const std::string& path, Access access, Create create = Create::No,
           Privacy privacy = Privacy::Usual) override {
    know(path);
    if (int e = check(FsCall::Open, path, create == Create::New, privacy)) return e;
    const int fd = inner_.open(path, access, create, privacy);
    if (fd >= 0) {
      paths_[fd] = path;
      if (create == Create::New) {
        const int node = next_node_++;
        live_[path] = node;
        stepNames();
      }
      nodes_[fd] = live_.count(path) ? live_[path] : -1;
    }
    return fd;
  }
  ssize_t readAt(int fd, void* buf, std::size_t n, uint64_t at) override {
    if (int e = check(FsCall::Read, pathOf(fd))) return e;
    return inner_.readAt(fd, buf, n, at);
  }
  ssize_t writeAt(int fd, const void* buf, std::size_t n, uint64_t at) override {
    if (int e = check(FsCall::Write, pathOf(fd))) return e;
    FileInfo st;
    inner_.info(fd, st);
    const uint64_t end = at + n;
    const std::size_t growth =
        end > st.size ? std::min(n, static_cast<std::size_t>(end - st.size)) : 0;
    const ssize_t r = limitedWrite(n, growth, [&](std::size_t m) { return inner_.writeAt(fd, buf, m, at); });
    if (r > 0) {
      const auto* p = static_cast<const uint8_t*>(buf);
      changed(fd, {false, at, Bytes(p, p + r)});
    }
    return r;
  }
  int truncate(int fd, uint64_t length) override {
    if (int e = check(FsCall::Truncate, pathOf(fd))) return e;
    const int r = inner_.truncate(fd, length);
    if (r == 0) changed(fd, {true, length, {}});
    return r;
  }
  int sync(int fd) override {
    if (int e = check(FsCall::Sync, pathOf(fd))) return e;
    const int r = inner_.sync(fd);
    if (r == 0 && nodes_.count(fd) && nodes_[fd] >= 0) {
      const int node = nodes_[fd];
      durable_data_[node] = live_data_[node];
      pending_[node].clear();
    }
    return r;
  }
  int close(int fd) override {
    const std::string path = pathOf(fd);
    paths_.erase(fd);
    nodes_.erase(fd);
    // The handle is released whatever the outcome, as the real call does;
    // a crash, too, closes every handle.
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
  int info(const std::string& path, FileInfo& out) override {
    if (int e = check(FsCall::Info, path)) return e;
    return inner_.info(path, out);
  }
  int info(int fd, FileInfo& out) override {
    if (int e = check(FsCall::InfoOpen, pathOf(fd))) return e;
    return inner_.info(fd, out);
  }
  int makePrivate(int fd) override {
    if (int e = check(FsCall::MakePrivate, pathOf(fd))) return e;
    return inner_.makePrivate(fd);
  }
  int rename(const std::string& from, const std::string& to) override {
    know(from);
    know(to);
    if (int e = check(FsCall::Rename, from + " -> " + to)) return e;
    const int r = inner_.rename(from, to);
    if (r == 0) moved(from, to);
    return r;
  }
  int renameNoReplace(const std::string& from, const std::string& to) override {
    know(from);
    know(to);
    if (int e = check(FsCall::RenameNoReplace, from + " -> " + to)) return e;
    const int r = inner_.renameNoReplace(from, to);
    if (r == 0) moved(from, to);
    return r;
  }
  int remove(const std::string& path) override {
    know(path);
    if (int e = check(FsCall::Remove, path)) return e;
    const int r = inner_.remove(path);
    if (r == 0 && live_.erase(path)) stepNames();
    return r;
  }
  int syncDirectory(const std::string& dir) override {
    if (int e = check(FsCall::SyncDir, dir)) return e;
    const int r = inner_.syncDirectory(dir);
    if (r == 0) {
      // Only the names in that directory are on the disk now.
      const auto inDir = [&](const std::string& name) {
        const std::size_t slash = name.rfind('/');
        return (slash == std::string::npos ? std::string() : name.substr(0, slash)) == dir;
      };
      for (auto it = durable_names_.begin(); it != durable_names_.end();)
        it = inDir(it->first) ? durable_names_.erase(it) : std::next(it);
      for (const auto& [name, node] : live_)
        if (inDir(name)) durable_names_[name] = node;
      name_steps_.clear();
    }
    return r;
  }
  int makeDirectory(const std::string& path) override {
    if (int e = check(FsCall::MakeDir, path)) return e;
    return inner_.makeDirectory(path);
  }
  int removeDirectory(const std::string& path) override {
    if (int e = check(FsCall::RemoveDir, path)) return e;
    return inner_.removeDirectory(path);
  }
  int list(const std::string& path, std::vector<std::string>& names) override {
    if (int e = check(FsCall::List, path)) return e;
    return inner_.list(path, names);
  }
  int setMode(int fd, unsigned mode) override {
    if (int e = check(FsCall::SetMode, pathOf(fd))) return e;
    return inner_.setMode(fd, mode);
  }
  int lock(int fd) override {
    if (int e = check(FsCall::Lock, pathOf(fd))) return e;
    return inner_.lock(fd);
  }
  std::string user() override { return inner_.user(); }

 private:
  struct Rule {
    Fault fault;
    int seen = 0;
  };
  struct Change {
    bool truncate = false;
    uint64_t at = 0;  // or the new length
    Bytes bytes;
  };

  // 0 to let the call through, else the -errno it fails with. May throw.
  int check(FsCall kind, const std::string& path, bool create = false,
            Privacy privacy = Privacy::Usual) {
    const int index = static_cast<int>(calls.size());
    calls.push_back({kind, path, create, privacy});
    // After a crash nothing more reaches the disk, as when the process is gone.
    if (crashed_) return -EIO;
    if (index == stop_index_) crash();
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

  // ---- What the disk holds for sure --------------------------------------
  //
  // A plain file met for the first time was there before: on the disk, bytes
  // and name.
  void know(const std::string& path) {
    if (crashed_ || seen_.count(path)) return;
    seen_[path] = true;
    FileInfo st;
    if (inner_.info(path, st) != 0 || st.kind != FileKind::Regular) return;
    const int fd = inner_.open(path, Access::Read);
    if (fd < 0) return;
    Bytes data(st.size);
    const ssize_t n = data.empty() ? 0 : inner_.readAt(fd, data.data(), data.size(), 0);
    inner_.close(fd);
    data.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    const int node = next_node_++;
    live_[path] = durable_names_[path] = node;
    live_data_[node] = durable_data_[node] = data;
    // It was there, untouched, at every step so far.
    for (auto& step : name_steps_) step[path] = node;
  }
  void changed(int fd, Change c) {
    if (!nodes_.count(fd) || nodes_[fd] < 0) return;
    const int node = nodes_[fd];
    Bytes& data = live_data_[node];
    if (c.truncate) {
      data.resize(c.at);
    } else {
      if (data.size() < c.at + c.bytes.size()) data.resize(c.at + c.bytes.size());
      std::copy(c.bytes.begin(), c.bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(c.at));
    }
    pending_[node].push_back(std::move(c));
  }
  void moved(const std::string& from, const std::string& to) {
    const auto it = live_.find(from);
    if (it == live_.end()) {
      live_.erase(to);
    } else {
      live_[to] = it->second;
      live_.erase(from);
    }
    seen_[to] = true;
    stepNames();
  }
  void stepNames() { name_steps_.push_back(live_); }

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
  std::map<int, int> nodes_;  // handle -> file
  int fail_index_ = -1;
  int fail_error_ = 0;
  bool fail_crash_ = false;
  int stop_index_ = -1;
  bool crashed_ = false;
  bool limited_ = false;
  std::size_t space_ = 0;

  std::map<std::string, bool> seen_;
  int next_node_ = 0;
  std::map<std::string, int> live_, durable_names_;
  std::vector<std::map<std::string, int>> name_steps_;  // names after each unsynced change
  std::map<int, Bytes> live_data_, durable_data_;
  std::map<int, std::vector<Change>> pending_;
};

}  // namespace woof::test
