#pragma once
// Small steps over the file seam that the save code repeats, each turning a
// failure into the game's numbered error naming the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pet/file_errors.h"
#include "pet/file_system.h"
#include "pet/pet_errors.h"
#include "pet/side_files.h"

namespace woof {

class Fd {
 public:
  Fd(FileSystem& fs, int fd) : fs_(fs), fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) fs_.close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void reset(int fd) {
    if (fd_ >= 0) fs_.close(fd_);
    fd_ = fd;
  }
  // Closes now and reports the outcome.
  int close() {
    const int r = fd_ >= 0 ? fs_.close(fd_) : 0;
    fd_ = -1;
    return r;
  }

 private:
  FileSystem& fs_;
  int fd_;
};

// The dog's save file, open for the whole of a save or load.
struct DogFile {
  explicit DogFile(FileSystem& fs) : fd(fs, -1) {}
  Fd fd;
  bool readable = false;
  bool writable = false;
  FileInfo info;
  std::vector<std::string> names;  // the folder's, as read under the dog's lock
};

// Only plain files hold dogs: a directory, a pipe or a device in a file's
// place is an access refusal.
inline FileInfo requireRegular(FileSystem& fs, int fd, const std::string& path) {
  FileInfo st;
  if (int r = fs.info(fd, st); r < 0) throwFileError(r, FileStep::Transfer, path);
  if (st.kind != FileKind::Regular) throwFileProblem(err::kPathFileAccess, path, "no plain file");
  return st;
}

inline std::size_t readHead(FileSystem& fs, int fd, uint8_t* buf, std::size_t n, const std::string& path) {
  const ssize_t r = fs.readAt(fd, buf, n, 0);
  if (r < 0) throwFileError(static_cast<int>(r), FileStep::Transfer, path);
  return static_cast<std::size_t>(r);
}

inline void writeAllAt(FileSystem& fs, int fd, const uint8_t* data, std::size_t n, uint64_t at,
                const std::string& path) {
  while (n > 0) {
    const ssize_t r = fs.writeAt(fd, data, n, at);
    if (r < 0) throwFileError(static_cast<int>(r), FileStep::Transfer, path);
    if (r == 0) throwFileProblem(err::kDiskFull, path, "no room left");
    data += r;
    n -= static_cast<std::size_t>(r);
    at += static_cast<uint64_t>(r);
  }
}

inline void sync(FileSystem& fs, int fd, const std::string& path) {
  if (int r = fs.sync(fd); r < 0) throwFileError(r, FileStep::Transfer, path);
}

inline void syncNames(FileSystem& fs, const Target& t) {
  if (int r = fs.syncDirectory(t.dir); r < 0)
    throwFileError(r, FileStep::Transfer, t.dir.empty() ? "." : t.dir);
}

inline void removeIfThere(FileSystem& fs, const std::string& path) {
  if (int r = fs.remove(path); r < 0 && r != -ENOENT) throwFileError(r, FileStep::Remove, path);
}

}  // namespace woof
