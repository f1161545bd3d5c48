// The window's settings file on a POSIX system: where it is, and reading
// and writing it. (Windows: platform/windows/window_settings_files.cpp.)
#include "platform/common/window_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace woof {

// Finds, reads and rewrites the window's settings file. Without a base folder there is no path,
// and RememberedWindow then neither loads nor saves. Loading reports trouble inside its result,
// while saving returns it as text, empty on success. A save goes to a temporary file that replaces
// the old one only once complete, so a failed write leaves the earlier settings whole.
std::optional<std::string> windowSettingsPath(const GetEnv& env) {
  auto base = xdgBaseDir(env, "XDG_CONFIG_HOME", ".config");
  if (!base) return std::nullopt;
  if (base->back() != '/') *base += '/';
  return *base + "woofingtale/window";
}

WindowSettingsRead loadWindowSettings(const std::string& path) {
  // With O_NONBLOCK, opening a named pipe that has no writer returns at once instead of hanging
  // the start; the fstat below then turns it down.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // No file yet, as on a first run, is no problem to report.
    if (errno == ENOENT) return {};
    return ignoredWindowSettings(std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return ignoredWindowSettings("it is not a plain file");
  }
  std::string text;
  char buf[1024];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      ::close(fd);
      return ignoredWindowSettings(std::strerror(e));
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    // Checked after each block, so text outgrows the limit by at most one buffer.
    if (text.size() > kMaxWindowSettingsBytes) {
      ::close(fd);
      return ignoredWindowSettings("it is too large to be a window settings file");
    }
  }
  ::close(fd);
  return parseWindowSettings(text);
}

std::string saveWindowSettings(const std::string& path, const WindowSettings& settings) {
  // A link is followed: the file it names is the one rewritten.
  std::string target = path;
  // Null for a file not there yet: path itself is then the target.
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  const std::size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash);
  // The folder (and ~/.config above it) for the player only, as desktops make them.
  for (std::size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
    // For /h/.config/woofingtale the parts are /h, /h/.config and the whole; the search starts at
    // 1 to skip the root's slash.
    const std::string part = end == std::string::npos ? dir : dir.substr(0, end);
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      const int e = errno;
      struct stat st {};
      // A folder above that is there but not ours to write in is fine.
      if (::stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return "cannot make the folder " + part + ": " + std::strerror(e);
    }
    if (end == std::string::npos) break;
  }
  // In the target's own folder, because rename cannot cross file systems.
  std::string temp = target + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return "cannot write in " + dir + ": " + std::strerror(errno);
  const std::string text = formatWindowSettings(settings);
  std::size_t done = 0;
  int error = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes nothing counts as a full disk, or the loop would never end.
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // On disk before the rename, so a crash cannot leave the name on an unfinished file.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    return "cannot write " + target + ": " + std::strerror(error);
  }
  return "";
}

}  // namespace woof
