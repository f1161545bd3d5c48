#include "pet/savefile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "pet/file_errors.h"
#include "pet/file_name.h"
#include "pet/file_steps.h"
#include "pet/file_system.h"
#include "pet/journal.h"
#include "pet/password_file.h"
#include "pet/side_files.h"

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

Target targetFor(std::string_view savefile) {
  const FileName f = formFileName(savefile);
  if (f.error) throw GameError(f.error);
  return targetOf(f.path);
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
  if (int r = fs.info(t.dir, st); r < 0) throwFileError(r, FileStep::Directory, t.dir);
  if (st.kind != FileKind::Directory) throw GameError(err::kPathNotFound);
}


// ---- The save file, locked -----------------------------------------------

// The save file open and locked for the whole of a save or load, so that
// games saving the same dog take turns.
struct LockedFile {
  explicit LockedFile(FileSystem& fs) : fd(fs, -1) {}
  Fd fd;
  bool readable = false;
  bool writable = false;
  FileInfo info;
};

void lockFile(FileSystem& fs, LockedFile& f, const std::string& path) {
  const int r = fs.lock(f.fd.get());
  // Another game holds the dog too long: a lock violation. A file system
  // without locks is used as it is.
  if (r == -EWOULDBLOCK || r == -EAGAIN) throwFileError(r, FileStep::Transfer, path);
  f.info = requireRegular(fs, f.fd.get(), path);
}

// ---- The journal beside the file -----------------------------------------

std::vector<std::string> journalNames(const Target& t, const std::string& owner) {
  return {sideName(t, SideKind::Journal), ownSideName(t, SideKind::Journal, owner)};
}

// Puts the journal's record (and password) back into the file, then lets
// the journal at `journal_path` go ("" for one that was never written).
void putBack(FileSystem& fs, const Target& t, LockedFile& f, const Journal& j,
             const std::string& journal_path) {
  const int fd = f.fd.get();
  writeAllAt(fs, fd, j.old_bytes.data(), j.old_bytes.size(), 0, t.path);
  if (j.old_length < kPetRecordBytes)
    if (int r = fs.truncate(fd, j.old_length); r < 0) throwFileError(r, FileStep::Transfer, t.path);
  sync(fs, fd, t.path);
  if (j.password_changes) {
    const PasswordPlace p = findPassword(fs, t, f.info.owner);
    if (changes(p, j.old_hash)) setPassword(fs, t, f.info.owner, p, j.old_hash);
  }
  if (!journal_path.empty()) removeIfThere(fs, journal_path);
  if (!journal_path.empty() || j.password_changes) syncNames(fs, t);
  f.info.size = j.old_length;
}

// What a save cut short left: a journal that proves it was written for this
// file as it is now is put back (with `apply`; a load that cannot write
// only reads it), and its record returned; every other journal of the
// owner's is set aside, unread by anyone again.
std::optional<Journal> recover(FileSystem& fs, const Target& t, LockedFile& f, bool apply) {
  std::optional<Journal> proven;
  uint8_t head[kPetRecordBytes];
  std::size_t n = 0;
  bool have_head = false;
  for (const std::string& path : journalNames(t, f.info.owner)) {
    const auto bytes = readTrusted(fs, path, f.info.owner, kJournalMaxBytes + 1);
    if (!bytes) continue;
    std::optional<Journal> j = decodeJournal(bytes->data(), bytes->size());
    if (j && !proven && f.readable) {
      if (!have_head) {
        n = readHead(fs, f.fd.get(), head, static_cast<std::size_t>(std::min<uint64_t>(f.info.size, kPetRecordBytes)), t.path);
        have_head = true;
      }
      if (journalProves(*j, f.info, head, n)) {
        if (apply && f.writable) putBack(fs, t, f, *j, path);
        proven = std::move(j);
        continue;
      }
    }
    if (apply && f.writable) removeIfThere(fs, path);
  }
  return proven;
}

// Writes the journal of the save about to change the dog; returns its name,
// or "" when none can be made (a folder the player may not write, a full
// disk, both names taken): the save then goes on without one.
std::string writeJournal(FileSystem& fs, const Target& t, const std::string& owner, const Journal& j) {
  const std::vector<uint8_t> bytes = encodeJournal(j);
  for (const std::string& path : journalNames(t, owner)) {
    const int fd = fs.open(path, Access::Write, Create::New, Privacy::Private);
    if (fd == -EEXIST) continue;  // another user's, or one that cannot go
    if (fd < 0) return "";
    Fd journal(fs, fd);
    int error = 0;
    try {
      writeAllAt(fs, fd, bytes.data(), bytes.size(), 0, path);
      sync(fs, fd, path);
      error = journal.close();
      if (error == 0) {
        syncNames(fs, t);
        return path;
      }
    } catch (const GameError&) {
      error = -EIO;
    }
    journal.reset(-1);
    // Only a journal known to be gone lets the save go on without one.
    if (int r = fs.remove(path); r < 0) throwFileError(error, FileStep::Transfer, path);
    return "";
  }
  return "";
}

// The journal goes once the new record is on the disk. Should it stay, it
// is emptied instead: an empty journal proves nothing.
void commitJournal(FileSystem& fs, const Target& t, const std::string& path) {
  const int removed = fs.remove(path);
  if (removed == 0 || removed == -ENOENT) {
    fs.syncDirectory(t.dir);  // the new record is there either way
    return;
  }
  Fd j(fs, fs.open(path, Access::Write));
  if (j.get() < 0 || fs.truncate(j.get(), 0) < 0 || fs.sync(j.get()) < 0)
    throwFileError(removed, FileStep::Remove, path);
}

// ---- Saving ----------------------------------------------------------------

// Opens and locks an existing save file; false when there is none.
bool openExisting(FileSystem& fs, const Target& t, LockedFile& f) {
  int fd = fs.open(t.path, Access::ReadWrite);
  if (fd == -ENOENT) return false;
  f.readable = f.writable = fd >= 0;
  if (fd == -EACCES || fd == -EPERM) {
    // A file that may be written but not read takes the record all the same.
    fd = fs.open(t.path, Access::Write);
    f.writable = fd >= 0;
  }
  if (fd < 0) throwFileError(fd, FileStep::Open, t.path);
  f.fd.reset(fd);
  requireRegular(fs, fd, t.path);
  lockFile(fs, f, t.path);
  return true;
}

// The record written in place over the old one, the old one (and the
// password, when it changes) kept first in a journal.
void saveOver(FileSystem& fs, const Target& t, LockedFile& f, const Game& g) {
  const std::string owner = f.info.owner;
  if (f.readable) recover(fs, t, f, true);
  // Before anything is written: where the password goes.
  const PasswordPlace place = findPassword(fs, t, owner);
  const bool new_password = changes(place, g.password);
  const auto image = encodePet(g.Player);

  std::optional<Journal> before;  // the old dog, when it could be read
  std::string journal_path;
  if (f.readable) {
    Journal j;
    j.file = f.info.id;
    const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(f.info.size, kPetRecordBytes));
    j.old_bytes.resize(want);
    j.old_bytes.resize(readHead(fs, f.fd.get(), j.old_bytes.data(), want, t.path));
    j.old_length = j.old_bytes.size() < want ? j.old_bytes.size() : f.info.size;
    j.new_bytes.assign(image.begin(), image.end());
    j.password_changes = new_password;
    j.old_hash = place.current.value_or("");
    journal_path = writeJournal(fs, t, owner, j);
    before = std::move(j);
  }
  try {
    if (new_password) setPassword(fs, t, owner, place, g.password);
    writeAllAt(fs, f.fd.get(), image.data(), image.size(), 0, t.path);
    sync(fs, f.fd.get(), t.path);
  } catch (...) {
    // The old dog back at once where that works (over its own bytes, so a
    // full disk does not stop it); else the journal stays for the next save
    // or load to put back.
    try {
      if (before) putBack(fs, t, f, *before, journal_path);
    } catch (...) {
    }
    throw;
  }
  if (!journal_path.empty()) {
    commitJournal(fs, t, journal_path);
  } else if (new_password) {
    syncNames(fs, t);  // no journal to put the old password back: the new one must last
  }
  if (!new_password) keepPrivate(fs, place, owner);
  // The record is on the disk (its sync succeeded): what closing says can
  // no longer make the save a failure.
  f.fd.close();
}

// A dog that has no file yet: written whole under a hidden name, its
// password put in place, then the file given the dog's name, which never
// replaces a file. False when another game made the dog first.
bool saveNew(FileSystem& fs, const Target& t, const Game& g) {
  const std::string owner = fs.user();
  std::string temp;
  for (const std::string& name :
       {sideName(t, SideKind::NewDog), ownSideName(t, SideKind::NewDog, owner)}) {
    const Standing s = standingOf(fs, name, owner);
    if (s == Standing::Foreign) continue;
    if (s == Standing::Oddity) removeIfThere(fs, name);
    temp = name;
    break;
  }
  if (temp.empty())
    throwFileProblem(err::kPathFileAccess, sideName(t, SideKind::NewDog), "a file of another user");

  LockedFile f(fs);
  int fd = fs.open(temp, Access::ReadWrite, Create::New);
  const bool made = fd >= 0;
  if (fd == -EEXIST) fd = fs.open(temp, Access::ReadWrite);  // one of ours a crash left, or another game's
  if (fd < 0) throwFileError(fd, FileStep::Create, t.path);
  f.fd.reset(fd);
  f.readable = f.writable = true;
  lockFile(fs, f, temp);
  // Another game may have put it in place while this one waited.
  FileInfo named;
  if (fs.info(temp, named) != 0 || named.id != f.info.id) return false;
  if (!made && (f.info.owner != owner || f.info.others_may_write))
    throwFileProblem(err::kPathFileAccess, temp, "a file of another user");
  try {
    const auto image = encodePet(g.Player);
    if (int r = fs.truncate(fd, 0); r < 0) throwFileError(r, FileStep::Transfer, temp);
    writeAllAt(fs, fd, image.data(), image.size(), 0, temp);
    sync(fs, fd, temp);
    // A password file left by an older dog of this name goes, or takes
    // this dog's password.
    const PasswordPlace place = findPassword(fs, t, owner);
    if (changes(place, g.password)) setPassword(fs, t, owner, place, g.password);
    const int r = fs.renameNoReplace(temp, t.path);
    if (r == -EEXIST || r == -ENOENT) {
      fs.remove(temp);
      return false;
    }
    if (r < 0) throwFileError(r, FileStep::Rename, t.path);
    syncNames(fs, t);
  } catch (...) {
    f.fd.reset(-1);
    fs.remove(temp);
    throw;
  }
  f.fd.close();
  return true;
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
  return sideName(targetOf(save_path), SideKind::Password);
}

void savePet(Game& g) {
  FileSystem& fs = g.files;
  const Target t = targetFor(g.savefile);
  checkDirectory(fs, t);
  // A first save that meets another game's first save of the same dog
  // saves over the file that game made.
  for (int attempt = 0; attempt < 4; ++attempt) {
    LockedFile file(fs);
    if (openExisting(fs, t, file)) {
      saveOver(fs, t, file, g);
      g.kept = g.Player;
      return;
    }
    if (saveNew(fs, t, g)) {
      g.kept = g.Player;
      return;
    }
  }
  throwFileProblem(err::kPermissionDenied, t.path, "other games keep making this dog at once");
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
  if (fd < 0) throwFileError(fd, FileStep::Load, t.path);
  file.fd.reset(fd);
  requireRegular(fs, fd, t.path);
  lockFile(fs, file, t.path);

  uint8_t image[kPetRecordBytes];
  std::size_t n = 0;
  if (const std::optional<Journal> left = recover(fs, t, file, true)) {
    // The dog as it was before the save that was cut short.
    n = left->old_bytes.size();
    std::copy(left->old_bytes.begin(), left->old_bytes.end(), image);
  } else {
    n = readHead(fs, fd, image, sizeof image, t.path);
  }
  if (int r = file.fd.close(); r < 0) throwFileError(r, FileStep::Transfer, t.path);
  g.Player = decodePet(image, n);
  g.kept = g.Player;
}

std::optional<std::string> readPasswordHash(FileSystem& fs, std::string_view savefile) {
  const Target t = targetFor(savefile);
  return findPassword(fs, t, dogOwner(fs, t.path)).current;
}

}  // namespace woof
