/*
 * Finds where a dog's password hash lives, replaces or removes it, and narrows who can read it. A
 * dog has a usual password file and one specific to the owner, which serves when the usual name is
 * foreign. findPassword settles which one is read, written or stale, and the other functions act
 * on that result, so it has to come first.
 */
#include "pet/password_file.h"

#include <cerrno>
#include <vector>

#include "pet/file_steps.h"
#include "pet/journal.h"

namespace woof {

namespace {

// No file gives nullopt, while a file of only newlines or NULs gives an empty hash; changes()
// tells the two apart.
std::optional<std::string> hashIn(const std::optional<std::vector<uint8_t>>& bytes) {
  if (!bytes) return std::nullopt;
  std::string hash(bytes->begin(), bytes->end());
  while (!hash.empty() && (hash.back() == '\n' || hash.back() == '\0')) hash.pop_back();
  return hash;
}

// A temporary name for a new password file that no one else holds.
std::string passwordTemp(FileSystem& fs, const Target& t, const std::string& owner) {
  // The shared name is tried first, then the owner's; it throws only if both are foreign.
  for (const std::string& name :
       {sideName(t, SideKind::PasswordTemp), ownSideName(t, SideKind::PasswordTemp, owner)}) {
    const Standing s = standingOf(fs, name, owner);
    if (s == Standing::Foreign) continue;
    if (s != Standing::Absent) removeIfThere(fs, name);  // left by a save cut short
    return name;
  }
  throwFileProblem(err::kPathFileAccess, sideName(t, SideKind::PasswordTemp), "a file of another user");
}

}  // namespace

PasswordPlace findPassword(FileSystem& fs, const Target& t, const std::string& owner) {
  PasswordPlace p;
  const std::string usual = sideName(t, SideKind::Password);
  const std::string own = ownSideName(t, SideKind::Password, owner);
  // A bigger file cannot hold a hash (and will not verify).
  constexpr std::size_t kMax = kMaxHashBytes + 1;
  const Standing at_usual = standingOf(fs, usual, owner);
  // The owner's own link, pipe or directory there: no load could read the
  // dog's password, so nothing may be saved under it.
  if (at_usual == Standing::Oddity) throwFileProblem(err::kPathFileAccess, usual, "no plain file");
  const Standing at_own = standingOf(fs, own, owner);
  if (at_usual != Standing::Foreign) {
    p.write_to = usual;
    if (at_usual == Standing::Trusted) p.current = hashIn(readTrusted(fs, usual, owner, kMax, &p.others_may_read));
    if (at_own == Standing::Trusted) {
      // The usual file wins; the owner's is read only when the usual one gave no hash. Either way
      // it is stale, since writes go to the usual name.
      if (!p.current) p.current = hashIn(readTrusted(fs, own, owner, kMax, &p.others_may_read));
      p.stale = own;
    }
    return p;
  }
  if (at_own == Standing::Oddity) throwFileProblem(err::kPathFileAccess, own, "no plain file");
  // An absent file qualifies too. If both names are foreign, write_to stays empty, and setPassword
  // then refuses a non-empty hash.
  if (at_own != Standing::Foreign) p.write_to = own;
  if (at_own == Standing::Trusted) p.current = hashIn(readTrusted(fs, own, owner, kMax, &p.others_may_read));
  return p;
}

bool changes(const PasswordPlace& p, const std::string& hash) {
  // An empty password file still counts as a change when the hash is empty, because the file has
  // to go.
  return hash.empty() ? p.current.has_value() : p.current != hash;
}


void setPassword(FileSystem& fs, const Target& t, const std::string& owner, const PasswordPlace& p,
                 const std::string& hash) {
  if (p.write_to.empty()) {
    if (hash.empty()) return;  // nothing of the owner's protects it anyway
    throwFileProblem(err::kPathFileAccess, sideName(t, SideKind::Password), "a file of another user");
  }
  if (hash.empty()) {
    removeIfThere(fs, p.write_to);
    if (!p.stale.empty()) removeIfThere(fs, p.stale);
    return;
  }
  const std::string temp = passwordTemp(fs, t, owner);
  const int fd = fs.open(temp, Access::Write, Create::New, Privacy::Private);
  if (fd < 0) throwFileError(fd, FileStep::Create, temp);
  Fd file(fs, fd);
  try {
    writeAllAt(fs, fd, reinterpret_cast<const uint8_t*>(hash.data()), hash.size(), 0, temp);
    // Synced and closed before the rename, so the final name does not receive a hash that failed
    // to be written.
    sync(fs, fd, temp);
    if (int r = file.close(); r < 0) throwFileError(r, FileStep::Transfer, temp);
    if (int r = fs.rename(temp, p.write_to); r < 0) throwFileError(r, FileStep::Rename, p.write_to);
  } catch (...) {
    file.reset(-1);
    fs.remove(temp);
    throw;
  }
  // Removed only after the rename: until then it may hold the only hash, and a failure above must
  // not leave the dog without one.
  if (!p.stale.empty()) removeIfThere(fs, p.stale);
}

void keepPrivate(FileSystem& fs, const PasswordPlace& p, const std::string& owner) {
  if (!p.current || !p.others_may_read) return;
  const std::string& path = p.write_to.empty() ? p.stale : p.write_to;
  const int fd = fs.open(path, Access::Read);
  if (fd < 0) return;
  FileInfo st;
  // Owner and kind are checked on the open descriptor, so the file made private is the one
  // examined, even if the path changes meanwhile. Failures here are ignored and do not stop the
  // caller.
  if (fs.info(fd, st) == 0 && st.owner == owner && st.kind == FileKind::Regular) fs.makePrivate(fd);
  fs.close(fd);
}

}  // namespace woof
