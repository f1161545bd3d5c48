// The dogs' folder made on a POSIX system. (Windows:
// platform/windows/windows_program.cpp.)
#include "platform/common/dogs_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace woof {

std::string makeDogsFolder(const std::string& dir) {
  if (dir.empty()) return "the dogs' folder needs a name";
  // Each folder on the way down, the last one included.
  for (std::size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
    const std::string part = dir.substr(0, end);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      const int error = errno;
      struct stat st {};
      // A folder above that we may not write to but that is there is fine.
      if (::stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return "cannot make the folder " + part + ": " + std::strerror(error);
    }
    if (end == std::string::npos) break;
  }
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return "cannot open the folder " + dir + ": " + std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return dir + " is not a folder";
  return "";
}

}  // namespace woof
