#include "pet/savefile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "pet/file_errors.h"
#include "pet/file_name.h"
#include "pet/file_system.h"

namespace woof {

namespace {

// ---- The image -------------------------------------------------------------

void put16(uint8_t* at, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  at[0] = static_cast<uint8_t>(u & 0xFF);
  at[1] = static_cast<uint8_t>(u >> 8);
}

int16_t get16(const uint8_t* at) {
  return static_cast<int16_t>(static_cast<uint16_t>(at[0] | (at[1] << 8)));
}

// ---- Where the files are -------------------------------------------------

struct Target {
  std::string dir;   // "" for the current directory
  std::string name;  // the last part
  std::string path;  // dir/name

  std::string beside(const std::string& hidden_name) const {
    return dir.empty() ? hidden_name : dir + "/" + hidden_name;
  }
};

Target targetOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path, path};
  return {path.substr(0, slash), path.substr(slash + 1), path};
}

Target targetFor(std::string_view savefile) {
  const FileName f = formFileName(savefile);
  if (f.error) throw GameError(f.error);
  return targetOf(f.path);
}

// Hidden names with lower-case letters: a save name is upper case and never
// starts with a dot, so none of these can ever be one.
std::string passwordName(const Target& t) { return "." + t.name + ".password"; }
std::string tempName(const std::string& name) { return "." + name + ".saving"; }

[[noreturn]] void fail(long negative_errno, FileStep step) {
  throw GameError(fileErrorNumber(static_cast<int>(-negative_errno), step));
}

// ---- Small helpers over the seam -----------------------------------------

class Fd {
 public:
  Fd(FileSystem& fs, int fd) : fs_(fs), fd_(fd) {}
  ~Fd() {
    try {
      if (fd_ >= 0) fs_.close(fd_);
    } catch (...) {
    }
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the outcome.
  int close() {
    const int r = fs_.close(fd_);
    fd_ = -1;
    return r;
  }

 private:
  FileSystem& fs_;
  int fd_;
};

// Only plain files hold dogs: a directory or a device in the file's place is
// an access refusal.
void requireRegular(FileSystem& fs, int fd) {
  struct stat st{};
  if (int r = fs.fstat(fd, st); r < 0) fail(r, FileStep::Transfer);
  if (!S_ISREG(st.st_mode)) throw GameError(err::kPathFileAccess);
}

// Reads until `n` bytes or the end of the file; returns how many.
std::size_t readUpTo(FileSystem& fs, int fd, uint8_t* buf, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = fs.read(fd, buf + got, n - got);
    if (r < 0) fail(r, FileStep::Transfer);
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

void writeAll(FileSystem& fs, int fd, const uint8_t* data, std::size_t n) {
  while (n > 0) {
    const ssize_t r = fs.write(fd, data, n);
    if (r < 0) fail(r, FileStep::Transfer);
    if (r == 0) throw GameError(err::kDiskFull);  // nothing stored: no room
    data += r;
    n -= static_cast<std::size_t>(r);
  }
}

void checkDirectory(FileSystem& fs, const Target& t) {
  struct stat st{};
  if (t.dir.empty()) {
    // A current directory that is gone or cannot be looked at.
    if (fs.stat(".", st) < 0 || !S_ISDIR(st.st_mode) || st.st_nlink == 0)
      throw GameError(err::kDeviceUnavailable);
    return;
  }
  if (int r = fs.stat(t.dir, st); r < 0) fail(r, FileStep::Directory);
  if (!S_ISDIR(st.st_mode)) throw GameError(err::kPathNotFound);
}

// A new file built beside its final name and renamed over it only once it
// is complete and on the disk; until then the old file is untouched. Left
// unfinished, it removes itself.
class Replacement {
 public:
  Replacement(FileSystem& fs, const Target& t, const std::string& name)
      : fs_(fs), final_(t.beside(name)), temp_(t.beside(tempName(name))) {}

  ~Replacement() {
    // Cleaning up after a failure never raises a failure of its own.
    try {
      if (fd_ >= 0) fs_.close(fd_);
      if (created_ && !committed_) fs_.unlink(temp_);
    } catch (...) {
    }
  }
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  void create() {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
    int fd = fs_.open(temp_, flags, 0666);
    if (fd == -EEXIST) {
      // Left by a save that was cut short; nothing else writes this name.
      if (int r = fs_.unlink(temp_); r < 0) fail(r, FileStep::Remove);
      fd = fs_.open(temp_, flags, 0666);
    }
    if (fd < 0) fail(fd, FileStep::Create);
    fd_ = fd;
    created_ = true;
  }

  void write(const uint8_t* data, std::size_t n) { writeAll(fs_, fd_, data, n); }

  // The rest of `from`, from where its reading stands.
  void copyRest(int from) {
    uint8_t buf[8192];
    for (;;) {
      const ssize_t r = fs_.read(from, buf, sizeof buf);
      if (r < 0) fail(r, FileStep::Transfer);
      if (r == 0) return;
      write(buf, static_cast<std::size_t>(r));
    }
  }

  void setMode(mode_t mode) {
    if (int r = fs_.fchmod(fd_, mode); r < 0) fail(r, FileStep::Transfer);
  }

  // On the disk and closed.
  void finish() {
    if (int r = fs_.fsync(fd_); r < 0) fail(r, FileStep::Transfer);
    const int r = fs_.close(fd_);
    fd_ = -1;
    if (r < 0) fail(r, FileStep::Transfer);
  }

  void commit() {
    if (int r = fs_.rename(temp_, final_); r < 0) fail(r, FileStep::Rename);
    committed_ = true;
  }

 private:
  FileSystem& fs_;
  std::string final_;
  std::string temp_;
  int fd_ = -1;
  bool created_ = false;
  bool committed_ = false;
};

// Makes the renames themselves last. Best effort: the files are complete
// either way, and a failure here cannot undo the rename any more.
void syncDirectory(FileSystem& fs, const Target& t) {
  const int fd = fs.open(t.dir.empty() ? "." : t.dir, O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) return;
  fs.fsync(fd);
  fs.close(fd);
}

}  // namespace

std::array<uint8_t, kPetRecordBytes> encodePet(const PetRecord& pet) {
  std::array<uint8_t, kPetRecordBytes> out{};
  forEachRecordField(
      pet, [&](const RecordField&, int at, int16_t v) { put16(&out[at], v); },
      [&](const RecordField&, int at, const std::array<char, 8>& text) {
        std::memcpy(&out[at], text.data(), text.size());
      });
  return out;
}

PetRecord decodePet(const uint8_t* bytes, std::size_t size) {
  std::array<uint8_t, kPetRecordBytes> image{};
  std::memcpy(image.data(), bytes, size < image.size() ? size : image.size());
  PetRecord pet;
  forEachRecordField(
      pet, [&](const RecordField&, int at, int16_t& v) { v = get16(&image[at]); },
      [&](const RecordField&, int at, std::array<char, 8>& text) {
        std::memcpy(text.data(), &image[at], text.size());
      });
  return pet;
}

std::string passwordFilePath(const std::string& save_path) {
  const Target t = targetOf(save_path);
  return t.beside(passwordName(t));
}

void savePet(Game& g) {
  FileSystem& fs = g.files;
  const Target t = targetFor(g.savefile);
  checkDirectory(fs, t);

  // The old file must be one the player may write; its tail and permission
  // bits go over to the new one.
  Fd old(fs, fs.open(t.path, O_RDWR | O_NONBLOCK | O_NOCTTY, 0));
  if (old.get() < 0 && old.get() != -ENOENT) fail(old.get(), FileStep::Open);
  struct stat st{};
  if (old.get() >= 0) {
    requireRegular(fs, old.get());
    if (int r = fs.fstat(old.get(), st); r < 0) fail(r, FileStep::Transfer);
  }

  Replacement file(fs, t, t.name);
  file.create();
  const auto image = encodePet(g.Player);
  file.write(image.data(), image.size());
  if (old.get() >= 0) {
    uint8_t skipped[kPetRecordBytes];
    if (readUpTo(fs, old.get(), skipped, sizeof skipped) == sizeof skipped)
      file.copyRest(old.get());
    file.setMode(st.st_mode & 0777);
    if (int r = old.close(); r < 0) fail(r, FileStep::Transfer);
  }
  file.finish();

  const std::string password_path = t.beside(passwordName(t));
  if (!g.password.empty()) {
    Replacement side(fs, t, passwordName(t));
    side.create();
    side.setMode(0600);
    side.write(reinterpret_cast<const uint8_t*>(g.password.data()), g.password.size());
    side.finish();
    side.commit();
  }
  file.commit();
  if (g.password.empty()) {
    // A dog saved without a password must not stay behind an old one.
    if (int r = fs.unlink(password_path); r < 0 && r != -ENOENT) fail(r, FileStep::Remove);
  }
  syncDirectory(fs, t);
}

void loadPet(Game& g) {
  FileSystem& fs = g.files;
  const Target t = targetFor(g.savefile);
  checkDirectory(fs, t);
  Fd f(fs, fs.open(t.path, O_RDONLY | O_NONBLOCK | O_NOCTTY, 0));
  if (f.get() < 0) fail(f.get(), FileStep::Load);
  requireRegular(fs, f.get());
  uint8_t image[kPetRecordBytes];
  const std::size_t n = readUpTo(fs, f.get(), image, sizeof image);
  if (int r = f.close(); r < 0) fail(r, FileStep::Transfer);
  g.Player = decodePet(image, n);
}

std::optional<std::string> readPasswordHash(FileSystem& fs, std::string_view savefile) {
  const Target t = targetFor(savefile);
  Fd f(fs, fs.open(t.beside(passwordName(t)), O_RDONLY | O_NONBLOCK | O_NOCTTY, 0));
  if (f.get() == -ENOENT) return std::nullopt;
  if (f.get() < 0) fail(f.get(), FileStep::Open);
  requireRegular(fs, f.get());
  // A hash is well under this; anything longer cannot be one and will not
  // verify.
  uint8_t buf[512];
  const std::size_t n = readUpTo(fs, f.get(), buf, sizeof buf);
  if (int r = f.close(); r < 0) fail(r, FileStep::Transfer);
  std::string hash(reinterpret_cast<const char*>(buf), n);
  while (!hash.empty() && (hash.back() == '\n' || hash.back() == '\0')) hash.pop_back();
  return hash;
}

}  // namespace woof
