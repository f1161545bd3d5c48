#pragma once
// The few file system calls the save file needs, behind one seam held by
// the game (Game::files), so tests can point them at a directory of their
// own and make any call fail.
//
// Every call returns what the POSIX call returns on success and -errno on
// failure. Paths are relative to the file system's base directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#ifdef _WIN32
// Windows' C library lacks these POSIX names; the Windows file system below
// gives them the meaning they have on POSIX.
#define O_NONBLOCK 0x100000
#define O_NOCTTY 0x200000
#define O_DIRECTORY 0x400000
#ifndef EDQUOT
#define EDQUOT 10069
#endif
#endif

namespace woof {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual int open(const std::string& path, int flags, mode_t mode) = 0;
  virtual ssize_t read(int fd, void* buf, std::size_t n) = 0;
  virtual ssize_t write(int fd, const void* buf, std::size_t n) = 0;
  virtual ssize_t pwrite(int fd, const void* buf, std::size_t n, off_t at) = 0;
  virtual int ftruncate(int fd, off_t length) = 0;
  virtual int fsync(int fd) = 0;
  virtual int close(int fd) = 0;  // the descriptor is released even on failure
  virtual int rename(const std::string& from, const std::string& to) = 0;
  virtual int unlink(const std::string& path) = 0;
  virtual int stat(const std::string& path, struct stat& st) = 0;
  virtual int fstat(int fd, struct stat& st) = 0;
  virtual int fchmod(int fd, mode_t mode) = 0;
  // An exclusive lock on the open file, shared by every process that locks
  // the same file, gone when the descriptor closes. Waits a bounded time
  // for another holder; -EWOULDBLOCK when it is still held then.
  virtual int lock(int fd) = 0;
};

#ifndef _WIN32
// The real calls, relative to a base directory (the current one by default).
//
// No call ever follows a symbolic link, in the last part of a path or in a
// directory part: a link is refused (ELOOP, or ENOTDIR for a directory
// part), so nothing outside the base directory is read, written or created
// through one. Paths never hold "." or ".." parts (they are refused too).
class PosixFileSystem : public FileSystem {
 public:
  static constexpr int kDefaultLockWaitMs = 3000;

  explicit PosixFileSystem(int lock_wait_ms = kDefaultLockWaitMs) : lock_wait_ms_(lock_wait_ms) {}
  // Throws std::system_error when the directory cannot be opened.
  explicit PosixFileSystem(const std::string& base_dir, int lock_wait_ms = kDefaultLockWaitMs);
  ~PosixFileSystem() override;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

  int open(const std::string& path, int flags, mode_t mode) override;
  ssize_t read(int fd, void* buf, std::size_t n) override;
  ssize_t write(int fd, const void* buf, std::size_t n) override;
  ssize_t pwrite(int fd, const void* buf, std::size_t n, off_t at) override;
  int ftruncate(int fd, off_t length) override;
  int fsync(int fd) override;
  int close(int fd) override;
  int rename(const std::string& from, const std::string& to) override;
  int unlink(const std::string& path) override;
  int stat(const std::string& path, struct stat& st) override;
  int fstat(int fd, struct stat& st) override;
  int fchmod(int fd, mode_t mode) override;
  int lock(int fd) override;

 private:
  // The directory that holds the last part of `path`, opened without
  // following a link (a descriptor of its own to be closed, or base_), and
  // that last part. 0 or -errno.
  int parentOf(const std::string& path, std::string& last, int& dir) const;

  int base_ = AT_FDCWD;  // a directory descriptor of our own, or AT_FDCWD
  int lock_wait_ms_;
};

#else
// The real calls on Windows, relative to a base directory (the current one
// by default), with the same promises: no symbolic link, junction or other
// reparse point is followed, in the last part of a path or a directory part
// (ELOOP, or ENOTDIR for a directory part); every directory on the way stays
// open, so none can be swapped for a link meanwhile. A part that Windows
// would read as a device (CON, NUL, COM1, LPT1...), or alter (a trailing dot
// or space), or that holds a character it does not allow in a name, is
// refused with ENAMETOOLONG, which the game reports as a bad file name.
// Locks are LockFileEx locks on a byte far past any data, so they bar other
// games and never the reads and writes of the file itself; fsync is
// FlushFileBuffers; a mode without group and other bits (0600) makes the
// file's access list the user's alone.
class WindowsFileSystem : public FileSystem {
 public:
  static constexpr int kDefaultLockWaitMs = 3000;

  explicit WindowsFileSystem(int lock_wait_ms = kDefaultLockWaitMs);
  // Throws std::system_error when the directory cannot be opened.
  explicit WindowsFileSystem(const std::string& base_dir, int lock_wait_ms = kDefaultLockWaitMs);
  ~WindowsFileSystem() override;
  WindowsFileSystem(const WindowsFileSystem&) = delete;
  WindowsFileSystem& operator=(const WindowsFileSystem&) = delete;

  int open(const std::string& path, int flags, mode_t mode) override;
  ssize_t read(int fd, void* buf, std::size_t n) override;
  ssize_t write(int fd, const void* buf, std::size_t n) override;
  ssize_t pwrite(int fd, const void* buf, std::size_t n, off_t at) override;
  int ftruncate(int fd, off_t length) override;
  int fsync(int fd) override;
  int close(int fd) override;
  int rename(const std::string& from, const std::string& to) override;
  int unlink(const std::string& path) override;
  int stat(const std::string& path, struct stat& st) override;
  int fstat(int fd, struct stat& st) override;
  int fchmod(int fd, mode_t mode) override;
  int lock(int fd) override;

  // Whether Windows would take `part` (one name, no separators) for a device
  // or change it, or forbids a character in it.
  static bool badPart(const std::string& part);

 private:
  struct Walk;
  int walk(const std::string& path, Walk& w) const;
  int add(void* handle, bool directory);
  void* handleOf(int fd) const;

  void open(const std::string& base_dir);
  std::wstring base_;   // "\\?\C:\...", no trailing separator
  void* base_handle_;   // held so that the base cannot be renamed away
  int lock_wait_ms_;
  mutable std::mutex lock_;
  std::vector<void*> handles_;  // by descriptor; nullptr where free
  std::vector<bool> directories_;
};

// The file system of this platform.
using NativeFileSystem = WindowsFileSystem;
#endif

#ifndef _WIN32
using NativeFileSystem = PosixFileSystem;
#endif

}  // namespace woof
