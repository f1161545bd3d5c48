#include "pet/savefile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "pet/file_errors.h"
#include "pet/file_name.h"
#include "pet/dog_lock.h"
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


// ---- The dog, locked --------------------------------------------------------

// A save or load holds the dog's lock from before it reads anything beside
// the dog until it is done (pet/dog_lock.h). Where no lock file can be
// made, the dog's file itself is locked, as the only way left. A lock held
// too long by another game is a lock violation (70).
void lockDog(FileSystem& fs, const Target& t, DogLock& lock, DogFile& f) {
  const bool own = f.fd.get() < 0 || f.info.owner == fs.user();
  if (own && lock.take(t)) {
    f.names = lock.names();
    // Under the lock, what the player's games cut short left is theirs.
    removeLeftovers(fs, t, f.names);
    return;
  }
  if (f.fd.get() >= 0) {
    const int r = fs.lock(f.fd.get());
    if (r == -EWOULDBLOCK || r == -EAGAIN) throwFileError(r, FileStep::Transfer, t.path);
  }
  f.names = folderNames(fs, t);
}

// A dog whose first save was killed is not there, but its file under a
// hidden name may be: the load that finds no dog removes it (under the
// dog's lock, which it makes only then).
void removeFirstSaveLeftovers(FileSystem& fs, const Target& t) {
  std::vector<std::string> names;
  if (fs.list(t.dir, names) < 0) return;
  if (sideNamesIn(t, SideKind::NewDog, names).empty() && sideNamesIn(t, SideKind::PasswordTemp, names).empty())
    return;
  DogLock lock(fs);
  if (lock.take(t)) removeLeftovers(fs, t, lock.names());
  lock.release();
}

// ---- Saving ----------------------------------------------------------------

// Opens an existing save file; false when there is none. The dog goes only
// into a file of the player's that nobody else may write: another user
// could take it, or empty it, at any time.
bool openExisting(FileSystem& fs, const Target& t, DogFile& f) {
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
  f.info = requireRegular(fs, fd, t.path);
  if (f.info.owner != fs.user())
    throwFileProblem(err::kPathFileAccess, t.path,
                     "owned by another user (" + f.info.owner + "), so the dog is not saved into it");
  if (f.info.others_may_write)
    throwFileProblem(err::kPathFileAccess, t.path, "others may write it, so the dog is not saved into it");
  return true;
}

// The record written in place over the old one, the old one (and the
// password, when it changes) kept first in a journal.
void saveOver(FileSystem& fs, const Target& t, DogFile& f, const Game& g) {
  const std::string owner = f.info.owner;
  if (f.readable) recoverJournals(fs, t, f, true);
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
    // A record alone may go in place without one; a password never
    // changes unprotected.
    try {
      journal_path = writeJournal(fs, t, j, new_password);
    } catch (const GameError& e) {
      throw GameError(e.number(), e.detail() + "; without it the password is not changed, nor the dog");
    }
    before = std::move(j);
  } else if (new_password) {
    throwFileProblem(err::kPathFileAccess, t.path,
                     "the player may not read it, so its password cannot be kept to put back");
  }
  try {
    // A dog with a password is for its owner's eyes only.
    if (!g.password.empty() && f.info.others_may_read)
      if (int r = fs.makePrivate(f.fd.get()); r < 0) throwFileError(r, FileStep::Transfer, t.path);
    if (new_password) setPassword(fs, t, place, g.password);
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
  if (!journal_path.empty()) commitJournal(fs, t, journal_path);
  if (!new_password) keepPrivate(fs, place, owner);
  // The record is on the disk (its sync succeeded): what closing says can
  // no longer make the save a failure.
  f.fd.close();
}

// A dog that has no file yet: written whole under a hidden name of its own,
// its password put in place, then the file given the dog's name, which
// never replaces a file. False when another game made the dog first.
bool saveNew(FileSystem& fs, const Target& t, const Game& g) {
  const std::string owner = fs.user();
  std::string temp;
  // Written by its owner only, or no later save would write into it; with a
  // password, read by its owner only too.
  const int fd = makeSideFile(fs, t, SideKind::NewDog, Access::ReadWrite,
                              g.password.empty() ? Privacy::OwnerWrites : Privacy::Private, temp);
  if (fd < 0) throwFileError(fd, FileStep::Create, t.path);
  Fd file(fs, fd);
  try {
    const auto image = encodePet(g.Player);
    writeAllAt(fs, fd, image.data(), image.size(), 0, temp);
    sync(fs, fd, temp);
    // A password file left by an older dog of this name goes, or takes
    // this dog's password.
    const PasswordPlace place = findPassword(fs, t, owner);
    if (changes(place, g.password)) setPassword(fs, t, place, g.password);
    const int r = fs.renameNoReplace(temp, t.path);
    if (r == -EEXIST || r == -ENOENT) {
      fs.remove(temp);
      return false;
    }
    if (r < 0) throwFileError(r, FileStep::Rename, t.path);
    syncNames(fs, t);
  } catch (...) {
    file.reset(-1);
    fs.remove(temp);
    throw;
  }
  file.close();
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
    DogFile file(fs);
    DogLock lock(fs);
    const bool exists = openExisting(fs, t, file);
    lockDog(fs, t, lock, file);
    // Let go by hand once done: what closing says is no failure then.
    if (exists) {
      saveOver(fs, t, file, g);
      lock.release();
      g.kept = g.Player;
      return;
    }
    if (saveNew(fs, t, g)) {
      lock.release();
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
  DogFile file(fs);
  int fd = fs.open(t.path, Access::ReadWrite);
  file.readable = file.writable = fd >= 0;
  // Loading needs only to read; writing is for putting back a journal.
  if (fd == -EACCES || fd == -EPERM || fd == -EROFS || fd == -ETXTBSY) {
    fd = fs.open(t.path, Access::Read);
    file.readable = fd >= 0;
  }
  if (fd == -ENOENT) removeFirstSaveLeftovers(fs, t);
  if (fd < 0) throwFileError(fd, FileStep::Load, t.path);
  file.fd.reset(fd);
  file.info = requireRegular(fs, fd, t.path);
  DogLock lock(fs);
  lockDog(fs, t, lock, file);
  // Another user's dog is read as it is: the game writes only the player's
  // own files.
  const bool own = file.info.owner == fs.user();

  uint8_t image[kPetRecordBytes];
  std::size_t n = 0;
  if (const std::optional<Journal> left = recoverJournals(fs, t, file, own)) {
    // The dog as it was before the save that was cut short.
    n = left->old_bytes.size();
    std::copy(left->old_bytes.begin(), left->old_bytes.end(), image);
  } else {
    n = readHead(fs, fd, image, sizeof image, t.path);
  }
  if (int r = file.fd.close(); r < 0) throwFileError(r, FileStep::Transfer, t.path);
  lock.release();
  g.Player = decodePet(image, n);
  g.kept = g.Player;
}

std::optional<std::string> readPasswordHash(FileSystem& fs, std::string_view savefile, std::string* doubt) {
  const Target t = targetFor(savefile);
  PasswordPlace p = findPassword(fs, t, dogOwner(fs, t.path));
  if (doubt) *doubt = std::move(p.doubt);
  return p.current;
}

}  // namespace woof
