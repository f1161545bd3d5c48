#pragma once
// The few file calls the dogs' files need, behind one seam held by the game
// (Game::files): the only code that talks to the operating system about
// files. Tests point it at a directory of their own and make any call fail;
// each system has one implementation, private to its own file.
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
#include <memory>
#include <string>
#include <vector>

#ifndef EDQUOT
// A C library without it (Windows'): a full quota is reported with it all
// the same, as POSIX does.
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
  // A new file gets the user's usual permissions, but that only its owner
  // may write it (a umask of 002 gives 0644, not 0664). Windows: as
  // Private, since the access list a folder passes on often lets every
  // user write.
  OwnerWrites,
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

  // Makes the directory `path`, its owner's alone, in the directory that
  // holds it: -EEXIST when the name is taken.
  virtual int makeDirectory(const std::string& path) = 0;
  // Removes the empty directory `path` (a link there is no directory).
  virtual int removeDirectory(const std::string& path) = 0;
  // The names in directory `path` ("" for the base directory), in no
  // order, "." and ".." aside.
  virtual int list(const std::string& path, std::vector<std::string>& names) = 0;
  // Gives the open file the permissions `mode` (POSIX bits: 0640 lets the
  // owner read and write and the group read). Windows keeps only the
  // owner's write bit, as the read-only attribute: the access list stays.
  virtual int setMode(int handle, unsigned mode) = 0;

  // An exclusive lock on the open file, shared by every process that locks
  // the same file, gone when the handle closes. Waits a bounded time for
  // another holder; -EWOULDBLOCK when it is still held then.
  virtual int lock(int handle) = 0;
  // The owner token (as in FileInfo::owner) of the files this program makes.
  virtual std::string user() = 0;
};

// How long lock() waits for another game by default.
inline constexpr int kLockWaitMs = 3000;

// The real calls of the system the game runs on, relative to `base_dir`
// ("": the current directory), which is held open so that it cannot be
// swapped for another meanwhile. Throws std::system_error when it cannot be
// opened. Each system's side is private to its own file
// (pet/file_system_posix.cpp, pet/file_system_windows.cpp), chosen by CMake.
std::unique_ptr<FileSystem> openFileSystem(const std::string& base_dir = {},
                                           int lock_wait_ms = kLockWaitMs);

// The system's file system held as a value, for an owner that keeps one for
// its whole life; a front end may add to a call by overriding it.
class NativeFileSystem : public FileSystem {
 public:
  explicit NativeFileSystem(int lock_wait_ms = kLockWaitMs) : real_(openFileSystem({}, lock_wait_ms)) {}
  explicit NativeFileSystem(const std::string& base_dir, int lock_wait_ms = kLockWaitMs)
      : real_(openFileSystem(base_dir, lock_wait_ms)) {}

  int open(const std::string& path, Access access, Create create = Create::No,
           Privacy privacy = Privacy::Usual) override {
    return real_->open(path, access, create, privacy);
  }
  ssize_t readAt(int handle, void* buf, std::size_t n, uint64_t at) override {
    return real_->readAt(handle, buf, n, at);
  }
  ssize_t writeAt(int handle, const void* buf, std::size_t n, uint64_t at) override {
    return real_->writeAt(handle, buf, n, at);
  }
  int truncate(int handle, uint64_t length) override { return real_->truncate(handle, length); }
  int sync(int handle) override { return real_->sync(handle); }
  int close(int handle) override { return real_->close(handle); }
  int info(const std::string& path, FileInfo& out) override { return real_->info(path, out); }
  int info(int handle, FileInfo& out) override { return real_->info(handle, out); }
  int makePrivate(int handle) override { return real_->makePrivate(handle); }
  int rename(const std::string& from, const std::string& to) override { return real_->rename(from, to); }
  int renameNoReplace(const std::string& from, const std::string& to) override {
    return real_->renameNoReplace(from, to);
  }
  int remove(const std::string& path) override { return real_->remove(path); }
  int syncDirectory(const std::string& dir) override { return real_->syncDirectory(dir); }
  int makeDirectory(const std::string& path) override { return real_->makeDirectory(path); }
  int removeDirectory(const std::string& path) override { return real_->removeDirectory(path); }
  int list(const std::string& path, std::vector<std::string>& names) override { return real_->list(path, names); }
  int setMode(int handle, unsigned mode) override { return real_->setMode(handle, mode); }
  int lock(int handle) override { return real_->lock(handle); }
  std::string user() override { return real_->user(); }

 private:
  std::unique_ptr<FileSystem> real_;
};

}  // namespace woof
