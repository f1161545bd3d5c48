#pragma once
// The few file system calls the save file needs, behind one seam, so tests
// can point them at a directory of their own and make any call fail.
//
// Every call returns what the POSIX call returns on success and -errno on
// failure. Paths are relative to the file system's base directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace woof {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual int open(const std::string& path, int flags, mode_t mode) = 0;
  virtual ssize_t read(int fd, void* buf, std::size_t n) = 0;
  virtual ssize_t write(int fd, const void* buf, std::size_t n) = 0;
  virtual int fsync(int fd) = 0;
  virtual int close(int fd) = 0;  // the descriptor is released even on failure
  virtual int rename(const std::string& from, const std::string& to) = 0;
  virtual int unlink(const std::string& path) = 0;
  virtual int stat(const std::string& path, struct stat& st) = 0;
  virtual int fstat(int fd, struct stat& st) = 0;
  virtual int fchmod(int fd, mode_t mode) = 0;
};

// The real calls, relative to a base directory (the current one by default).
class PosixFileSystem : public FileSystem {
 public:
  PosixFileSystem() = default;
  // Throws std::system_error when the directory cannot be opened.
  explicit PosixFileSystem(const std::string& base_dir);
  ~PosixFileSystem() override;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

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
  int base_ = AT_FDCWD;  // a directory descriptor of our own, or AT_FDCWD
};

// The file system the game uses; the real one in the current directory
// unless a test put another in place.
FileSystem& fileSystem();

// Puts `fs` in place for its lifetime, then restores the previous one.
class UseFileSystem {
 public:
  explicit UseFileSystem(FileSystem& fs);
  ~UseFileSystem();
  UseFileSystem(const UseFileSystem&) = delete;
  UseFileSystem& operator=(const UseFileSystem&) = delete;

 private:
  FileSystem* previous_;
};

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

}  // namespace woof
