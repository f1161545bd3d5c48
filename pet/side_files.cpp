/*
 * Derives the hidden names of a dog's side files from its path, then finds, makes, reads and
 * removes those files. Matching is string work on a folder listing, so a caller can list once with
 * folderNames and filter the result by kind. A matching name says nothing about trust: that is
 * judge's verdict on the owner, kind and write access of a path or an open handle.
 */
#include "pet/side_files.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "pet/file_errors.h"
#include "pet/file_steps.h"

namespace woof {

Target targetOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path, path};
  return {path.substr(0, slash), path.substr(slash + 1), path};
}

namespace {

std::string hiddenName(const Target& t, SideKind kind) {
  // Indexed by the value of SideKind, so the order here must stay that of the enum.
  static const char* const suffix[] = {".journal", ".password", ".password.new", ".new", ".lock"};
  return "." + t.name + suffix[static_cast<int>(kind)];
}

}  // namespace

std::string sideName(const Target& t, SideKind kind) { return t.beside(hiddenName(t, kind)); }

std::string ownSideName(const Target& t, SideKind kind, const std::string& owner) {
  return sideName(t, kind) + "." + owner;
}

bool isSideName(const Target& t, SideKind kind, const std::string& name) {
  const std::string usual = hiddenName(t, kind);
  if (name.compare(0, usual.size(), usual) != 0) return false;
  if (name.size() == usual.size()) return true;
  // For "REX" and Journal, ".REX.journal.1000" passes, while ".REX.journals" and ".REX.journal."
  // with nothing after the dot do not.
  if (name[usual.size()] != '.' || name.size() == usual.size() + 1) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(usual.size()) + 1, name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; });
}

std::vector<std::string> sideNamesIn(const Target& t, SideKind kind, const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& name : names)
    if (isSideName(t, kind, name)) out.push_back(t.beside(name));
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> allSideNamesIn(const Target& t, const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const SideKind kind : kSideKinds)
    for (std::string& path : sideNamesIn(t, kind, names)) out.push_back(std::move(path));
  std::sort(out.begin(), out.end());
  // ".REX.password.new" matches twice, as PasswordTemp and as Password with the suffix "new".
  // Sorting first puts such twins side by side, which std::unique needs.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<std::string> folderNames(FileSystem& fs, const Target& t) {
  std::vector<std::string> names;
  if (int r = fs.list(t.dir, names); r < 0) throwFileError(r, FileStep::Directory, t.dir.empty() ? "." : t.dir);
  return names;
}

int makeSideFile(FileSystem& fs, const Target& t, SideKind kind, Access access, Privacy privacy,
                 std::string& path) {
  path = sideName(t, kind);
  int fd = fs.open(path, access, Create::New, privacy);
  // Taken: by another user, by the owner's link or folder, or by a file of
  // another of the player's games. A few random names, each new: one is
  // taken only by chance.
  for (int attempt = 0; fd == -EEXIST && attempt < 8; ++attempt) {
    uint8_t random[8];
    randombytes_buf(random, sizeof random);
    static const char hex[] = "0123456789abcdef";
    // Built afresh from the usual name, so suffixes do not pile up. The 8 bytes become 16 hex
    // digits, a suffix isSideName accepts.
    path = sideName(t, kind) + ".";
    for (uint8_t b : random) {
      path += hex[b >> 4];
      path += hex[b & 15];
    }
    fd = fs.open(path, access, Create::New, privacy);
  }
  return fd;
}

Standing judge(const FileInfo& st, const std::string& owner) {
  // The owner is compared first, so another user's link or folder is Foreign and not Oddity.
  if (st.owner != owner) return Standing::Foreign;
  if (st.kind != FileKind::Regular) return Standing::Oddity;
  return st.others_may_write ? Standing::Loose : Standing::Trusted;
}

Standing standingOf(FileSystem& fs, const std::string& path, const std::string& owner) {
  FileInfo st;
  const int r = fs.info(path, st);
  if (r == -ENOENT) return Standing::Absent;
  if (r < 0) throwFileError(r, FileStep::Open, path);
  return judge(st, owner);
}

std::optional<std::vector<uint8_t>> readTrusted(FileSystem& fs, const std::string& path,
                                                const std::string& owner, std::size_t max,
                                                bool* others_may_read, bool loose) {
  const auto counts = [&](Standing s) { return s == Standing::Trusted || (loose && s == Standing::Loose); };
  if (!counts(standingOf(fs, path, owner))) return std::nullopt;
  const int fd = fs.open(path, Access::Read);
  if (fd == -ENOENT || fd == -ELOOP) return std::nullopt;  // gone or swapped since
  if (fd < 0) throwFileError(fd, FileStep::Open, path);
  FileInfo st;
  int r = fs.info(fd, st);
  std::vector<uint8_t> data;
  if (r == 0 && counts(judge(st, owner))) {
    // Set only when the file counts, so a caller must give it a starting value. Write access for
    // others is reported as read access too.
    if (others_may_read) *others_may_read = st.others_may_read || st.others_may_write;
    data.resize(max);
    const ssize_t n = fs.readAt(fd, data.data(), max, 0);
    r = n < 0 ? static_cast<int>(n) : 0;
    // Shrinks the buffer to what was read. An empty file gives an empty vector, not nullopt, and a
    // file longer than `max` is cut without an error.
    data.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
  } else if (r == 0) {
    fs.close(fd);
    return std::nullopt;
  }
  // Closed before the throw below, so a failed read does not leak the handle.
  fs.close(fd);
  if (r < 0) throwFileError(r, FileStep::Transfer, path);
  return data;
}

std::string dogOwner(FileSystem& fs, const std::string& path) {
  FileInfo st;
  // Any failure of info, not just a missing file, falls through to the player, as does a link or
  // folder at the path.
  if (fs.info(path, st) == 0 && st.kind == FileKind::Regular) return st.owner;
  return fs.user();
}

void removeLeftovers(FileSystem& fs, const Target& t, const std::vector<std::string>& names) {
  const std::string player = fs.user();
  // Journals are left alone, since a later save or load may still need one to put a record back.
  for (SideKind kind : {SideKind::NewDog, SideKind::PasswordTemp})
    for (const std::string& path : sideNamesIn(t, kind, names)) {
      FileInfo st;
      if (fs.info(path, st) == 0 && st.owner == player && st.kind == FileKind::Regular) removeIfThere(fs, path);
    }
}

}  // namespace woof
