#include "platform/headless/replay_folder.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace woof {

namespace {

std::string why(int error) { return std::strerror(-error); }

// Makes the folders above `f` and the file itself, then gives it the
// recorded permissions: the seam reaches every part from the open one
// before it without following a link, and the permissions go on the file's
// own handle, so a folder part swapped for a link meanwhile leads nothing
// elsewhere.
std::string seedFile(FileSystem& folder, const RecordedFile& f) {
  for (std::size_t slash = f.name.find('/'); slash != std::string::npos; slash = f.name.find('/', slash + 1)) {
    const std::string dir = f.name.substr(0, slash);
    if (const int r = folder.makeDirectory(dir); r < 0 && r != -EEXIST) return why(r);
    FileInfo info;
    if (folder.info(dir, info) < 0 || info.kind != FileKind::Directory) return dir + " is no folder";
  }
  const int handle = folder.open(f.name, Access::Write, Create::New, Privacy::Private);
  if (handle < 0) return why(handle);
  long r = 0;
  for (std::size_t done = 0; r >= 0 && done < f.data.size();) {
    const ssize_t w = folder.writeAt(handle, f.data.data() + done, f.data.size() - done, done);
    r = w > 0 ? 0 : w < 0 ? w : -ENOSPC;
    if (w > 0) done += static_cast<std::size_t>(w);
  }
  // The rest of a long file as zeros: the game reads no further.
  if (r >= 0 && f.length > f.data.size()) r = folder.truncate(handle, f.length);
  if (r >= 0) r = folder.setMode(handle, f.mode);
  const int closed = folder.close(handle);
  if (r >= 0) r = closed;
  return r < 0 ? why(static_cast<int>(r)) : "";
}

std::string randomPart() {
  std::random_device random;
  const uint64_t n = (static_cast<uint64_t>(random()) << 32) ^ random();
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, n);
  return buf;
}

// Whether `handle` holds the lock file at `path` itself, locked: a sweep
// of leftovers may have removed it between its making and its lock.
bool holds(FileSystem& files, int handle, const std::string& path) {
  FileInfo held, named;
  return files.lock(handle) == 0 && files.info(handle, held) == 0 && files.info(path, named) == 0 &&
         named.kind == FileKind::Regular && named.id == held.id;
}

}  // namespace

std::string seedFiles(FileSystem& folder, const std::vector<RecordedFile>& files, const std::string& where) {
  for (const RecordedFile& f : files)
    if (const std::string e = seedFile(folder, f); !e.empty())
      return "cannot put the recording's " + f.name + " into " + where + ": " + e;
  return "";
}

int removeContents(FileSystem& files, const std::string& path) {
  std::vector<std::string> names;
  if (const int r = files.list(path, names); r < 0) return r;
  int first = 0;
  for (const std::string& name : names) {
    const std::string part = path.empty() ? name : path + "/" + name;
    FileInfo info;
    int r = files.info(part, info);
    if (r == 0 && info.kind == FileKind::Directory) {
      r = removeContents(files, part);
      if (r == 0) r = files.removeDirectory(part);
    } else if (r == 0) {
      r = files.remove(part);
    }
    if (first == 0) first = r;
  }
  return first;
}

int removeReplayLeftovers(FileSystem& temp) {
  std::vector<std::string> names;
  if (temp.list("", names) < 0) return 0;
  const std::string me = temp.user();
  int removed = 0;
  for (const std::string& name : names) {
    if (!name.starts_with(kReplayFolderPrefix)) continue;
    FileInfo info;
    // The player's own folder only: never another user's, nor what a link names.
    if (temp.info(name, info) < 0 || info.kind != FileKind::Directory || info.owner != me) continue;
    const std::string lock = name + "/" + kReplayLockName;
    const int handle = temp.open(lock, Access::Read);
    if (handle < 0) {
      // A replay that has not made its lock yet, or was killed before: an
      // empty folder goes (the replay that loses it makes another), one
      // with files stays, as nothing says whether its replay runs.
      if (handle == -ENOENT && temp.removeDirectory(name) == 0) ++removed;
      continue;
    }
    if (!holds(temp, handle, lock)) {
      temp.close(handle);  // its replay runs
      continue;
    }
    removeContents(temp, name);
    temp.close(handle);
    if (temp.removeDirectory(name) == 0) ++removed;
  }
  return removed;
}

std::string temporaryFolder() {
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  return ec ? std::string() : dir.string();
}

ReplayFolder::~ReplayFolder() {
  if (!temp_) return;
  removeContents(*temp_, own_);
  temp_->close(lock_);
  temp_->removeDirectory(own_);
}

std::string ReplayFolder::makeOwn(const std::string& temp) {
  if (temp.empty()) return "cannot make a folder for the replay: no temporary folder";
  const std::string where = "cannot make a folder for the replay in " + temp + ": ";
  try {
    temp_ = std::make_unique<NativeFileSystem>(temp, 0);
  } catch (const std::system_error& e) {
    return where + e.code().message();
  }
  removeReplayLeftovers(*temp_);
  for (int tries = 0; tries < 100; ++tries) {
    const std::string name = kReplayFolderPrefix + randomPart();
    if (const int r = temp_->makeDirectory(name); r == -EEXIST) {
      continue;
    } else if (r < 0) {
      temp_.reset();
      return where + why(r);
    }
    const std::string lock = name + "/" + kReplayLockName;
    const int handle = temp_->open(lock, Access::ReadWrite, Create::New, Privacy::Private);
    if (handle == -ENOENT) continue;  // another replay's sweep took the folder
    if (handle < 0) {
      temp_->removeDirectory(name);
      temp_.reset();
      return where + why(handle);
    }
    if (!holds(*temp_, handle, lock)) {
      temp_->close(handle);  // another replay's sweep is removing it
      continue;
    }
    own_ = name;
    lock_ = handle;
    path_ = (std::filesystem::path(temp) / name).string();
    return "";
  }
  temp_.reset();
  return where + "every name tried was taken";
}

std::string ReplayFolder::make(const std::string& dogs_dir, const std::vector<RecordedFile>& files,
                               const std::string& temp) {
  std::unique_ptr<FileSystem> folder;
  if (dogs_dir.empty()) {
    if (std::string e = makeOwn(temp); !e.empty()) return e;
  } else {
    // A sweep of the player's leftovers, as a replay of its own makes.
    try {
      NativeFileSystem swept(temp, 0);
      removeReplayLeftovers(swept);
    } catch (const std::system_error&) {
    }
    path_ = dogs_dir;
  }
  try {
    folder = std::make_unique<NativeFileSystem>(path_);
  } catch (const std::system_error& e) {
    return "cannot replay into " + path_ + ": " + e.code().message();
  }
  if (!dogs_dir.empty()) {
    // Nothing is written into a folder that holds anything: a file carried
    // beside a dog it did not bring would decide about that dog.
    std::vector<std::string> names;
    if (const int r = folder->list("", names); r < 0) return "cannot replay into " + path_ + ": " + why(r);
    if (!names.empty())
      return "a recording replays only into a new or empty folder, and " + path_ + " holds " +
             *std::min_element(names.begin(), names.end()) +
             "; name a new folder with --dogs, or leave --dogs out for one of the replay's own";
  }
  return seedFiles(*folder, files, path_);
}

}  // namespace woof
