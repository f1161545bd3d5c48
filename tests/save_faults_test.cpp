// Every system call of a save made to fail in turn, with a full disk, an
// I/O error and a refused access, through the save menu and the error
// handler: the number shown is the one for that failure, the old save file
// and password file are intact to the byte until the new one is complete,
// and no temporary file is ever left behind.
#include <gtest/gtest.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "pet/file_system.h"
#include "tests/faulty_file_system.h"
#include "pet/savefile.h"
#include "tests/harness.h"
#include "tests/in_temp_dir.h"

namespace woof {
namespace {

using test::FsCall;

// Forwards to another file system, records every call, and makes the call
// with index `fail_at` fail with `error` (a close still releases its
// descriptor; a write stores nothing).
class FailingCall : public FileSystem {
 public:
  struct Call {
    FsCall kind;
    std::string path;
    int flags = 0;
  };

  FailingCall(FileSystem& inner, int fail_at, int error)
      : inner_(inner), fail_at_(fail_at), error_(error) {}

  std::vector<Call> calls;

  int open(const std::string& path, int flags, mode_t mode) override {
    if (int e = gate(FsCall::Open, path, flags)) return e;
    const int fd = inner_.open(path, flags, mode);
    if (fd >= 0) paths_[fd] = path;
    return fd;
  }
  ssize_t read(int fd, void* buf, std::size_t n) override {
    if (int e = gate(FsCall::Read, pathOf(fd))) return e;
    return inner_.read(fd, buf, n);
  }
  ssize_t write(int fd, const void* buf, std::size_t n) override {
    if (int e = gate(FsCall::Write, pathOf(fd))) return e;
    return inner_.write(fd, buf, n);
  }
  int fsync(int fd) override {
    if (int e = gate(FsCall::Fsync, pathOf(fd))) return e;
    return inner_.fsync(fd);
  }
  int close(int fd) override {
    const int e = gate(FsCall::Close, pathOf(fd));
    const int r = inner_.close(fd);
    paths_.erase(fd);
    return e ? e : r;
  }
  int rename(const std::string& from, const std::string& to) override {
    if (int e = gate(FsCall::Rename, from + " -> " + to)) return e;
    return inner_.rename(from, to);
  }
  int unlink(const std::string& path) override {
    if (int e = gate(FsCall::Unlink, path)) return e;
    return inner_.unlink(path);
  }
  int stat(const std::string& path, struct stat& st) override {
    if (int e = gate(FsCall::Stat, path)) return e;
    return inner_.stat(path, st);
  }
  int fstat(int fd, struct stat& st) override {
    if (int e = gate(FsCall::Fstat, pathOf(fd))) return e;
    return inner_.fstat(fd, st);
  }
  int fchmod(int fd, mode_t mode) override {
    if (int e = gate(FsCall::Fchmod, pathOf(fd))) return e;
    return inner_.fchmod(fd, mode);
  }

 private:
  int gate(FsCall kind, const std::string& path, int flags = 0) {
    const int index = static_cast<int>(calls.size());
    calls.push_back({kind, path, flags});
    return index == fail_at_ ? -error_ : 0;
  }
  std::string pathOf(int fd) const {
    const auto it = paths_.find(fd);
    return it == paths_.end() ? "?" : it->second;
  }

  FileSystem& inner_;
  int fail_at_;
  int error_;
  std::map<int, std::string> paths_;
};

const char* callName(FsCall c) {
  switch (c) {
    case FsCall::Open: return "open";
    case FsCall::Read: return "read";
    case FsCall::Write: return "write";
    case FsCall::Fsync: return "fsync";
    case FsCall::Close: return "close";
    case FsCall::Rename: return "rename";
    case FsCall::Unlink: return "unlink";
    case FsCall::Stat: return "stat";
    case FsCall::Fstat: return "fstat";
    case FsCall::Fchmod: return "fchmod";
  }
  return "?";
}

using Bytes = std::vector<uint8_t>;

class SaveFaults : public ::testing::Test {
 protected:
  SaveFaults() : dir_(tmp_.path().string()), real_(std::make_unique<PosixFileSystem>(dir_)) {}

  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  Bytes bytes(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void put(const std::string& name, const Bytes& data) const {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }
  std::set<std::string> entries() const {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      out.insert(e.path().filename().string());
    return out;
  }

  // The dog being saved: Rex, 42 days old, saved over an older Rex.
  static void prepare(Game& g, const std::string& password) {
    g.Player.hair = 15;
    g.Player.eyes = 1;
    g.Player.age = 42;
    g.Player.money = 321;
    g.Player.health = 77;
    for (std::size_t i = 0; i < 8; ++i) g.Player.name[i] = "Rex     "[i];
    g.savefile = "Rex     ";
    g.password = password;
  }

  struct Outcome {
    bool saved = false;  // back in the main loop after "SAVED!"
    std::string screen;  // as screen.txt shows it
  };

  // Runs the save menu's "save and return" with the file system in place.
  Outcome saveThroughMenu(FileSystem& fs, const std::string& password) {
    test::Harness h("1", fs);
    prepare(h.game, password);
    const int status = h.run(Screen::SaveMenu);
    // Saved: the script ends in the main loop; failed: the handler ends the
    // program.
    return {status == 3 && h.console.mode() == Mode::Graphics, h.screen()};
  }

  test::TempDir tmp_{"woof-faults"};  // outlives the file system that works in it
  std::string dir_;
  std::unique_ptr<PosixFileSystem> real_;
};

struct Scenario {
  const char* what;
  std::string password;   // the hash the running game holds ("" for none)
  bool old_password_file; // a password file beside the old save
};

// The number the error handler must show for `error` at that call.
int16_t expectedNumber(const FailingCall::Call& call, int error) {
  // The directory the save goes to cannot be looked at.
  if (call.kind == FsCall::Stat) return err::kDeviceUnavailable;
  // No room in the directory for a new file is not a full disk.
  if (call.kind == FsCall::Open && (call.flags & O_CREAT) && error == ENOSPC)
    return err::kTooManyFiles;
  switch (error) {
    case ENOSPC: return err::kDiskFull;
    case EIO: return err::kDeviceIo;
    default: return err::kPathFileAccess;
  }
}

TEST_F(SaveFaults, EveryCallOfASaveFailsCleanly) {
  const Bytes old_save = [] {
    Bytes b(60, 0xAB);  // 50 bytes of an older Rex and 10 bytes that are not the record's
    for (std::size_t i = 0; i < 8; ++i) b[22 + i] = static_cast<uint8_t>("Rex     "[i]);
    return b;
  }();
  const Bytes old_hash = {'o', 'l', 'd', '-', 'h', 'a', 's', 'h'};
  const std::string password_file = ".REX.password";
  const Scenario scenarios[] = {
      {"no password", "", false},
      {"a new password over an old one", "$argon2id$v=19$new-hash", true},
      {"a password taken away", "", true},
  };

  for (const Scenario& s : scenarios) {
    auto reset = [&] {
      for (const std::string& e : entries()) std::filesystem::remove(path(e));
      put("REX", old_save);
      if (s.old_password_file) put(password_file, old_hash);
    };

    // A clean save: the calls to fail, and what the files become.
    reset();
    FailingCall clean(*real_, -1, 0);
    ASSERT_TRUE(saveThroughMenu(clean, s.password).saved) << s.what;
    const Bytes new_save = bytes("REX");
    const Bytes new_hash(s.password.begin(), s.password.end());
    ASSERT_EQ(new_save.size(), old_save.size()) << s.what;
    int save_rename = -1, password_rename = -1;
    for (std::size_t i = 0; i < clean.calls.size(); ++i) {
      if (clean.calls[i].kind != FsCall::Rename) continue;
      (clean.calls[i].path.find(".password") != std::string::npos ? password_rename : save_rename) =
          static_cast<int>(i);
    }
    ASSERT_GE(save_rename, 0) << s.what;

    for (int error : {ENOSPC, EIO, EACCES}) {
      for (int i = 0; i < static_cast<int>(clean.calls.size()); ++i) {
        const FailingCall::Call& call = clean.calls[i];
        const std::string where = std::string(s.what) + ", " + std::strerror(error) + " at call " +
                                  std::to_string(i) + " (" + callName(call.kind) + " " + call.path + ")";
        reset();
        FailingCall faulty(*real_, i, error);
        const Outcome outcome = saveThroughMenu(faulty, s.password);

        // Nothing half-made stays behind, whatever failed.
        std::set<std::string> allowed = {"REX"};
        if (s.old_password_file || !s.password.empty()) allowed.insert(password_file);
        for (const std::string& e : entries()) EXPECT_TRUE(allowed.count(e)) << where << ": left " << e;

        const Bytes save_now = bytes("REX");
        if (i <= save_rename) {
          EXPECT_EQ(save_now, old_save) << where;
        } else {
          EXPECT_EQ(save_now, new_save) << where;
        }
        if (s.old_password_file && (password_rename < 0 || i <= password_rename) &&
            !(s.password.empty() && i > save_rename)) {
          EXPECT_EQ(bytes(password_file), old_hash) << where;
        }
        if (exists(password_file) && bytes(password_file) != old_hash) {
          EXPECT_EQ(bytes(password_file), new_hash) << where;
        }

        // The directory sync after the renames is best effort: the files
        // are complete either way.
        const bool after_commit = i > save_rename && call.kind != FsCall::Unlink;
        if (after_commit) {
          EXPECT_TRUE(outcome.saved) << where << ":\n" << outcome.screen;
        } else {
          EXPECT_FALSE(outcome.saved) << where;
          const std::string shown = "\nAn error has occured:\nError Number: " +
                                    std::to_string(expectedNumber(call, error)) + "\n";
          EXPECT_NE(outcome.screen.find(shown), std::string::npos) << where << ":\n" << outcome.screen;
        }
      }
    }
  }
}

}  // namespace
}  // namespace woof
