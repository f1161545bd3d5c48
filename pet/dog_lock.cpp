#include "pet/dog_lock.h"

#include <algorithm>
#include <cerrno>

#include "pet/file_errors.h"
#include "pet/file_steps.h"
#include "pet/pet_errors.h"

namespace woof {

namespace {

// A lock file counts when it is the player's plain file that nobody else
// may open (and so lock).
bool counts(const FileInfo& st, const std::string& player) {
  return st.kind == FileKind::Regular && st.owner == player && !st.others_may_read && !st.others_may_write;
}

// The facts of the file at `path`; false when it is gone.
bool look(FileSystem& fs, const std::string& path, FileInfo& st) {
  const int r = fs.info(path, st);
  if (r == -ENOENT) return false;
  if (r < 0) throwFileError(r, FileStep::Open, path);
  return true;
}

bool holds(const std::vector<FileId>& ids, const FileId& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

void DogLock::release() {
  for (int fd : held_) fs_.close(fd);
  held_.clear();
}

bool DogLock::take(const Target& t) {
  const std::string player = fs_.user();
  for (int round = 0; round < 8; ++round) {
    release();
    names_ = folderNames(fs_, t);
    std::vector<FileId> ids;
    for (const std::string& path : sideNamesIn(t, SideKind::Lock, names_)) {
      FileInfo st;
      if (!look(fs_, path, st) || !counts(st, player)) continue;
      const int fd = fs_.open(path, Access::Read);
      if (fd == -ENOENT || fd == -ELOOP) continue;  // gone, or swapped for a link since
      if (fd < 0) throwFileError(fd, FileStep::Open, path);
      held_.push_back(fd);
      // Judged again once open; a second name of a file held already
      // would wait for this game itself.
      if (int r = fs_.info(fd, st); r < 0) throwFileError(r, FileStep::Transfer, path);
      if (!counts(st, player) || holds(ids, st.id)) {
        fs_.close(fd);
        held_.pop_back();
        continue;
      }
      ids.push_back(st.id);
    }
    if (held_.empty()) {
      std::string path;
      const int fd = makeSideFile(fs_, t, SideKind::Lock, Access::Read, Privacy::Private, path);
      if (fd >= 0) fs_.close(fd);
      if (fd >= 0 || fd == -EEXIST) continue;  // the next round finds it, and any other game's
      if (fd == -EACCES || fd == -EPERM || fd == -EROFS || fd == -ENOSPC || fd == -EDQUOT) return false;
      throwFileError(fd, FileStep::Create, path);
    }
    for (int fd : held_) {
      const int r = fs_.lock(fd);
      if (r == -EWOULDBLOCK || r == -EAGAIN) {
        release();
        throwFileError(r, FileStep::Transfer, t.path);
      }
      // Any other failure: a file system without locks, used as it is.
    }
    // Held: unless a lock file came or went meanwhile.
    names_ = folderNames(fs_, t);
    std::vector<FileId> now;
    for (const std::string& path : sideNamesIn(t, SideKind::Lock, names_)) {
      FileInfo st;
      if (look(fs_, path, st) && counts(st, player) && !holds(now, st.id)) now.push_back(st.id);
    }
    const auto before = [](const FileId& a, const FileId& b) {
      return a.volume != b.volume ? a.volume < b.volume : a.file < b.file;
    };
    std::sort(now.begin(), now.end(), before);
    std::sort(ids.begin(), ids.end(), before);
    if (now == ids) return true;
  }
  release();
  throwFileProblem(err::kPermissionDenied, t.path, "other games keep changing its lock files");
}

void DogLock::pruneExtra(const Target& t) {
  if (held_.empty()) return;
  const std::string player = fs_.user();
  bool first = true;
  for (const std::string& path : sideNamesIn(t, SideKind::Lock, names_)) {
    FileInfo st;
    if (!look(fs_, path, st) || !counts(st, player)) continue;
    if (!first) removeIfThere(fs_, path);
    first = false;
  }
}

}  // namespace woof
