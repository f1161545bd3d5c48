#pragma once
// The few file calls the dogs' files need, behind one seam held by the game
// (Game::files): the only code that talks to the operating system about
// files. Tests point it at a directory of their own and make any call fail;
// each system has one implementation (PosixFileSystem, WindowsFileSystem).
//
// Paths are relative to the file system's base directory, parts separated by
// "/", and never hold "." or ".." parts (refused with -EACCES). Every call
// returns 0 (or a count, or a handle) on success and a negative error code
// on failure: the negated <cerrno> value that names the failure, whatever
// the system (an implementation maps its own codes onto these). The codes
// the game tells apart: ENOENT (no such file), ENOTDIR (a directory part is
// missing, no directory or a link), EEXIST (the name is taken), EACCES and
// EPERM (refused), ELOOP (the name is a link), EISDIR, EROFS, ENOSPC, EDQUOT
// and EFBIG (no room), EIO, EMFILE and ENFILE (too many open files),
// EWOULDBLOCK (another holds the lock), ENAMETOOLONG.
//
// Promises every implementation keeps:
// - No call follows a link (symbolic link, junction, reparse point), in the
//   last part of a path or in a directory part; nothing outside the base
//   directory is reached through one.
// - Opening never blocks (on a pipe, say) and never makes a device the
//   program's terminal.
// - A handle is released by close() even when close() fails.
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#if defined(_WIN32) && !defined(EDQUOT)
// Windows' C library lacks it; the Windows file system reports a full quota
// with it as POSIX does.
#define EDQUOT 10069
#endif

namespace woof {

enum class FileKind : uint8_t {
  Regular,    // a plain file
  Directory,
  Link,       // a symbolic link or any other name that points elsewhere
  Other,      // a pipe, a device, a socket
};

// Which file a name or handle is: equal ids are the same file (as long as
// both exist), whichever name it was reached by.
struct FileId {
  uint64_t volume = 0;
  uint64_t file = 0;
  bool operator==(const FileId& o) const { return volume == o.volume && file == o.file; }
  bool operator!=(const FileId& o) const { return !(*this == o); }
};

// What the game needs to know of a file, without any system's words for it.
struct FileInfo {
  FileKind kind = FileKind::Other;
  uint64_t size = 0;
  FileId id;
  // Who owns the file, as a token to compare with another file's owner or
  // with FileSystem::user(); made of letters, digits and '-' only, so that
  // it may be part of a file name.
  std::string owner;
  // Someone other than the owner (and the system's administrator) may change
  // the file's bytes: group or world write permission, or an access list
  // entry granting it to another account.
  bool others_may_write = false;
  // Someone other than the owner may read it.
  bool others_may_read = false;
  // The names the file has; 0 for a directory that has been removed.
  uint64_t links = 0;
};

enum class Access : uint8_t { Read, Write, ReadWrite };

enum class Create : uint8_t {
  No,   // the file must exist: -ENOENT otherwise
  New,  // the file must not exist, and is made: -EEXIST when the name is taken
};

enum class Privacy : uint8_t {
  Usual,    // a new file gets the user's usual permissions
  Private,  // a new file may be read and written by its owner only, from its first moment
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // A handle (>= 0) on the file at `path`. A link, directory or other
  // non-plain file may be opened for reading (so that its kind can be seen
  // through info()); a link gives -ELOOP.
  virtual int open(const std::string& path, Access access, Create create = Create::No,
                   Privacy privacy = Privacy::Usual) = 0;
  // Up to `n` bytes from offset `at`; fewer only at the end of the file.
  virtual ssize_t readAt(int handle, void* buf, std::size_t n, uint64_t at) = 0;
  // Writes up to `n` bytes at offset `at` (the file grows as needed); returns
  // how many, which may be fewer on a full disk.
  virtual ssize_t writeAt(int handle, const void* buf, std::size_t n, uint64_t at) = 0;
  virtual int truncate(int handle, uint64_t length) = 0;
  // Returns once the file's bytes and length as they are now are on the
  // disk, so that they survive the machine stopping (its name is the
  // directory's: see syncDirectory).
  virtual int sync(int handle) = 0;
  virtual int close(int handle) = 0;
  // The file's facts; the path form never follows a link and reports one as
  // FileKind::Link.
  virtual int info(const std::string& path, FileInfo& out) = 0;
  virtual int info(int handle, FileInfo& out) = 0;
  // From now on only the owner may read or write the file.
  virtual int makePrivate(int handle) = 0;

  // Gives `from`'s file the name `to`, in one step: `to` names the old file
  // or the new one at every moment, never none. A file already at `to` is
  // replaced.
  virtual int rename(const std::string& from, const std::string& to) = 0;
  // The same, but a name `to` already taken is never replaced: -EEXIST.
  virtual int renameNoReplace(const std::string& from, const std::string& to) = 0;
  virtual int remove(const std::string& path) = 0;
  // Returns once the names made, renamed or removed in directory `dir` (""
  // for the base directory) are on the disk. 0 on a system whose renames are
  // on the disk when they return.
  virtual int syncDirectory(const std::string& dir) = 0;
  // The names in directory `dir` ("" for the base directory), without "."
  // and "..", in no particular order; a link in the directory's place is
  // -ENOTDIR.
  virtual int list(const std::string& dir, std::vector<std::string>& names) = 0;

  // An exclusive lock on the open file, shared by every process that locks
  // the same file, gone when the handle closes. Waits a bounded time for
  // another holder; -EWOULDBLOCK when it is still held then.
  virtual int lock(int handle) = 0;
  // The owner token (as in FileInfo::owner) of the files this program makes.
  virtual std::string user() = 0;
};

#ifndef _WIN32
// The real calls, on a POSIX system, relative to a base directory (the
// current one by default).
class PosixFileSystem : public FileSystem {
 public:
  static constexpr int kDefaultLockWaitMs = 3000;

  explicit PosixFileSystem(int lock_wait_ms = kDefaultLockWaitMs);
  // Throws std::system_error when the directory cannot be opened.
  explicit PosixFileSystem(const std::string& base_dir, int lock_wait_ms = kDefaultLockWaitMs);
  ~PosixFileSystem() override;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

  int open(const std::string& path, Access access, Create create, Privacy privacy) override;
  ssize_t readAt(int handle, void* buf, std::size_t n, uint64_t at) override;
  ssize_t writeAt(int handle, const void* buf, std::size_t n, uint64_t at) override;
  int truncate(int handle, uint64_t length) override;
  int sync(int handle) override;
  int close(int handle) override;
  int info(const std::string& path, FileInfo& out) override;
  int info(int handle, FileInfo& out) override;
  int makePrivate(int handle) override;
  int rename(const std::string& from, const std::string& to) override;
  int renameNoReplace(const std::string& from, const std::string& to) override;
  int remove(const std::string& path) override;
  int syncDirectory(const std::string& dir) override;
  int list(const std::string& dir, std::vector<std::string>& names) override;
  int lock(int handle) override;
  std::string user() override;

 private:
  // The directory that holds the last part of `path`, opened without
  // following a link (a descriptor of its own to be closed, or base_), and
  // that last part. 0 or -errno.
  int parentOf(const std::string& path, std::string& last, int& dir) const;

  int base_;  // a directory descriptor of our own, or AT_FDCWD
  int lock_wait_ms_;
};

using NativeFileSystem = PosixFileSystem;  // the file system of this platform
#else
// The real calls on Windows, relative to a base directory (the current one
// by default). No symbolic link, junction or other reparse point is
// followed, in the last part of a path (ELOOP, or FileKind::Link from
// info) or a directory part (ENOTDIR); every directory on the way stays
// open without sharing for deletion, so none can be swapped for a link
// meanwhile. A part that Windows would read as a device (CON, NUL, COM1,
// LPT1...), or alter (a trailing dot or space), or that holds a character
// it does not allow in a name, is refused with ENAMETOOLONG, which the game
// reports as a bad file name. Locks are LockFileEx locks on a byte far past
// any data, so that they bar other games and never the reads and writes of
// the file itself; sync is FlushFileBuffers; a private file's access list
// names the user alone, inheriting nothing; owners are SID strings.
class WindowsFileSystem : public FileSystem {
 public:
  static constexpr int kDefaultLockWaitMs = 3000;

  explicit WindowsFileSystem(int lock_wait_ms = kDefaultLockWaitMs);
  // Throws std::system_error when the directory cannot be opened.
  explicit WindowsFileSystem(const std::string& base_dir, int lock_wait_ms = kDefaultLockWaitMs);
  ~WindowsFileSystem() override;
  WindowsFileSystem(const WindowsFileSystem&) = delete;
  WindowsFileSystem& operator=(const WindowsFileSystem&) = delete;

  int open(const std::string& path, Access access, Create create, Privacy privacy) override;
  ssize_t readAt(int handle, void* buf, std::size_t n, uint64_t at) override;
  ssize_t writeAt(int handle, const void* buf, std::size_t n, uint64_t at) override;
  int truncate(int handle, uint64_t length) override;
  int sync(int handle) override;
  int close(int handle) override;
  int info(const std::string& path, FileInfo& out) override;
  int info(int handle, FileInfo& out) override;
  int makePrivate(int handle) override;
  int rename(const std::string& from, const std::string& to) override;
  int renameNoReplace(const std::string& from, const std::string& to) override;
  int remove(const std::string& path) override;
  int syncDirectory(const std::string& dir) override;
  int list(const std::string& dir, std::vector<std::string>& names) override;
  int lock(int handle) override;
  std::string user() override;

  // Whether Windows would take `part` (one name, no separators) for a device
  // or change it, or forbids a character in it.
  static bool badPart(const std::string& part);

 private:
  struct Walk;
  int walk(const std::string& path, Walk& w) const;
  int move(const std::string& from, const std::string& to, bool replace);
  int add(void* handle);
  void* handleOf(int handle) const;
  void openBase(const std::string& base_dir);

  std::wstring base_;          // "\\?\C:\...", no trailing separator
  void* base_handle_ = nullptr;  // held so that the base cannot be renamed away
  int lock_wait_ms_;
  mutable std::mutex lock_;
  std::vector<void*> handles_;  // by handle number; nullptr where free
};
using NativeFileSystem = WindowsFileSystem;  // the file system of this platform
#endif

}  // namespace woof
