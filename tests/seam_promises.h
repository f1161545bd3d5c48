/*
 * Each check opens its own NativeFileSystem on the folder it is given, drives it through a fixed
 * series of calls and returns at the first unexpected result, so the text names the step that
 * broke. Failures come back from the seam as negative errno values, and the checks compare the
 * exact code. Two helpers make files and read them back, opening and closing a handle on every
 * call. Names such as LOCKED and SUB stay behind, so a second run in the same folder would fail.
 */
#pragma once
// The file seam's promises that every system's side keeps, as one table of
// cases over the seam alone (pet/file_system.h): the Linux tests run it
// (tests/seam_promises_test.cpp) and so does the Windows seam test under
// wine (tests/windows/seam_test.cpp), each on an empty folder of its own.
// A case returns "" when the promise holds, else what broke.
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "pet/file_system.h"

namespace woof::test {

// The bytes of `name` read through the seam; "<none>" when it cannot be opened.
inline std::string seamContents(FileSystem& fs, const std::string& name) {
  const int fd = fs.open(name, Access::Read);
  if (fd < 0) return "<none>";
  char buf[256];
  const ssize_t n = fs.readAt(fd, buf, sizeof buf, 0);
  fs.close(fd);
  // An empty file gives "", which stays distinct from both marker texts; past 256 bytes only the
  // start is returned.
  return n < 0 ? "<unreadable>" : std::string(buf, static_cast<std::size_t>(n));
}

// Create::New makes this fail on a name already there, so it never overwrites.
inline bool seamWrite(FileSystem& fs, const std::string& name, const std::string& text) {
  const int fd = fs.open(name, Access::Write, Create::New);
  if (fd < 0) return false;
  const bool ok = fs.writeAt(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
  // The close comes first in the condition so that the handle is released even after a short
  // write.
  return fs.close(fd) == 0 && ok;
}

// Each file starts out holding its own name, so the contents show which file moved: the "A" text
// travels from A to B to C.
inline std::string seamRenames(const std::string& base) {
  NativeFileSystem fs(base);
  if (!seamWrite(fs, "A", "A") || !seamWrite(fs, "B", "B")) return "cannot make two files";
  if (int r = fs.renameNoReplace("A", "B"); r != -EEXIST) return "renameNoReplace over a file gave " + std::to_string(r);
  if (seamContents(fs, "A") != "A" || seamContents(fs, "B") != "B") return "a refused rename changed a file";
  if (int r = fs.rename("A", "B"); r != 0) return "rename over a file gave " + std::to_string(r);
  if (seamContents(fs, "B") != "A") return "rename did not replace";
  if (seamContents(fs, "A") != "<none>") return "rename left the old name";
  if (int r = fs.renameNoReplace("B", "C"); r != 0) return "renameNoReplace to a free name gave " + std::to_string(r);
  if (seamContents(fs, "C") != "A" || seamContents(fs, "B") != "<none>") return "renameNoReplace did not move the file";
  fs.remove("C");
  return "";
}

inline std::string seamNewNames(const std::string& base) {
  NativeFileSystem fs(base);
  if (!seamWrite(fs, "TAKEN", "first")) return "cannot make a file";
  if (int r = fs.open("TAKEN", Access::Write, Create::New); r != -EEXIST) return "a taken name gave " + std::to_string(r);
  if (seamContents(fs, "TAKEN") != "first") return "a refused new file changed the old one";
  if (int r = fs.open("MISSING", Access::Read); r != -ENOENT) return "a missing file gave " + std::to_string(r);
  // Either code will do, since a missing folder part may be reported both ways.
  if (int r = fs.open("MISSING/REX", Access::Read); r != -ENOENT && r != -ENOTDIR)
    return "a missing folder gave " + std::to_string(r);
  FileInfo info;
  if (fs.info("TAKEN", info) != 0 || info.kind != FileKind::Regular || info.size != 5)
    return "info does not see a 5-byte plain file";
  if (fs.remove("TAKEN") != 0 || fs.info("TAKEN", info) != -ENOENT) return "remove left the file";
  return "";
}

inline std::string seamDotParts(const std::string& base) {
  NativeFileSystem fs(base);
  std::error_code ec;
  std::filesystem::create_directory(std::filesystem::path(base) / "SUB", ec);  // there, so only the dots refuse
  // REX does not exist, so a path that was really looked up would give ENOENT; EACCES shows the
  // path itself was refused. Empty parts, as in "SUB//REX" and "SUB/", count too.
  for (const char* path : {"..", "../outside/SECRET", "./REX", "SUB/../REX", "", "SUB//REX", "SUB/./REX", "SUB/"})
    if (int r = fs.open(path, Access::Read); r != -EACCES) return std::string("\"") + path + "\" gave " + std::to_string(r);
  return "";
}

inline std::string seamLocks(const std::string& base) {
  // Two seams with a handle each stand in for two games.
  NativeFileSystem first(base), second(base, 300);
  const int fa = first.open("LOCKED", Access::ReadWrite, Create::New);
  const int fb = second.open("LOCKED", Access::ReadWrite);
  if (fa < 0 || fb < 0) return "cannot open it twice";
  first.writeAt(fa, "0123456789", 10, 0);
  if (first.lock(fa) != 0) return "the first lock failed";
  const auto start = std::chrono::steady_clock::now();
  if (int r = second.lock(fb); r != -EWOULDBLOCK) return "a second game got the lock: " + std::to_string(r);
  // The bound lies 50 below the 300 given to the second seam, so a slightly early timer still
  // passes.
  if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(250))
    return "the second game did not wait for the lock";
  // The lock bars other games, not the file's bytes.
  char buf[10];
  if (second.readAt(fb, buf, 10, 0) != 10 || std::memcmp(buf, "0123456789", 10) != 0 ||
      second.writeAt(fb, "0", 1, 0) != 1)
    return "the locked file's bytes cannot be read";
  first.close(fa);
  // The handle refused earlier is used again, so a failed lock must leave it usable.
  if (second.lock(fb) != 0) return "the lock was not let go at close";
  second.close(fb);
  return "";
}

struct SeamPromise {
  const char* name;
  std::string (*check)(const std::string& base);
};

inline constexpr SeamPromise kSeamPromises[] = {
    {"renames: rename replaces, renameNoReplace never (EEXIST)", seamRenames},
    {"new names: never over a file (EEXIST), missing ones ENOENT", seamNewNames},
    {"no . or .. parts (EACCES)", seamDotParts},
    {"locks: a second waits, then EWOULDBLOCK; reads go on; close lets go", seamLocks},
};

}  // namespace woof::test
