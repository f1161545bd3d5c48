/*
 * Works out a folder path from environment variables, and makes a folder together with its missing
 * parents. desktopDogsFolder builds on xdgBaseDir and only computes a path; the disk is first
 * touched in makeDogsFolder. Failures come back as values, nullopt or a sentence, not as
 * exceptions.
 */
#include "platform/common/dogs_folder.h"

#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include "platform/windows/windows_program.h"
#endif

#include <cerrno>
#include <cstring>

namespace woof {

namespace {

bool absolute(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

std::optional<std::string> xdgBaseDir(const GetEnv& env, const char* var, const char* under_home) {
  if (const char* value = env(var); absolute(value)) return std::string(value);
  const char* home = env("HOME");
  if (!absolute(home)) return std::nullopt;
  std::string dir = home;
  // HOME may be "/" itself: this gives "/.local/share", not "//.local/share".
  if (dir.back() != '/') dir += '/';
  return dir + under_home;
}

std::optional<std::string> desktopDogsFolder(const GetEnv& env) {
  auto base = xdgBaseDir(env, "XDG_DATA_HOME", ".local/share");
  if (!base) return std::nullopt;
  if (base->back() != '/') *base += '/';
  return *base + "woofingtale";
}

std::string makeDogsFolder(const std::string& dir) {
#ifdef _WIN32
  return makeFolders(dir);
#else
  if (dir.empty()) return "the dogs' folder needs a name";
  // Each folder on the way down, the last one included.
  for (std::size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
    // For "/a/b" the parts are "/a", then "/a/b" when find returns npos; searching from 1 skips
    // the root's slash, which would give an empty part.
    const std::string part = dir.substr(0, end);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      // Saved because stat may overwrite errno before the message is built.
      const int error = errno;
      struct stat st {};
      // A folder above that we may not write to but that is there is fine.
      if (::stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return "cannot make the folder " + part + ": " + std::strerror(error);
    }
    if (end == std::string::npos) break;
  }
  // mkdir also reports EEXIST for a plain file, so the loop alone does not prove that dir is a
  // folder.
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return "cannot open the folder " + dir + ": " + std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return dir + " is not a folder";
  return "";
#endif
}

}  // namespace woof
