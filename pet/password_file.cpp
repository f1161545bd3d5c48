/*
 * Works out which file holds the hash that protects a dog, and replaces or removes that file. The
 * hash may be under the usual name or under one made for the owner; findPassword looks at both and
 * records its choice in a PasswordPlace. The other functions act on that record without choosing
 * again, so it must be made before the save changes a password file.
 */
#include "pet/password_file.h"

#include <cerrno>
#include <vector>

#include "pet/file_steps.h"
#include "pet/journal.h"

namespace woof {

namespace {

// No bytes stay no password, but an empty file gives "", which still counts as a current hash.
std::optional<std::string> hashIn(const std::optional<std::vector<uint8_t>>& bytes) {
  if (!bytes) return std::nullopt;
  std::string hash(bytes->begin(), bytes->end());
  while (!hash.empty() && (hash.back() == '\n' || hash.back() == '\0')) hash.pop_back();
  return hash;
}

}  // namespace

PasswordPlace findPassword(FileSystem& fs, const Target& t, const std::string& owner) {
  PasswordPlace p;
  const std::string usual = sideName(t, SideKind::Password);
  const std::string own = ownSideName(t, SideKind::Password, owner);
  const Standing at_usual = standingOf(fs, usual, owner);
  // The owner's own link, pipe or directory there: no load could read the
  // dog's password, so nothing may be saved under it.
  if (at_usual == Standing::Oddity) throwFileProblem(err::kPathFileAccess, usual, "no plain file");
  const Standing at_own = standingOf(fs, own, owner);
  // The owner's file that others may write still protects the dog: it is
  // read, doubted aloud, and made private by the next save.
  const auto read = [&](const std::string& path, Standing s) {
    if (s == Standing::Loose)
      p.doubt = path + ": others may write it, so it may not be the owner's password; it is asked for "
                       "all the same, and the next save makes the file private";
    p.current = hashIn(readTrusted(fs, path, owner, kMaxHashBytes, &p.not_private, true));
  };
  const auto counts = [](Standing s) { return s == Standing::Trusted || s == Standing::Loose; };
  // The usual name wins when both hold a hash. The owner's other file is read only if the usual
  // one gave none, and is stale either way.
  if (at_usual != Standing::Foreign) {
    p.write_to = usual;
    if (counts(at_usual)) read(usual, at_usual);
    if (counts(at_own)) {
      if (!p.current) read(own, at_own);
      p.stale = own;
    }
    return p;
  }
  if (at_own == Standing::Oddity) throwFileProblem(err::kPathFileAccess, own, "no plain file");
  if (at_own != Standing::Foreign) p.write_to = own;
  if (counts(at_own)) read(own, at_own);
  return p;
}

// An empty hash is tested against presence: comparing "" with an absent current would report a
// change for a dog without a password.
bool changes(const PasswordPlace& p, const std::string& hash) {
  return hash.empty() ? p.current.has_value() : p.current != hash;
}


void setPassword(FileSystem& fs, const Target& t, const PasswordPlace& p, const std::string& hash) {
  if (p.write_to.empty()) {
    if (hash.empty()) return;  // nothing of the owner's protects it anyway
    throwFileProblem(err::kPathFileAccess, sideName(t, SideKind::Password), "a file of another user");
  }
  if (hash.empty()) {
    removeIfThere(fs, p.write_to);
    // Left behind, the stale file would be read as the password by the next findPassword.
    if (!p.stale.empty()) removeIfThere(fs, p.stale);
    return;
  }
  std::string temp;
  const int fd = makeSideFile(fs, t, SideKind::PasswordTemp, Access::Write, Privacy::Private, temp);
  if (fd < 0) throwFileError(fd, FileStep::Create, temp);
  Fd file(fs, fd);
  try {
    writeAllAt(fs, fd, reinterpret_cast<const uint8_t*>(hash.data()), hash.size(), 0, temp);
    sync(fs, fd, temp);
    if (int r = file.close(); r < 0) throwFileError(r, FileStep::Transfer, temp);
    if (int r = fs.rename(temp, p.write_to); r < 0) throwFileError(r, FileStep::Rename, p.write_to);
  } catch (...) {
    file.reset(-1);
    fs.remove(temp);
    throw;
  }
  // Only after the rename: until then the stale file may be the only one holding the old hash.
  if (!p.stale.empty()) removeIfThere(fs, p.stale);
}

void keepPrivate(FileSystem& fs, const PasswordPlace& p, const std::string& owner) {
  if (!p.current || !p.not_private) return;
  const std::string& path = p.write_to.empty() ? p.stale : p.write_to;
  const int fd = fs.open(path, Access::Read);
  if (fd < 0) return;
  FileInfo st;
  // Facts and modes go through the same descriptor, so the file checked is the file changed.
  if (fs.info(fd, st) == 0 && st.owner == owner && st.kind == FileKind::Regular) fs.makePrivate(fd);
  fs.close(fd);
}

}  // namespace woof
