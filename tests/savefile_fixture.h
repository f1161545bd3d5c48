#pragma once
// A fresh directory of its own for every save file test, with a file system
// rooted there for the game, so nothing touches the current directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "console/game_error.h"
#include "core/game.h"
#include "pet/file_system.h"
#include "tests/in_temp_dir.h"

namespace woof::test {

class SaveDir {
 public:
  SaveDir() : dir_(tmp_.path().string()), real_(std::make_unique<NativeFileSystem>(dir_)) {}

  FileSystem& fs() { return *real_; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  std::vector<uint8_t> bytes(const std::string& name) const { return bytesAt(path(name)); }
  void put(const std::string& name, const std::vector<uint8_t>& data) const { putAt(path(name), data); }
  static std::vector<uint8_t> bytesAt(const std::string& full_path) {
    std::ifstream in(full_path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void putAt(const std::string& full_path, const std::vector<uint8_t>& data) {
    std::ofstream out(full_path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  bool exists(const std::string& name) const {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path(name), ec));
  }
  void mkdir(const std::string& name) const { std::filesystem::create_directory(path(name)); }
  mode_t mode(const std::string& name) const {
    struct stat st{};
    ::stat(path(name).c_str(), &st);
    return st.st_mode & 07777;
  }
  // Every entry below the directory, hidden ones included ("SUB/REX"), but
  // the dogs' usual lock files (".REX.lock"), which stay beside a dog for
  // good once a game has locked it.
  std::set<std::string> entries() const {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_))
      if (!isLockFile(e.path().filename().string()))
        out.insert(std::filesystem::relative(e.path(), dir_).string());
    return out;
  }
  // Empties the directory, lock files too, so that every run of a table
  // begins alike.
  void clear() const {
    for (const auto& e : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(e.path());
  }
  static bool isLockFile(const std::string& name) {
    return name.size() > 6 && name[0] == '.' && name.compare(name.size() - 5, 5, ".lock") == 0;
  }
  const std::string& dir() const { return dir_; }

 private:
  TempDir tmp_{"woof-save"};  // outlives the file system that works in it
  std::string dir_;
  std::unique_ptr<NativeFileSystem> real_;
};

// The same variables as `g` in a game whose files are `fs`: how a test runs
// one save or load through a faulty file system.
struct GameOn : Game {
  GameOn(const Game& g, FileSystem& fs) : Game(g.console, fs) {
    static_cast<GameVariables&>(*this) = g;
  }
};

// The error number `f` throws, or -1 when it throws none.
inline int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const GameError& e) {
    return e.number();
  }
  return -1;
}

// Runs `f` in a child process without root's power to ignore permissions;
// returns the error number it throws (-1: none), or -2 when the child could
// not drop its privileges.
inline int errorAsUnprivileged(const std::function<void()>& f) {
  if (geteuid() != 0) return errorOf(f);
  const pid_t pid = fork();
  if (pid == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(254);
    const int e = errorOf(f);
    _exit(e < 0 ? 255 : e);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return -3;
  const int code = WEXITSTATUS(status);
  return code == 255 ? -1 : code == 254 ? -2 : code;
}

}  // namespace woof::test
