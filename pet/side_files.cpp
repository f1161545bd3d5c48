/*
 * Names the hidden files that sit beside a save file and decides whether one found there may be
 * used. A path is split into a Target, the side names are built from it, and judge weighs a file's
 * owner, kind and write permission. standingOf applies that test to a name, while readTrusted
 * applies it to the name and again to the opened file before reading.
 */
#include "pet/side_files.h"

#include <cerrno>

#include "pet/file_errors.h"

namespace woof {

Target targetOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path, path};
  return {path.substr(0, slash), path.substr(slash + 1), path};
}

std::string sideName(const Target& t, SideKind kind) {
  // Indexed by SideKind, so the order must match the enum: PasswordTemp is 2 and gives
  // ".REX.password.new" for "REX".
  static const char* const suffix[] = {".journal", ".password", ".password.new", ".new"};
  return t.beside("." + t.name + suffix[static_cast<int>(kind)]);
}

std::string ownSideName(const Target& t, SideKind kind, const std::string& owner) {
  return sideName(t, kind) + "." + owner;
}

namespace {

// The owner is compared first, so another user's link or directory is Foreign, not Oddity; saveNew
// removes an Oddity but passes over a Foreign name.
Standing judge(const FileInfo& st, const std::string& owner) {
  if (st.owner != owner) return Standing::Foreign;
  if (st.kind != FileKind::Regular) return Standing::Oddity;
  return st.others_may_write ? Standing::Foreign : Standing::Trusted;
}

}  // namespace

Standing standingOf(FileSystem& fs, const std::string& path, const std::string& owner) {
  FileInfo st;
  const int r = fs.info(path, st);
  if (r == -ENOENT) return Standing::Absent;
  if (r < 0) throwFileError(r, FileStep::Open, path);
  return judge(st, owner);
}

std::optional<std::vector<uint8_t>> readTrusted(FileSystem& fs, const std::string& path,
                                                const std::string& owner, std::size_t max,
                                                bool* others_may_read) {
  if (standingOf(fs, path, owner) != Standing::Trusted) return std::nullopt;
  const int fd = fs.open(path, Access::Read);
  if (fd == -ENOENT || fd == -ELOOP) return std::nullopt;  // gone or swapped since
  if (fd < 0) throwFileError(fd, FileStep::Open, path);
  FileInfo st;
  int r = fs.info(fd, st);
  std::vector<uint8_t> data;
  if (r == 0 && judge(st, owner) == Standing::Trusted) {
    if (others_may_read) *others_may_read = st.others_may_read;
    // The buffer starts at the full limit and is cut to what was read; an empty file therefore
    // gives an empty vector, not nullopt.
    data.resize(max);
    const ssize_t n = fs.readAt(fd, data.data(), max, 0);
    r = n < 0 ? static_cast<int>(n) : 0;
    data.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
  } else if (r == 0) {
    fs.close(fd);
    return std::nullopt;
  }
  fs.close(fd);
  if (r < 0) throwFileError(r, FileStep::Transfer, path);
  return data;
}

std::string dogOwner(FileSystem& fs, const std::string& path) {
  FileInfo st;
  if (fs.info(path, st) == 0 && st.kind == FileKind::Regular) return st.owner;
  return fs.user();
}

}  // namespace woof
