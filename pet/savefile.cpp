#include "pet/savefile.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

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

// The files kept beside a save file. Hidden names ending in lower-case
// words: a save name is upper case and never starts with a dot, so none of
// these is ever a dog's, and each names exactly one dog.
std::string passwordName(const Target& t) { return "." + t.name + ".password"; }
std::string passwordTempName(const Target& t) { return "." + t.name + ".password.new"; }
std::string journalName(const Target& t) { return "." + t.name + ".journal"; }

[[noreturn]] void fail(long negative_errno, FileStep step) {
  throw GameError(fileErrorNumber(static_cast<int>(-negative_errno), step));
}

// ---- Small helpers over the seam -----------------------------------------

class Fd {
 public:
  Fd(FileSystem& fs, int fd) : fs_(fs), fd_(fd) {}
  ~Fd() {
    // Cleaning up never raises a failure of its own.
    try {
      if (fd_ >= 0) fs_.close(fd_);
    } catch (...) {
    }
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
    const int r = fs_.close(fd_);
    fd_ = -1;
    return r;
  }

 private:
  FileSystem& fs_;
  int fd_;
};

// Only plain files hold dogs: a directory, a pipe or a device in a file's
// place is an access refusal.
FileInfo requireRegular(FileSystem& fs, int fd) {
  FileInfo st;
  if (int r = fs.info(fd, st); r < 0) fail(r, FileStep::Transfer);
  if (st.kind != FileKind::Regular) throw GameError(err::kPathFileAccess);
  return st;
}

// Reads until `n` bytes or the end of the file; returns how many.
std::size_t readUpTo(FileSystem& fs, int fd, uint8_t* buf, std::size_t n) {
  const ssize_t r = fs.readAt(fd, buf, n, 0);
  if (r < 0) fail(r, FileStep::Transfer);
  return static_cast<std::size_t>(r);
}

void writeAllAt(FileSystem& fs, int fd, const uint8_t* data, std::size_t n, uint64_t at) {
  while (n > 0) {
    const ssize_t r = fs.writeAt(fd, data, n, at);
    if (r < 0) fail(r, FileStep::Transfer);
    if (r == 0) throw GameError(err::kDiskFull);
    data += r;
    n -= static_cast<std::size_t>(r);
    at += r;
  }
}

void sync(FileSystem& fs, int fd) {
  if (int r = fs.sync(fd); r < 0) fail(r, FileStep::Transfer);
}

void checkDirectory(FileSystem& fs, const Target& t) {
  FileInfo st;
  if (t.dir.empty()) {
    // A current directory that is gone or cannot be looked at.
    if (fs.info(".", st) < 0 || st.kind != FileKind::Directory || st.links == 0)
      throw GameError(err::kDeviceUnavailable);
    return;
  }
  // A link in the directory's place is no directory of ours.
  if (int r = fs.info(t.dir, st); r < 0) fail(r, FileStep::Directory);
  if (st.kind != FileKind::Directory) throw GameError(err::kPathNotFound);
}

// Makes a new or removed name last. Best effort: what it covers is complete
// either way, and a failure here cannot be undone any more.
void syncDirectory(FileSystem& fs, const Target& t) { fs.syncDirectory(t.dir); }

// Removes a file if it is there.
void removeIfThere(FileSystem& fs, const std::string& path) {
  if (int r = fs.remove(path); r < 0 && r != -ENOENT) fail(r, FileStep::Remove);
}

// ---- The save file, locked -----------------------------------------------

// The save file open and locked for the whole of a save or load, so that
// games saving the same dog at once take turns.
struct LockedFile {
  LockedFile(FileSystem& fs) : fd(fs, -1) {}
  Fd fd;
  bool readable = false;
  bool writable = false;
  bool created = false;  // by this save
  uint64_t length = 0;
};

void lockFile(FileSystem& fs, LockedFile& f) {
  const int r = fs.lock(f.fd.get());
  // Another game holds the dog too long: a lock violation. A file system
  // without locks is used as it is.
  if (r == -EWOULDBLOCK || r == -EAGAIN) throw GameError(err::kPermissionDenied);
  f.length = requireRegular(fs, f.fd.get()).size;
}

void openForSave(FileSystem& fs, const Target& t, LockedFile& f) {
  int fd = fs.open(t.path, Access::ReadWrite);
  FileStep step = FileStep::Open;
  if (fd == -ENOENT) {
    step = FileStep::Create;
    fd = fs.open(t.path, Access::ReadWrite, Create::New);
    if (fd >= 0) f.created = true;
    if (fd == -EEXIST) fd = fs.open(t.path, Access::ReadWrite);  // another game was first
  }
  f.readable = f.writable = fd >= 0;
  if (fd == -EACCES || fd == -EPERM) {
    // A file that may be written but not read takes the record all the same.
    fd = fs.open(t.path, Access::Write);
    f.writable = fd >= 0;
  }
  if (fd < 0) fail(fd, step);
  f.fd.reset(fd);
  requireRegular(fs, fd);
  lockFile(fs, f);
}

// ---- The rollback journal ------------------------------------------------
//
// Before a save writes the record in place it keeps the record it replaces
// in a small journal beside the file, on the disk; once the new record is
// on the disk the journal goes. A journal found by a later save or load is
// put back first, so a save cut short at any point leaves the old record or
// the new one, whole. The bytes after the record are never read nor written.
//
// Layout: "woofjnl1", the old file's length (8 bytes, little-endian, all
// ones when there was no file), the first min(length, 50) bytes of it, and
// a CRC-32 of everything before it (4 bytes, little-endian). A journal torn
// by a crash before it was on the disk fails the check; the record had not
// been touched then, so such a journal is only removed.

constexpr char kJournalMagic[8] = {'w', 'o', 'o', 'f', 'j', 'n', 'l', '1'};
constexpr uint64_t kNoFileBefore = ~uint64_t{0};
constexpr std::size_t kJournalMax = 8 + 8 + kPetRecordBytes + 4;

struct Journal {
  uint64_t old_length = 0;
  std::vector<uint8_t> old_bytes;
};

std::vector<uint8_t> encodeJournal(const Journal& j) {
  std::vector<uint8_t> out(kJournalMagic, kJournalMagic + 8);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(j.old_length >> (8 * i)));
  out.insert(out.end(), j.old_bytes.begin(), j.old_bytes.end());
  const uLong crc = crc32(0L, out.data(), static_cast<uInt>(out.size()));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  return out;
}

std::optional<Journal> decodeJournal(const uint8_t* data, std::size_t size) {
  if (size < 20 || std::memcmp(data, kJournalMagic, 8) != 0) return std::nullopt;
  Journal j;
  for (int i = 0; i < 8; ++i) j.old_length |= uint64_t{data[8 + i]} << (8 * i);
  const std::size_t kept =
      j.old_length == kNoFileBefore ? 0 : std::min<uint64_t>(j.old_length, kPetRecordBytes);
  if (size != 20 + kept) return std::nullopt;
  uint32_t crc = 0;
  for (int i = 0; i < 4; ++i) crc |= uint32_t{data[16 + kept + i]} << (8 * i);
  if (crc != crc32(0L, data, static_cast<uInt>(16 + kept))) return std::nullopt;
  j.old_bytes.assign(data + 16, data + 16 + kept);
  return j;
}

// What a journal beside the file says; nothing when there is none. A damaged
// one is removed where it can be.
std::optional<Journal> readJournal(FileSystem& fs, const Target& t) {
  const std::string path = t.beside(journalName(t));
  Fd j(fs, fs.open(path, Access::Read));
  if (j.get() == -ENOENT) return std::nullopt;
  if (j.get() < 0) fail(j.get(), FileStep::Open);
  requireRegular(fs, j.get());
  uint8_t buf[kJournalMax + 1];
  const std::size_t n = readUpTo(fs, j.get(), buf, sizeof buf);
  j.close();
  std::optional<Journal> journal = decodeJournal(buf, n);
  if (!journal) fs.remove(path);  // a later save removes it if this cannot
  return journal;
}

// Puts the journal's record back into the file and, with `ours`, removes
// the journal file. `drop_new_file`: a file that the cut-short save created
// goes as well.
void rollBack(FileSystem& fs, const Target& t, LockedFile& f, const Journal& j,
              bool drop_new_file, bool ours = true) {
  const int fd = f.fd.get();
  if (j.old_length == kNoFileBefore) {
    if (int r = fs.truncate(fd, 0); r < 0) fail(r, FileStep::Transfer);
    if (drop_new_file) removeIfThere(fs, t.path);
  } else {
    writeAllAt(fs, fd, j.old_bytes.data(), j.old_bytes.size(), 0);
    if (j.old_length < kPetRecordBytes)
      if (int r = fs.truncate(fd, j.old_length); r < 0)
        fail(r, FileStep::Transfer);
  }
  sync(fs, fd);
  if (ours) {
    removeIfThere(fs, t.beside(journalName(t)));
    syncDirectory(fs, t);
  }
  f.length = j.old_length == kNoFileBefore ? 0 : j.old_length;
}

// The record about to be replaced, as a journal keeps it.
Journal recordBefore(FileSystem& fs, LockedFile& f) {
  Journal j;
  if (f.created) {
    j.old_length = kNoFileBefore;
  } else {
    const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(f.length, kPetRecordBytes));
    j.old_bytes.resize(want);
    const std::size_t got = readUpTo(fs, f.fd.get(), j.old_bytes.data(), want);
    j.old_bytes.resize(got);
    j.old_length = got < want ? got : f.length;
  }
  return j;
}

// Writes the journal for the record about to be replaced. False when it
// cannot be made (a folder the player may not write, a full disk): the save
// then writes in place, as it would without one.
bool writeJournal(FileSystem& fs, const Target& t, const Journal& j) {
  const std::vector<uint8_t> bytes = encodeJournal(j);

  const std::string path = t.beside(journalName(t));
  const int fd = fs.open(path, Access::Write, Create::New, Privacy::Private);
  // Every stale journal went before this: one here is another game's that
  // took no lock.
  if (fd == -EEXIST) throw GameError(err::kPermissionDenied);
  if (fd < 0) return false;
  Fd journal(fs, fd);
  long error = 0;
  try {
    writeAllAt(fs, fd, bytes.data(), bytes.size(), 0);
    sync(fs, fd);
  } catch (const GameError& e) {
    error = e.number();
  }
  const int closed = journal.close();
  if (error == 0 && closed == 0) {
    syncDirectory(fs, t);
    return true;
  }
  // Only a journal known to be gone lets the save go on without one.
  if (fs.remove(path) < 0) {
    if (error) throw GameError(static_cast<int16_t>(error));
    fail(closed, FileStep::Transfer);
  }
  return false;
}

// The journal goes once the new record is on the disk. Should it stay, it
// is emptied instead, so that nothing puts the old record back.
void commitJournal(FileSystem& fs, const Target& t) {
  const std::string path = t.beside(journalName(t));
  const int removed = fs.remove(path);
  if (removed == 0 || removed == -ENOENT) {
    syncDirectory(fs, t);
    return;
  }
  Fd j(fs, fs.open(path, Access::Write));
  if (j.get() < 0 || fs.truncate(j.get(), 0) < 0 || fs.sync(j.get()) < 0)
    fail(removed, FileStep::Remove);
}

// ---- The password file ---------------------------------------------------

// The hash in a password file; nothing when there is no file.
std::optional<std::string> readHashFile(FileSystem& fs, const std::string& path,
                                        bool* others_may_read = nullptr) {
  Fd f(fs, fs.open(path, Access::Read));
  if (f.get() == -ENOENT) return std::nullopt;
  if (f.get() < 0) fail(f.get(), FileStep::Open);
  const FileInfo st = requireRegular(fs, f.get());
  if (others_may_read) *others_may_read = st.others_may_read || st.others_may_write;
  // A hash is well under this; anything longer cannot be one and will not
  // verify.
  uint8_t buf[512];
  const std::size_t n = readUpTo(fs, f.get(), buf, sizeof buf);
  if (int r = f.close(); r < 0) fail(r, FileStep::Transfer);
  std::string hash(reinterpret_cast<const char*>(buf), n);
  while (!hash.empty() && (hash.back() == '\n' || hash.back() == '\0')) hash.pop_back();
  return hash;
}

// Puts `hash` in the password file beside the save file. The new file is
// private from its first moment (created 0600, never wider) and replaces the
// old one whole.
void writePasswordFile(FileSystem& fs, const Target& t, const std::string& hash) {
  const std::string path = t.beside(passwordName(t));
  const std::string temp = t.beside(passwordTempName(t));
  removeIfThere(fs, temp);  // left by a save cut short
  bool shared = false;
  if (readHashFile(fs, path, &shared) == hash) {
    // Already there: nothing to write, so a folder the player may not write
    // does not stop the save. A file of an older game may still be readable
    // by others.
    if (shared) {
      Fd f(fs, fs.open(path, Access::Read));
      if (f.get() >= 0) fs.makePrivate(f.get());
    }
    return;
  }
  const int fd = fs.open(temp, Access::Write, Create::New, Privacy::Private);
  if (fd < 0) fail(fd, FileStep::Create);
  Fd file(fs, fd);
  try {
    writeAllAt(fs, fd, reinterpret_cast<const uint8_t*>(hash.data()), hash.size(), 0);
    sync(fs, fd);
    if (int r = file.close(); r < 0) fail(r, FileStep::Transfer);
    if (int r = fs.rename(temp, path); r < 0) fail(r, FileStep::Rename);
  } catch (...) {
    try {
      file.reset(-1);
      fs.remove(temp);
    } catch (...) {
    }
    throw;
  }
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
  LockedFile file(fs);
  openForSave(fs, t, file);
  std::optional<Journal> before;  // the old record, when it could be read
  bool journaled = false;
  try {
    // What a save cut short left behind is put right first.
    if (const std::optional<Journal> left = readJournal(fs, t)) {
      rollBack(fs, t, file, *left, false);
      file.created = left->old_length == kNoFileBefore;
    }
    // The password first: should the record then fail, the dog keeps its
    // old record under the password the player chose.
    if (!g.password.empty()) writePasswordFile(fs, t, g.password);

    if (file.readable) {
      before = recordBefore(fs, file);
      journaled = writeJournal(fs, t, *before);
    }
    const auto image = encodePet(g.Player);
    writeAllAt(fs, file.fd.get(), image.data(), image.size(), 0);
    sync(fs, file.fd.get());
  } catch (...) {
    // The old record back at once where that works (over its own bytes,
    // so a full disk does not stop it); else the journal stays for the next
    // save or load to put back.
    try {
      if (before)
        rollBack(fs, t, file, *before, true, journaled);
      else if (file.created)
        fs.remove(t.path);  // no half-made dog stays where there was none
    } catch (...) {
    }
    throw;
  }
  if (journaled) commitJournal(fs, t);
  if (file.created) syncDirectory(fs, t);
  // The record is on the disk (its sync succeeded): what closing says can
  // no longer make the save a failure.
  file.fd.close();
}

void loadPet(Game& g) {
  FileSystem& fs = g.files;
  const Target t = targetFor(g.savefile);
  checkDirectory(fs, t);
  LockedFile file(fs);
  int fd = fs.open(t.path, Access::ReadWrite);
  file.readable = file.writable = fd >= 0;
  // Loading needs only to read; writing is for putting back a journal.
  if (fd == -EACCES || fd == -EPERM || fd == -EROFS || fd == -ETXTBSY) {
    fd = fs.open(t.path, Access::Read);
    file.readable = fd >= 0;
  }
  if (fd < 0) fail(fd, FileStep::Load);
  file.fd.reset(fd);
  requireRegular(fs, fd);
  lockFile(fs, file);

  uint8_t image[kPetRecordBytes];
  std::size_t n = 0;
  if (const std::optional<Journal> left = readJournal(fs, t)) {
    if (file.writable) {
      rollBack(fs, t, file, *left, true);
    }
    // The dog as it was before the save that was cut short; a file that
    // save made holds no dog.
    if (left->old_length == kNoFileBefore) throw GameError(err::kFileNotFound);
    n = left->old_bytes.size();
    std::copy(left->old_bytes.begin(), left->old_bytes.end(), image);
  } else {
    n = readUpTo(fs, fd, image, sizeof image);
  }
  if (int r = file.fd.close(); r < 0) fail(r, FileStep::Transfer);
  g.Player = decodePet(image, n);
}

std::optional<std::string> readPasswordHash(FileSystem& fs, std::string_view savefile) {
  const Target t = targetFor(savefile);
  return readHashFile(fs, t.beside(passwordName(t)));
}

}  // namespace woof
