/*
 * Implements the FileSystem seam with POSIX calls made relative to a base directory descriptor. A
 * path is first walked by parentOf, one directory at a time and without following links, and the
 * call then acts on the last part inside the directory found; calls on a handle go straight to the
 * system. posixCall turns failures into negative errno values, and describe turns a stat record
 * into the system-neutral FileInfo. The no-replace rename and the link go through a PosixCalls
 * table, so another set can be passed to openPosixFileSystem, while openFileSystem passes the
 * system's own.
 */
#include "pet/file_system_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace woof {

namespace {

// The real calls, on a POSIX system, relative to a base directory (the
// current one by default).
class PosixFileSystem : public FileSystem {
 public:
  PosixFileSystem(int lock_wait_ms, const PosixCalls& calls);
  // Throws std::system_error when the directory cannot be opened.
  PosixFileSystem(const std::string& base_dir, int lock_wait_ms, const PosixCalls& calls);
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
  int makeDirectory(const std::string& path) override;
  int removeDirectory(const std::string& path) override;
  int list(const std::string& path, std::vector<std::string>& names) override;
  int setMode(int handle, unsigned mode) override;
  int lock(int handle) override;
  std::string user() override;

 private:
  // The directory that holds the last part of `path`, opened without
  // following a link (a descriptor of its own to be closed, or base_), and
  // that last part. 0 or -errno.
  int parentOf(const std::string& path, std::string& last, int& dir) const;

  int base_;  // a directory descriptor of our own, or AT_FDCWD
  // Milliseconds that lock() keeps trying while another holder has the file; 0 means a single
  // attempt.
  int lock_wait_ms_;
  // A copy, so the table given to the constructor need not outlive this object.
  PosixCalls calls_;
};

// Retries a call that a signal interrupted; folds errno into the result.
template <typename F>
auto posixCall(F f) -> decltype(f()) {
  for (;;) {
    auto r = f();
    if (r >= 0) return r;
    // The functions in calls_ must keep the same convention, a negative result with errno set, or
    // the code returned here means nothing.
    if (errno != EINTR) return -errno;
  }
}

bool isDotPart(const std::string& part) { return part.empty() || part == "." || part == ".."; }

long long nowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Both parts become whole milliseconds: 5 s and 250000000 ns give 5000 + 250 = 5250.
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Pipes and devices never block an open nor become the terminal.
constexpr int kOpenFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// Fills every field of out, so nothing from an earlier use remains. The info() calls run it only
// after a successful stat and leave out untouched on failure.
void describe(const struct stat& st, FileInfo& out) {
  out.kind = S_ISREG(st.st_mode)   ? FileKind::Regular
             : S_ISDIR(st.st_mode) ? FileKind::Directory
             : S_ISLNK(st.st_mode) ? FileKind::Link
                                   : FileKind::Other;
  out.size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
  out.id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  // The decimal user number, the same form user() returns, so the two compare as strings.
  out.owner = std::to_string(st.st_uid);
  // Either bit is enough: 0664 counts as writable by others through the group bit, 0644 does not,
  // though it counts as readable by them.
  out.others_may_write = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  out.others_may_read = (st.st_mode & (S_IRGRP | S_IROTH)) != 0;
  out.links = st.st_nlink;
}

}  // namespace

PosixFileSystem::PosixFileSystem(int lock_wait_ms, const PosixCalls& calls)
    : base_(AT_FDCWD), lock_wait_ms_(lock_wait_ms), calls_(calls) {}

PosixFileSystem::PosixFileSystem(const std::string& base_dir, int lock_wait_ms, const PosixCalls& calls)
    : base_(AT_FDCWD), lock_wait_ms_(lock_wait_ms), calls_(calls) {
  // O_PATH gives a descriptor that serves as a starting point for the *at calls without needing
  // read permission on the directory; it cannot itself be read or synced. Links in base_dir are
  // followed here, as the refusal of links starts below the base.
  base_ = ::open(base_dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (base_ < 0) throw std::system_error(errno, std::generic_category(), base_dir);
}

PosixFileSystem::~PosixFileSystem() {
  if (base_ != AT_FDCWD) ::close(base_);
}

// A walk from the base, one part at a time, each opened with O_NOFOLLOW:
// paths never hold "." or ".." parts, so refusing every link is all it
// takes to stay below the base directory, on any kernel.
int PosixFileSystem::parentOf(const std::string& path, std::string& last, int& dir) const {
  dir = base_;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    // For "a/b" the first round takes "a" (slash at 1) and sets start to 2; the second finds no
    // slash, so substr runs to the end and "b" becomes last, unopened.
    const std::string part = path.substr(start, slash == std::string::npos ? slash : slash - start);
    // Only the whole path "." is let through, naming the base itself. The empty path is refused
    // here, which is why list() and syncDirectory() handle it before any walk.
    if (isDotPart(part) && !(part == "." && slash == std::string::npos && start == 0)) {
      if (dir != base_) ::close(dir);
      dir = base_;
      return -EACCES;
    }
    if (slash == std::string::npos) {
      last = part;
      return 0;
    }
    const int next =
        posixCall([&] { return ::openat(dir, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); });
    // The directory just left is closed once the next one has been tried, so a deep path holds two
    // walk descriptors at most. The error is already in next, where this close cannot disturb it.
    if (dir != base_) ::close(dir);
    dir = next < 0 ? base_ : next;
    // A link where a directory should be is no directory of ours.
    if (next == -ELOOP) return -ENOTDIR;
    if (next < 0) return next;
    start = slash + 1;
  }
}

namespace {

// Runs `f(dir, last)` in the directory that holds the last part, found by
// `found` (0 or -errno).
template <typename F>
int inParent(int base, int found, int parent, const std::string& last, F f) {
  if (found < 0) return found;
  const int r = f(parent, last);
  // The descriptor belongs to the walk's caller and is closed whether f succeeded or not; base_
  // must stay open for later calls.
  if (parent != base) ::close(parent);
  return r;
}

}  // namespace

int PosixFileSystem::open(const std::string& path, Access access, Create create, Privacy privacy) {
  int flags = access == Access::Read ? O_RDONLY : access == Access::Write ? O_WRONLY : O_RDWR;
  // With O_EXCL a taken name fails with EEXIST, even when the name is a link that leads nowhere.
  if (create == Create::New) flags |= O_CREAT | O_EXCL;
  // The umask still takes bits away: under 002 the usual 0666 becomes 0664, while 0644 and 0600
  // stay as they are. The mode counts only when the file is made.
  const mode_t mode = privacy == Privacy::Private ? 0600 : privacy == Privacy::OwnerWrites ? 0644 : 0666;
  std::string last;
  int parent = -1;
  // Done before the call below rather than inside its argument list, since parent is passed by
  // value and must already hold the walk's result.
  const int found = parentOf(path, last, parent);
  return inParent(base_, found, parent, last, [&](int dir, const std::string& name) {
    return posixCall([&] { return ::openat(dir, name.c_str(), flags | kOpenFlags, mode); });
  });
}
ssize_t PosixFileSystem::readAt(int handle, void* buf, std::size_t n, uint64_t at) {
  std::size_t got = 0;
  // One pread may return less than asked before the end of the file, so it is repeated until the
  // buffer is full or a read gives 0. Callers can therefore take a short count as the end of the
  // file.
  while (got < n) {
    const ssize_t r = posixCall([&] {
      return ::pread(handle, static_cast<char*>(buf) + got, n - got, static_cast<off_t>(at + got));
    });
    // An error after some bytes were read drops the count: buf may be partly filled, but the
    // caller gets only the code.
    if (r < 0) return r;
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<ssize_t>(got);
}
ssize_t PosixFileSystem::writeAt(int handle, const void* buf, std::size_t n, uint64_t at) {
  // A single write, whose count may be less than n; writeAllAt does the repeating and treats 0 as
  // a full disk.
  return posixCall([&] { return ::pwrite(handle, buf, n, static_cast<off_t>(at)); });
}
int PosixFileSystem::truncate(int handle, uint64_t length) {
  return posixCall([&] { return ::ftruncate(handle, static_cast<off_t>(length)); });
}
int PosixFileSystem::sync(int handle) {
  return posixCall([&] { return ::fsync(handle); });
}
int PosixFileSystem::close(int handle) {
  // Never retried: on Linux the descriptor is gone even when close fails.
  return ::close(handle) == 0 ? 0 : -errno;
}
int PosixFileSystem::info(const std::string& path, FileInfo& out) {
  std::string last;
  int parent = -1;
  const int found = parentOf(path, last, parent);
  return inParent(base_, found, parent, last, [&](int dir, const std::string& name) {
    struct stat st{};
    const int r = posixCall([&] { return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW); });
    if (r == 0) describe(st, out);
    return r;
  });
}
int PosixFileSystem::info(int handle, FileInfo& out) {
  struct stat st{};
  const int r = posixCall([&] { return ::fstat(handle, &st); });
  if (r == 0) describe(st, out);
  return r;
}
int PosixFileSystem::makePrivate(int handle) {
  return posixCall([&] { return ::fchmod(handle, 0600); });
}
int PosixFileSystem::rename(const std::string& from, const std::string& to) {
  std::string from_last, to_last;
  int from_dir = -1, to_dir = -1;
  // On failure from_dir is base_, so returning at once leaks nothing. From here on from_dir may be
  // a descriptor of its own and must reach the close at the end, also when the second walk fails.
  if (int e = parentOf(from, from_last, from_dir); e < 0) return e;
  int r = parentOf(to, to_last, to_dir);
  if (r == 0) {
    r = posixCall([&] { return ::renameat(from_dir, from_last.c_str(), to_dir, to_last.c_str()); });
    if (to_dir != base_) ::close(to_dir);
  }
  if (from_dir != base_) ::close(from_dir);
  return r;
}
int PosixFileSystem::renameNoReplace(const std::string& from, const std::string& to) {
  std::string from_last, to_last;
  int from_dir = -1, to_dir = -1;
  if (int e = parentOf(from, from_last, from_dir); e < 0) return e;
  int r = parentOf(to, to_last, to_dir);
  if (r == 0) {
    const char* f = from_last.c_str();
    const char* t = to_last.c_str();
    // Tries the one-step call first. A taken name gives -EEXIST, which matches none of the codes
    // below and goes straight back to the caller.
    r = posixCall([&] { return calls_.rename_no_replace(from_dir, f, to_dir, t); });
    // A file system without it: a second name, then the first one goes.
    if (r == -EINVAL || r == -ENOSYS || r == -ENOTSUP) {
      // link refuses a taken name in the same step that makes the new one, so no other program's
      // file can be replaced in between. The file has both names until the unlink.
      r = posixCall([&] { return calls_.link(from_dir, f, to_dir, t); });
      if (r == 0) {
        posixCall([&] { return ::unlinkat(from_dir, f, 0); });
      } else if (r == -EPERM || r == -ENOTSUP || r == -EMLINK || r == -ENOSYS) {
        // Nor links (a browser's storage, FAT): only one program reaches
        // such a folder, so looking first is enough there.
        struct stat st{};
        r = posixCall([&] { return ::fstatat(to_dir, t, &st, AT_SYMLINK_NOFOLLOW); });
        // Finding anything at the name, a link included, means it is taken. Only -ENOENT leads on
        // to the plain rename, which would replace a file; other errors are returned as they are.
        if (r == 0) r = -EEXIST;
        else if (r == -ENOENT) r = posixCall([&] { return ::renameat(from_dir, f, to_dir, t); });
      }
    }
    if (to_dir != base_) ::close(to_dir);
  }
  if (from_dir != base_) ::close(from_dir);
  return r;
}
int PosixFileSystem::remove(const std::string& path) {
  std::string last;
  int parent = -1;
  const int found = parentOf(path, last, parent);
  return inParent(base_, found, parent, last, [&](int dir, const std::string& name) {
    return posixCall([&] { return ::unlinkat(dir, name.c_str(), 0); });
  });
}
int PosixFileSystem::syncDirectory(const std::string& dir) {
  // The base is opened afresh as "." because base_ may be AT_FDCWD, which is no real descriptor,
  // or an O_PATH one, which fsync refuses.
  const int fd = dir.empty() ? posixCall([&] {
    return ::openat(base_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  })
                             : open(dir, Access::Read, Create::No, Privacy::Usual);
  if (fd < 0) return fd;
  int r = posixCall([&] { return ::fsync(fd); });
  // Directories some file systems cannot sync keep their names all the same.
  if (r == -EINVAL) r = 0;
  ::close(fd);
  return r;
}
int PosixFileSystem::makeDirectory(const std::string& path) {
  std::string last;
  int parent = -1;
  const int found = parentOf(path, last, parent);
  return inParent(base_, found, parent, last, [&](int dir, const std::string& name) {
    // Access for the owner alone is set as the directory is made, so there is no moment when
    // others could enter it.
    return posixCall([&] { return ::mkdirat(dir, name.c_str(), 0700); });
  });
}
int PosixFileSystem::removeDirectory(const std::string& path) {
  std::string last;
  int parent = -1;
  const int found = parentOf(path, last, parent);
  return inParent(base_, found, parent, last, [&](int dir, const std::string& name) {
    // AT_REMOVEDIR makes this act as rmdir: a plain file or a link is refused, and so is a
    // directory that still holds names.
    return posixCall([&] { return ::unlinkat(dir, name.c_str(), AT_REMOVEDIR); });
  });
}
int PosixFileSystem::list(const std::string& path, std::vector<std::string>& names) {
  // Cleared before anything can fail, so names from an earlier call never mix with these. After an
  // error while reading, the names found so far remain.
  names.clear();
  int fd = -1;
  if (path.empty()) {
    fd = posixCall([&] { return ::openat(base_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  } else {
    std::string last;
    int parent = -1;
    const int found = parentOf(path, last, parent);
    fd = inParent(base_, found, parent, last, [&](int dir, const std::string& name) {
      return posixCall([&] { return ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | kOpenFlags); });
    });
  }
  if (fd == -ELOOP) return -ENOTDIR;
  if (fd < 0) return fd;
  DIR* d = ::fdopendir(fd);
  if (d == nullptr) {
    // Saved before close, which may change errno. The descriptor is still ours here; once
    // fdopendir succeeds, closedir releases it along with the stream.
    const int e = -errno;
    ::close(fd);
    return e;
  }
  int r = 0;
  for (;;) {
    // readdir returns null both at the end and on an error, and leaves errno alone at the end.
    // Setting it to 0 before each call tells them apart: -errno is then 0 at a normal end.
    errno = 0;
    const dirent* e = ::readdir(d);
    if (e == nullptr) {
      r = -errno;
      break;
    }
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  return r;
}
int PosixFileSystem::setMode(int handle, unsigned mode) {
  // Only the nine permission bits pass: 04755 becomes 0755, without the set-user-ID bit. Unlike
  // the mode given to open(), this one is not cut by the umask.
  return posixCall([&] { return ::fchmod(handle, static_cast<mode_t>(mode & 0777)); });
}
int PosixFileSystem::lock(int handle) {
  const long long deadline = nowMs() + lock_wait_ms_;
  for (;;) {
    // The lock belongs to the open file, not to the process, so a second open of the same file in
    // this program has to wait too.
    const int r = posixCall([&] { return ::flock(handle, LOCK_EX | LOCK_NB); });
    if (r != -EWOULDBLOCK || nowMs() >= deadline) return r;
    // Ten milliseconds between tries, about 300 tries for the default wait of 3000. A signal that
    // ends the sleep early only brings the next try forward.
    const timespec step{0, 10 * 1000 * 1000};
    nanosleep(&step, nullptr);
  }
}
// The effective user, since new files are owned by that one.
std::string PosixFileSystem::user() { return std::to_string(::geteuid()); }

namespace {

int renameNoReplaceCall(int from_dir, const char* from, int to_dir, const char* to) {
#ifdef RENAME_NOREPLACE
  return ::renameat2(from_dir, from, to_dir, to, RENAME_NOREPLACE);
#else
  // No such call here (the page's C library): the callers fall back to a link.
  (void)from_dir, (void)from, (void)to_dir, (void)to;
  // Fails the way a system call does, so posixCall yields -ENOSYS and renameNoReplace moves on to
  // the link.
  errno = ENOSYS;
  return -1;
#endif
}

int linkCall(int from_dir, const char* from, int to_dir, const char* to) {
  // With flags 0 a symbolic link at `from` is not followed: the new name is given to the link
  // itself, not to the file it points to.
  return ::linkat(from_dir, from, to_dir, to, 0);
}

}  // namespace

const PosixCalls kSystemCalls{renameNoReplaceCall, linkCall};

std::unique_ptr<FileSystem> openPosixFileSystem(const std::string& base_dir, int lock_wait_ms,
                                                const PosixCalls& calls) {
  // An empty name selects the constructor that opens nothing and uses AT_FDCWD; opening "" as a
  // directory would fail with ENOENT.
  if (base_dir.empty()) return std::make_unique<PosixFileSystem>(lock_wait_ms, calls);
  return std::make_unique<PosixFileSystem>(base_dir, lock_wait_ms, calls);
}

std::unique_ptr<FileSystem> openFileSystem(const std::string& base_dir, int lock_wait_ms) {
  return openPosixFileSystem(base_dir, lock_wait_ms, kSystemCalls);
}

}  // namespace woof
